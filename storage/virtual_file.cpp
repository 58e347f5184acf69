/*
 * Holds a file's content as a map of pieces keyed by start offset, each pointing into the base,
 * into bytes in memory, or standing for zeros. The pieces cover 0 to m_length with no gap or
 * overlap, and the map is empty only at length 0. A change first records what it replaces through
 * Keep, then cuts pieces at its borders with SplitAt or Erase, adds its own and adjusts m_length.
 * Read walks the pieces in order, fetching base bytes through ReadBase and its page cache, and
 * Undo plays the Keep records back.
 */
#include "storage/virtual_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kPageSize = 4096;
constexpr std::size_t kPagesKept = 32;

}  // namespace

struct TVirtualFile::BasePages {
    struct Page {
        uint32_t index = 0;
        uint32_t length = 0;  // fewer than a page at the end of the base
        std::array<char, kPageSize> bytes;
    };
    std::vector<Page> pages;
    std::size_t next = 0;  // the page to give up when all are in use
};

TVirtualFile::TVirtualFile(uint32_t baseLength) : m_length(baseLength), m_baseLength(baseLength) {
    if (baseLength > 0) m_pieces[0] = {Piece::Source::kBase, 0, baseLength, nullptr};
}

TVirtualFile::Piece TVirtualFile::Bytes(const char* data, uint32_t count) {
    return {Piece::Source::kBytes, 0, count, std::make_shared<std::string>(data, count)};
}

// The end check matters because append adds at the string's end. If six bytes were cut to three by
// SetLength, the piece has length 3 but the string still has size 6, and an append would land at 6
// instead of 3.
bool TVirtualFile::Own(const Piece& piece) {
    return piece.source == Piece::Source::kBytes && piece.bytes.use_count() == 1 &&
           piece.from + piece.length == piece.bytes->size();
}

TVirtualFile::Pieces::iterator TVirtualFile::SplitAt(uint32_t offset) {
    if (offset >= m_length) return m_pieces.end();
    auto at = m_pieces.upper_bound(offset);
    --at;  // the piece that holds it
    if (at->first == offset) return at;
    // Both halves share one string, so only the ranges differ. Splitting a piece 0..100 at 40
    // leaves 0..40 and adds 40..100, with its `from` raised by 40.
    Piece tail = at->second;
    const uint32_t head = offset - at->first;
    tail.from += head;
    tail.length -= head;
    at->second.length = head;
    return m_pieces.emplace_hint(std::next(at), offset, tail);
}

// Leaves m_length to the caller, who lowers it afterwards: SplitAt needs the old length to find
// the last piece. A count of 0 still splits at the offset, so the result is a place to insert.
TVirtualFile::Pieces::iterator TVirtualFile::Erase(uint32_t offset, uint32_t count) {
    auto first = SplitAt(offset);
    auto end = count == 0 ? first : SplitAt(offset + count);
    return m_pieces.erase(first, end);
}

void TVirtualFile::Shift(Pieces::iterator at, int64_t delta) {
    if (delta == 0 || at == m_pieces.end()) return;
    // Map keys cannot be changed in place, so the tail is taken out and put back under new
    // offsets. Its order is kept, which makes end() the right hint each time.
    std::vector<std::pair<uint32_t, Piece>> moved(at, m_pieces.end());
    m_pieces.erase(at, m_pieces.end());
    for (auto& [start, piece] : moved)
        m_pieces.emplace_hint(m_pieces.end(), static_cast<uint32_t>(start + delta),
                              std::move(piece));
}

void TVirtualFile::BeginUndo() {
    m_kept.clear();
    m_keeping = true;
}

void TVirtualFile::EndUndo() {
    m_kept.clear();
    m_keeping = false;
}

// Widens the range to whole pieces, so that Undo can swap complete entries. If `from` lies inside
// the file, `to` must be greater, or there would be no last piece to take the end from. The copies
// share their bytes, which raises use_count and stops Write from overwriting or growing them in
// place.
void TVirtualFile::Keep(uint32_t from, uint32_t to) {
    if (!m_keeping) return;
    Kept kept{from, from, false, {}, m_length, m_changed, m_moved};
    if (from < m_length) {
        auto at = std::prev(m_pieces.upper_bound(from));
        kept.from = at->first;
        for (; at != m_pieces.end() && at->first < to; ++at) kept.pieces.push_back(*at);
        kept.to = kept.pieces.back().first + kept.pieces.back().second.length;
    } else {
        kept.from = kept.to = m_length;
    }
    // With toEnd set, Undo also drops whatever was added past the old length, such as appended
    // rows.
    kept.toEnd = kept.to >= m_length;
    m_kept.push_back(std::move(kept));
}

void TVirtualFile::Undo() {
    // Newest first: each puts back the pieces its change replaced, where nothing moved since.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        auto first = m_pieces.lower_bound(it->from);
        auto last = it->toEnd ? m_pieces.end() : m_pieces.lower_bound(it->to);
        m_pieces.erase(first, last);
        for (auto& piece : it->pieces) m_pieces.insert(std::move(piece));
        m_length = it->length;
        m_changed = it->changed;
        m_moved = it->moved;
    }
    EndUndo();
}

uint32_t TVirtualFile::ReadBase(TFile& base, uint32_t offset, char* data, uint32_t count) const {
    if (count > kPageSize) return base.ReadAt(offset, data, count);
    if (!m_basePages) m_basePages = std::make_shared<BasePages>();
    BasePages& kept = *m_basePages;
    uint32_t done = 0;
    while (done < count) {
        const uint32_t at = offset + done;
        const uint32_t index = at / kPageSize;
        // A read of 100 bytes at 4090 takes 6 from page 0 and 94 from page 1. Once 32 pages are
        // held, they are replaced in turn, not by use.
        auto page = std::find_if(kept.pages.begin(), kept.pages.end(),
                                 [&](const BasePages::Page& p) { return p.index == index; });
        if (page == kept.pages.end()) {
            if (kept.pages.size() < kPagesKept) {
                kept.pages.emplace_back();
                page = std::prev(kept.pages.end());
            } else {
                page = kept.pages.begin() + static_cast<std::ptrdiff_t>(kept.next);
                kept.next = (kept.next + 1) % kPagesKept;
            }
            page->index = index;
            page->length = base.ReadAt(static_cast<uint64_t>(index) * kPageSize, page->bytes.data(),
                                       kPageSize);
        }
        const uint32_t inside = at - index * kPageSize;
        // The largest real index is 1048575, so the marked slot matches no lookup and the next
        // read asks the base again.
        if (page->length <= inside) {
            page->index = UINT32_MAX;  // a short read is not kept
            return done;
        }
        const uint32_t take = std::min(page->length - inside, count - done);
        std::memcpy(data + done, page->bytes.data() + inside, take);
        done += take;
        if (page->length < kPageSize && done < count) return done;
    }
    return done;
}

uint32_t TVirtualFile::Read(TFile& base, uint32_t offset, char* data, uint32_t count) const {
    if (offset >= m_length) return 0;
    count = std::min(count, m_length - offset);
    auto at = m_pieces.upper_bound(offset);
    --at;
    uint32_t done = 0;
    for (; done < count && at != m_pieces.end(); ++at) {
        const auto& [start, piece] = *at;
        // Nonzero only in the first piece; later ones are read from their start.
        const uint32_t inside = offset + done - start;
        const uint32_t take = std::min(piece.length - inside, count - done);
        char* to = data + done;
        switch (piece.source) {
            case Piece::Source::kBase:
                if (ReadBase(base, piece.from + inside, to, take) != take) return 0;
                break;
            case Piece::Source::kBytes:
                std::memcpy(to, piece.bytes->data() + piece.from + inside, take);
                break;
            case Piece::Source::kZeros:
                std::memset(to, 0, take);
                break;
        }
        done += take;
    }
    return done;
}

bool TVirtualFile::Write(uint32_t offset, const char* data, uint32_t count) {
    if (count == 0) return true;
    // Checked before anything changes, so a refused write leaves the content alone, and the 32-bit
    // sums below cannot wrap.
    if (static_cast<uint64_t>(offset) + count > UINT32_MAX) return false;
    if (offset > m_length && !SetLength(offset)) return false;
    // The piece before the bytes too: a run of writes grows it.
    Keep(offset > 0 ? offset - 1 : 0, offset + count);
    m_changed = true;
    // Inside one piece of bytes of its own: written over where it is.
    if (offset < m_length) {
        auto at = std::prev(m_pieces.upper_bound(offset));
        Piece& piece = at->second;
        // Own is not needed here, since nothing grows: bytes past the piece's end in the string
        // stay untouched.
        if (piece.source == Piece::Source::kBytes && piece.bytes.use_count() == 1 &&
            offset + count <= at->first + piece.length) {
            std::memcpy(piece.bytes->data() + piece.from + (offset - at->first), data, count);
            return true;
        }
    }
    // Only the overlap is replaced. Writing 20 bytes at 90 into a length of 100 erases 10, drops
    // the length to 90 and then raises it to 110.
    const uint32_t over = std::min(count, m_length - offset);
    auto next = Erase(offset, over);
    m_length -= over;
    // Right after bytes of its own (rows written one after another, rows appended): they grow,
    // so that a run of writes stays one piece.
    if (next != m_pieces.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second.length == offset && Own(before->second)) {
            before->second.bytes->append(data, count);
            before->second.length += count;
            m_length += count;
            return true;
        }
    }
    m_pieces.emplace_hint(next, offset, Bytes(data, count));
    m_length += count;
    return true;
}

bool TVirtualFile::Insert(uint32_t offset, const char* data, uint32_t count) {
    if (count == 0) return true;
    if (offset > m_length || static_cast<uint64_t>(m_length) + count > UINT32_MAX) return false;
    // At the end nothing moves: a write there.
    if (offset == m_length) return Write(offset, data, count);
    // Every piece after the offset gets a new key, so the whole map is kept rather than a range of
    // it.
    Keep(0, UINT32_MAX);
    m_changed = m_moved = true;
    auto at = SplitAt(offset);
    // The gap has to be open before the new piece goes in, as emplace does nothing when the key is
    // already taken.
    Shift(at, count);
    m_pieces.emplace(offset, Bytes(data, count));
    m_length += count;
    return true;
}

bool TVirtualFile::Remove(uint32_t offset, uint32_t count) {
    if (static_cast<uint64_t>(offset) + count > m_length) return false;
    if (count == 0) return true;
    // Cutting the end off moves nothing.
    Keep(offset + count < m_length ? 0 : offset, UINT32_MAX);
    m_changed = true;
    if (offset + count < m_length) m_moved = true;
    // Removing 20 bytes at 30 from a length of 100 leaves a gap at 30..50, which Shift closes by
    // moving the piece at 50 down to 30.
    auto next = Erase(offset, count);
    Shift(next, -static_cast<int64_t>(count));
    m_length -= count;
    return true;
}

bool TVirtualFile::SetLength(uint32_t length) {
    if (length == m_length) return true;
    Keep(std::min(length, m_length), UINT32_MAX);
    m_changed = true;
    if (length < m_length) {
        Erase(length, m_length - length);
        m_length = length;
        return true;
    }
    // Growth costs one entry whatever its size, as zeros are only produced when read.
    m_pieces.emplace_hint(m_pieces.end(), m_length,
                          Piece{Piece::Source::kZeros, 0, length - m_length, nullptr});
    m_length = length;
    return true;
}

std::vector<TVirtualFile::Changes> TVirtualFile::ChangedRanges(TFile& base, bool& readable) const {
    std::vector<Changes> changes;
    readable = true;
    for (const auto& [at, piece] : m_pieces) {
        const bool same = piece.source == Piece::Source::kBase && piece.from == at;
        if (same) continue;
        // Touching ranges are joined: bytes at 100..110 and zeros at 110..120 give one range of 20
        // bytes at 100. A cut end gives no range, so it shows only in Length().
        if (changes.empty() ||
            changes.back().offset + changes.back().bytes.size() != static_cast<uint64_t>(at))
            changes.push_back({at, std::string()});
        std::string& bytes = changes.back().bytes;
        const std::size_t start = bytes.size();
        bytes.resize(start + piece.length);
        char* to = bytes.data() + start;
        if (piece.source == Piece::Source::kBytes) {
            std::memcpy(to, piece.bytes->data() + piece.from, piece.length);
        } else if (piece.source == Piece::Source::kZeros) {
            std::memset(to, 0, piece.length);
        } else if (base.ReadAt(piece.from, to, piece.length) != piece.length) {
            // The loop goes on and the range stays in the result, so the caller must check
            // `readable` before using any of it.
            readable = false;
        }
    }
    return changes;
}
