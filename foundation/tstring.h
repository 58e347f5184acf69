// TString: the till's own growable 8-bit (Windows-1251) string.
//
// The buffer grows in blocks of `step` bytes (200 by default) and every byte past the text is
// kept zero, so any prefix of the buffer is terminated and code that reads a file straight into
// the buffer can rely on it. DropFront gives up leading characters in constant time without
// moving the rest (the record reader consumes fields from the front); the text moves back once,
// at the next Delete, Compact or reallocation.
//
// A TString owns its buffer; copies are deep. Nothing here reports errors: a request outside the
// text (delete or insert past the end, drop more than the length, a null text) changes nothing.
#pragma once

#include <cstdint>
#include <memory>

class TString {
  public:
    TString();
    TString(uint32_t initialCapacity, uint32_t step);
    TString(const char* text);  // NOLINT: implicit, texts pass freely as TString
    TString(const TString& other);
    TString(TString&& other) noexcept;
    TString& operator=(const TString& other);
    TString& operator=(TString&& other) noexcept;
    ~TString();

    // Frees the buffer; length and capacity become 0. The step stays and the string stays usable.
    void Free();

    // The text, or "" when there is none; never null.
    const char* CStr() const;
    // The buffer when it holds text, else null.
    char* Data() const;
    // The buffer itself, even while empty (null before the first allocation); for reading a file
    // straight into it, followed by SetLength.
    char* Buffer() { return m_buffer; }
    uint32_t Length() const { return m_length; }
    uint32_t Capacity() const { return m_capacity; }
    uint32_t Step() const { return m_step; }
    char CharAt(uint32_t pos) const;
    bool Equals(const TString& other) const;
    // A zero-filled array of n + 1 bytes with the first min(n, length) characters; null when there
    // is no buffer or n is 0.
    std::unique_ptr<char[]> CopyOut(uint32_t n) const;

    // Zeroes the whole buffer and sets the length to 0; the buffer stays.
    void Clear();
    // Replaces the text by `text` (null gives the empty text), in the buffer it has when that is
    // large enough.
    void Assign(const char* text);
    void Append(const char* text);
    void Append(const TString& other);
    void Append(const TString& other, uint32_t n);  // n must not exceed other's length
    void Append(const char* data, uint32_t n);
    // Each 16-bit unit below 256 becomes that byte; the Cyrillic block U+0410..U+044F lands on
    // 0xC0..0xFF; other characters do not convert meaningfully.
    void AppendWide(const char16_t* text);
    // Inserts before `pos`; pos == Length() appends, a larger pos changes nothing.
    void Insert(const char* text, uint32_t pos);
    void Delete(uint32_t pos, uint32_t n);
    void DropFront(uint32_t n);
    void Compact();
    // Room for n bytes (and the terminating zero) at the start of the buffer, to be written in
    // place of the text and followed by SetLength: a read straight into the buffer that zeroes
    // nothing up front.
    char* Overwrite(uint32_t n);
    // For use after writing into the buffer directly: the length becomes n (growing if needed),
    // and what was text beyond n becomes zero.
    void SetLength(uint32_t n);
    void Reserve(uint32_t n);
    void SetStep(uint32_t n);

  private:
    // Reallocates to `capacity` zero-filled bytes keeping the text; restores a dropped front.
    void Reallocate(uint32_t capacity);
    uint32_t CapacityFor(uint32_t need) const { return m_step * (need / m_step + 1); }
    // Undoes DropFront: the dropped characters reappear in front.
    void RestoreFront();

    char* m_buffer = nullptr;
    char* m_allocStart = nullptr;  // set only while DropFront has moved m_buffer
    void* m_scratch = nullptr;     // a spare allocation; nothing fills it
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
    uint32_t m_step = 200;
};
