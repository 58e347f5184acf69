// TVirtualFile: a table's data file as the store's units have made it since its last
// checkpoint, kept in memory over the file on the disk. The file on the disk (the base) is left as
// the checkpoint wrote it; every change since -- a write, an insert that moves the tail up, a
// removal that moves it down, a new length -- is a piece of a piece table over it, so that an
// insert into the middle of a table costs its own bytes, not a move of the tail on the disk, and
// so that a crash or a power cut never finds the base half-changed: the store's log replays the
// changes over it (storage/store_log.h). A checkpoint writes the pieces into the base for good
// (storage/store_state.h).
//
// A unit of work that changes a file has it keep, from BeginUndo on, the pieces each change
// replaces (sharing their bytes), so that Undo puts the content back as the unit found it in the
// time of the changes made, whatever the number of pieces.
//
// Small reads of the base go through a few pages of it kept in memory (a binary search over a
// table probes the same pages again for each row a unit inserts). They stand while the base does:
// whoever writes the base makes a new TVirtualFile over it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/file.h"

class TVirtualFile {
  public:
    // Over the first `baseLength` bytes of the base file, unchanged.
    explicit TVirtualFile(uint32_t baseLength = 0);

    uint32_t Length() const { return m_length; }
    uint32_t BaseLength() const { return m_baseLength; }
    // Whether anything changed since the base.
    bool Changed() const { return m_changed; }
    // Whether a change moved bytes (an insert, a removal) or cut the file below its base length:
    // the base then cannot be brought up to date in place, and the checkpoint writes the file anew.
    bool Moved() const { return m_moved; }

    // Reads [offset, offset + count) cut at the length into `data`, the base's bytes from `base`;
    // the number of bytes read, or 0 with `base` failing.
    uint32_t Read(TFile& base, uint32_t offset, char* data, uint32_t count) const;

    // offset must not pass the length (a write may grow the file); false for a change that does
    // not fit 32 bits.
    bool Write(uint32_t offset, const char* data, uint32_t count);
    bool Insert(uint32_t offset, const char* data, uint32_t count);
    bool Remove(uint32_t offset, uint32_t count);
    // A longer length adds zero bytes.
    bool SetLength(uint32_t length);

    // The ranges of the file that are not the base's own bytes at the same offset, with their
    // bytes: what a checkpoint writes in place when nothing moved. `base` gives a range of the
    // base read at another offset (a piece that never moves, so none for a file that did not).
    struct Changes {
        uint32_t offset;
        std::string bytes;
    };
    std::vector<Changes> ChangedRanges(TFile& base, bool& readable) const;

    // How many pieces it has: a checkpoint comes when they grow many.
    std::size_t PieceCount() const { return m_pieces.size(); }

    // From here on each change keeps what it replaces (a new BeginUndo starts afresh).
    void BeginUndo();
    // Back to the content at BeginUndo; nothing is kept any more.
    void Undo();
    // What was kept is let go: the changes stand.
    void EndUndo();

  private:
    struct Piece {
        // A range of the base from `from`, or of `bytes` from `from`; zeros when neither.
        enum class Source { kBase, kBytes, kZeros } source;
        uint32_t from;
        uint32_t length;
        std::shared_ptr<std::string> bytes;
    };
    using Pieces = std::map<uint32_t, Piece>;  // by the offset each starts at
    // Splits the piece that holds `offset` so that a piece starts there; that piece (end() at
    // the end of the file).
    Pieces::iterator SplitAt(uint32_t offset);
    // Removes [offset, offset + count) without moving what follows; where the range stood.
    Pieces::iterator Erase(uint32_t offset, uint32_t count);
    // Moves every piece from `at` on by `delta` bytes (an insert: up, a removal: down).
    void Shift(Pieces::iterator at, int64_t delta);
    // A piece of `count` bytes of `data`.
    static Piece Bytes(const char* data, uint32_t count);
    // Whether the piece holds bytes of its own, used up to their end, that no copy shares: it can
    // grow and be written over where it is.
    static bool Own(const Piece& piece);
    // Before a change: keeps the pieces that hold [from, to) (to the end when `to` passes it), and
    // the length and flags, for Undo.
    void Keep(uint32_t from, uint32_t to);
    // Reads [offset, offset + count) of the base, through the pages kept when it is small.
    uint32_t ReadBase(TFile& base, uint32_t offset, char* data, uint32_t count) const;

    struct BasePages;

    Pieces m_pieces;
    uint32_t m_length = 0;
    uint32_t m_baseLength = 0;
    bool m_changed = false;
    bool m_moved = false;
    // Shared by the copies: they read the same base.
    mutable std::shared_ptr<BasePages> m_basePages;

    // What one change replaced: the pieces from `from` on, up to `to` or to the end.
    struct Kept {
        uint32_t from;
        uint32_t to;
        bool toEnd;
        std::vector<std::pair<uint32_t, Piece>> pieces;
        uint32_t length;
        bool changed;
        bool moved;
    };
    bool m_keeping = false;
    std::vector<Kept> m_kept;
};
