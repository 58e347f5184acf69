/*
 * Keeps a growable, zero-terminated byte text in one heap block that the object owns. Normally
 * m_buffer is the start of that block. Once characters are dropped from the front, m_buffer points
 * inside it, m_allocStart holds the true start, and length and capacity count from m_buffer. Code
 * that frees or replaces the block must look at m_allocStart first. Assign, Delete and Overwrite
 * call RestoreFront before they work on the block.
 */
#include "foundation/tstring.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

char* AllocateZeroed(uint32_t bytes) {
    void* p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();  // exhaustion is not something the till can recover from
    return static_cast<char*>(p);
}

}  // namespace

TString::TString() = default;

TString::TString(uint32_t initialCapacity, uint32_t step) {
    SetStep(step);
    if (initialCapacity) {
        m_buffer = AllocateZeroed(initialCapacity);
        m_capacity = initialCapacity;
    }
}

TString::TString(const char* text) {
    Append(text);
}

// Copies by count, so zero bytes inside the text survive. The step, spare capacity and a dropped
// front are not taken over.
TString::TString(const TString& other) {
    Append(other.m_buffer, other.m_length);
}

TString::TString(TString&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_allocStart(std::exchange(other.m_allocStart, nullptr)),
      m_scratch(std::exchange(other.m_scratch, nullptr)),
      m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_step(other.m_step) {}

TString& TString::operator=(const TString& other) {
    if (this != &other) {
        // The copy is made first, so if memory runs out this text is still unchanged.
        TString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TString& TString::operator=(TString&& other) noexcept {
    // Without this test a move onto itself would free the very block it is about to take.
    if (this != &other) {
        Free();
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_allocStart = std::exchange(other.m_allocStart, nullptr);
        m_scratch = std::exchange(other.m_scratch, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_step = other.m_step;
    }
    return *this;
}

TString::~TString() {
    Free();
}

void TString::Free() {
    // free accepts only the start of a block, which m_buffer no longer is after DropFront.
    std::free(m_allocStart ? m_allocStart : m_buffer);
    std::free(m_scratch);
    m_buffer = m_allocStart = nullptr;
    m_scratch = nullptr;
    m_length = m_capacity = 0;
}

const char* TString::CStr() const {
    return (m_buffer && m_length) ? m_buffer : "";
}

char* TString::Data() const {
    return (m_buffer && m_length) ? m_buffer : nullptr;
}

char TString::CharAt(uint32_t pos) const {
    return pos < m_length ? m_buffer[pos] : '\0';
}

bool TString::Equals(const TString& other) const {
    // The length test keeps null buffers away from memcmp.
    return m_length == other.m_length &&
           (m_length == 0 || std::memcmp(m_buffer, other.m_buffer, m_length) == 0);
}

std::unique_ptr<char[]> TString::CopyOut(uint32_t n) const {
    // The array has n + 1 zeroed bytes: "ab" copied with n = 5 is followed by four zeros.
    if (!m_buffer || n == 0) return nullptr;
    std::unique_ptr<char[]> out(new char[n + 1]());
    std::memcpy(out.get(), m_buffer, n < m_length ? n : m_length);
    return out;
}

void TString::Clear() {
    if (!m_buffer) return;
    // The block is kept for reuse, and a dropped front stays dropped.
    std::memset(m_buffer, 0, m_capacity);
    m_length = 0;
}

void TString::Assign(const char* text) {
    uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    // This moves no bytes, so a `text` inside the buffer stays valid, and the regained room may
    // spare a new block.
    RestoreFront();
    if (!m_buffer || m_capacity < n + 1) {
        TString fresh;
        fresh.SetStep(m_step);
        // `text` is copied before the move below frees the old block, so it may lie there.
        fresh.Append(text, n);
        *this = std::move(fresh);
        return;
    }
    // `text` may lie in this buffer.
    std::memmove(m_buffer, text ? text : "", n);
    if (m_length > n) std::memset(m_buffer + n, 0, m_length - n);
    m_buffer[n] = '\0';
    m_length = n;
}

void TString::Append(const char* text) {
    if (text) Append(text, static_cast<uint32_t>(std::strlen(text)));
}

void TString::Append(const TString& other) {
    // Goes by strlen and so stops at the first zero byte; the overload with a count copies zero
    // bytes too.
    Append(other.CStr());
}

void TString::Append(const TString& other, uint32_t n) {
    if (n > other.m_length) n = other.m_length;
    Append(other.CStr(), n);
}

void TString::Append(const char* data, uint32_t n) {
    if (!data) return;
    // One byte more than the text, for the terminator.
    uint32_t need = m_length + n + 1;
    if (!m_buffer || m_capacity < need) {
        // `data` may point into our own buffer: keep it alive until it is copied.
        char* oldAlloc = m_allocStart ? m_allocStart : m_buffer;
        char* fresh = AllocateZeroed(CapacityFor(need));
        if (m_buffer) std::memcpy(fresh, m_buffer, m_length);
        std::memcpy(fresh + m_length, data, n);
        std::free(oldAlloc);
        m_buffer = fresh;
        m_allocStart = nullptr;
        m_capacity = CapacityFor(need);
    } else {
        std::memmove(m_buffer + m_length, data, n);
    }
    m_buffer[need - 1] = '\0';
    m_length = need - 1;
}

void TString::AppendWide(const char16_t* text) {
    if (!text || !*text) return;
    TString bytes;
    for (; *text; ++text) {
        char16_t unit = *text;
        unsigned char out;
        if (unit < 256) {
            out = static_cast<unsigned char>(unit);
        } else {
            unsigned low = unit & 0xFFu;
            // For А to я (U+0410 to U+044F) adding 0xB0 to the low byte gives 0xC0 to 0xFF in
            // Windows-1251: 0x10 becomes 0xC0.
            out = static_cast<unsigned char>(low < 0x10 || low >= 0x80 ? low + 0x30 : low + 0xB0);
        }
        char c = static_cast<char>(out);
        bytes.Append(&c, 1);
    }
    Append(bytes.CStr(), bytes.Length());
}

void TString::Insert(const char* text, uint32_t pos) {
    if (!text || !*text || pos > m_length) return;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    uint32_t capacity = CapacityFor(m_length + n + 1);
    // A new block is always built from three pieces, so `text` may lie in the old one, which is
    // freed last. "XY" at 1 in "abc" gives "aXYbc".
    char* fresh = AllocateZeroed(capacity);
    if (m_buffer) std::memcpy(fresh, m_buffer, pos);
    std::memcpy(fresh + pos, text, n);
    if (m_buffer) std::memcpy(fresh + pos + n, m_buffer + pos, m_length - pos);
    uint32_t length = m_length + n;
    std::free(m_allocStart ? m_allocStart : m_buffer);
    m_buffer = fresh;
    m_allocStart = nullptr;
    m_capacity = capacity;
    m_length = length;
}

// Undoes DropFront, and the dropped characters belong to the text again: length 4 and capacity 14
// after dropping 2 go back to 6 and 16.
void TString::RestoreFront() {
    if (!m_allocStart) return;
    uint32_t dropped = static_cast<uint32_t>(m_buffer - m_allocStart);
    m_buffer = m_allocStart;
    m_allocStart = nullptr;
    m_length += dropped;
    m_capacity += dropped;
}

void TString::Delete(uint32_t pos, uint32_t n) {
    if (!m_buffer) return;
    // From here positions count from the start of the block, dropped characters included; Compact
    // relies on that.
    RestoreFront();
    // A range past the end is refused whole, not shortened: position 4 and count 3 in six
    // characters removes nothing.
    if (pos >= m_length || pos + n > m_length) return;
    std::memmove(m_buffer + pos, m_buffer + pos + n, m_length - pos - n);
    m_length -= n;
    std::memset(m_buffer + m_length, 0, m_capacity - m_length);
}

// Takes characters off the front without copying, so its cost does not grow with the text.
void TString::DropFront(uint32_t n) {
    if (!m_buffer || n > m_length) return;
    // Set by the first drop only, so that repeated drops still remember the true start.
    if (!m_allocStart) m_allocStart = m_buffer;
    m_buffer += n;
    m_length -= n;
    m_capacity -= n;
}

void TString::Compact() {
    if (!m_allocStart) return;
    // Measured before Delete, whose RestoreFront clears m_allocStart. Delete then moves the
    // remaining text to the start of the block.
    uint32_t dropped = static_cast<uint32_t>(m_buffer - m_allocStart);
    Delete(0, dropped);
}

void TString::Reallocate(uint32_t capacity) {
    char* fresh = AllocateZeroed(capacity);
    // At most capacity - 1 bytes are copied, so a zero always follows them; m_length is left to
    // the caller.
    if (m_buffer) std::memcpy(fresh, m_buffer, m_length < capacity ? m_length : capacity - 1);
    std::free(m_allocStart ? m_allocStart : m_buffer);
    m_buffer = fresh;
    m_allocStart = nullptr;
    m_capacity = capacity;
}

// Gives room for n bytes that the caller fills and then closes with SetLength. When the block is
// reused, m_length is still the old one.
char* TString::Overwrite(uint32_t n) {
    RestoreFront();
    if (!m_buffer || m_capacity < n + 1) {
        // The old text is not wanted: a fresh block instead of a copy. Only what lies past the n
        // bytes to come is zeroed; SetLength zeroes what of them is not written.
        Free();
        m_capacity = CapacityFor(n + 1);
        m_buffer = static_cast<char*>(std::malloc(m_capacity));
        if (!m_buffer) throw std::bad_alloc();
        std::memset(m_buffer + n, 0, m_capacity - n);
        // Tells SetLength how far the unwritten bytes reach: after Overwrite(8), SetLength(5)
        // clears bytes 5 to 7.
        m_length = n;
    }
    return m_buffer;
}

void TString::SetLength(uint32_t n) {
    // n must stay below the capacity, as the terminator takes one more byte.
    if (m_buffer && n < m_capacity) {
        if (m_length > n) std::memset(m_buffer + n, 0, m_length - n);
        m_length = n;
        m_buffer[n] = '\0';
        return;
    }
    Reallocate(CapacityFor(n + 1));
    m_length = n;
    m_buffer[n] = '\0';
}

// n is a block size that includes the terminator: Reserve(10) on an empty object has room for nine
// characters. It does not shrink a block.
void TString::Reserve(uint32_t n) {
    if (!m_buffer) {
        if (n == 0) return;
        m_buffer = AllocateZeroed(n);
        m_capacity = n;
        m_length = 0;
    }
    if (m_capacity < n) Reallocate(n);
}

void TString::SetStep(uint32_t n) {
    // Zero keeps the present step.
    if (n) m_step = n;
}
