#include "storage/virtual_file.h"

#include <algorithm>
#include <cstring>

TVirtualFile::TVirtualFile(uint32_t baseLength) : m_length(baseLength), m_baseLength(baseLength) {
    if (baseLength > 0) m_pieces.push_back({Piece::Source::kBase, 0, baseLength, nullptr});
}

TVirtualFile::Piece TVirtualFile::Bytes(const char* data, uint32_t count) {
    return {Piece::Source::kBytes, 0, count, std::make_shared<std::string>(data, count)};
}

std::size_t TVirtualFile::SplitAt(uint32_t offset) {
    m_startsStale = true;
    uint32_t at = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        Piece& piece = m_pieces[i];
        if (offset == at) return i;
        if (offset < at + piece.length) {
            Piece tail = piece;
            const uint32_t head = offset - at;
            tail.from += head;
            tail.length -= head;
            piece.length = head;
            m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        at += piece.length;
    }
    return m_pieces.size();
}

std::size_t TVirtualFile::Cut(uint32_t offset, uint32_t count) {
    std::size_t first = SplitAt(offset);
    if (count == 0) return first;
    std::size_t end = SplitAt(offset + count);
    m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(first),
                   m_pieces.begin() + static_cast<std::ptrdiff_t>(end));
    m_length -= count;
    return first;
}

bool TVirtualFile::GrowLast(const char* data, uint32_t count) {
    if (m_pieces.empty()) return false;
    Piece& last = m_pieces.back();
    // Only bytes that no copy of this file shares, used up to their end, grow in place.
    if (last.source != Piece::Source::kBytes || last.bytes.use_count() != 1 ||
        last.from + last.length != last.bytes->size())
        return false;
    last.bytes->append(data, count);
    last.length += count;
    m_startsStale = true;
    m_length += count;
    return true;
}

uint32_t TVirtualFile::Read(TFile& base, uint32_t offset, char* data, uint32_t count) const {
    if (offset >= m_length) return 0;
    count = std::min(count, m_length - offset);
    if (m_startsStale) {
        m_starts.clear();
        uint32_t start = 0;
        for (const Piece& piece : m_pieces) {
            m_starts.push_back(start);
            start += piece.length;
        }
        m_startsStale = false;
    }
    // The piece that holds the first byte, found by its start.
    std::size_t first =
        static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) -
                                 m_starts.begin()) -
        1;
    uint32_t at = m_starts[first], done = 0;
    for (std::size_t i = first; i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces[i];
        if (done == count) break;
        const uint32_t end = at + piece.length;
        if (offset + done < end) {
            const uint32_t inside = offset + done - at;
            const uint32_t take = std::min(piece.length - inside, count - done);
            char* to = data + done;
            switch (piece.source) {
                case Piece::Source::kBase:
                    if (base.ReadAt(piece.from + inside, to, take) != take) return 0;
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
        at = end;
    }
    return done;
}

bool TVirtualFile::Write(uint32_t offset, const char* data, uint32_t count) {
    if (count == 0) return true;
    if (static_cast<uint64_t>(offset) + count > UINT32_MAX) return false;
    if (offset > m_length && !SetLength(offset)) return false;
    m_changed = true;
    if (offset == m_length && GrowLast(data, count)) return true;
    // Inside one piece of bytes of its own: written over where it is.
    uint32_t at = 0;
    for (Piece& piece : m_pieces) {
        if (offset < at + piece.length) {
            if (piece.source == Piece::Source::kBytes && piece.bytes.use_count() == 1 &&
                offset + count <= at + piece.length) {
                std::memcpy(piece.bytes->data() + piece.from + (offset - at), data, count);
                return true;
            }
            break;
        }
        at += piece.length;
    }
    const uint32_t over = std::min(count, m_length - offset);
    std::size_t index = Cut(offset, over);
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(index), Bytes(data, count));
    m_length += count;
    return true;
}

bool TVirtualFile::Insert(uint32_t offset, const char* data, uint32_t count) {
    if (count == 0) return true;
    // At the end nothing moves: a write there.
    if (offset == m_length) return Write(offset, data, count);
    if (offset > m_length || static_cast<uint64_t>(m_length) + count > UINT32_MAX) return false;
    m_changed = m_moved = true;
    std::size_t index = SplitAt(offset);
    m_pieces.insert(m_pieces.begin() + static_cast<std::ptrdiff_t>(index), Bytes(data, count));
    m_length += count;
    return true;
}

bool TVirtualFile::Remove(uint32_t offset, uint32_t count) {
    if (static_cast<uint64_t>(offset) + count > m_length) return false;
    if (count == 0) return true;
    m_changed = true;
    // Cutting the end off moves nothing.
    if (offset + count < m_length) m_moved = true;
    Cut(offset, count);
    return true;
}

bool TVirtualFile::SetLength(uint32_t length) {
    if (length == m_length) return true;
    m_changed = true;
    if (length < m_length) {
        Cut(length, m_length - length);
        return true;
    }
    m_pieces.push_back({Piece::Source::kZeros, 0, length - m_length, nullptr});
    m_startsStale = true;
    m_length = length;
    return true;
}

std::vector<TVirtualFile::Changes> TVirtualFile::ChangedRanges(TFile& base, bool& readable) const {
    std::vector<Changes> changes;
    readable = true;
    uint32_t at = 0;
    for (const Piece& piece : m_pieces) {
        const bool same = piece.source == Piece::Source::kBase && piece.from == at;
        if (!same) {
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
                readable = false;
            }
        }
        at += piece.length;
    }
    return changes;
}
