#pragma once

// String and FString: the owning strings (the file is named after FString,
// the string type of framework objects, because "string.h" reads as the C
// library's header).
//
// A String owns its characters in a buffer on the general heap (malloc and
// free, so buffers can be handed over with detach and adopt). The buffer is
// sized to the text: length + 1 units of the string's width, the last one 0.
// An empty string has no buffer at all, but keeps a width that decides what
// later appends produce. A new String is empty and 16-bit.
//
// Reading a String in the other width converts it in place with the system
// code page: after text8() a 16-bit String is an 8-bit String (characters the
// code page cannot hold have become '?'), and text16() widens it again.
//
// Strings are values: copying copies the characters. They are not
// thread-safe; note that even reading in the other width writes.

#include "base/conststring.h"

#include <cstdint>

class String : public ConstString
{
public:
    String() { setWide(true); }
    // 8-bit, or 16-bit, then assign8 or assign16 with the arguments.
    String(const char* text, std::int32_t count = -1, bool isTerminated = true);
    String(const char16_t* text, std::int32_t count = -1, bool isTerminated = true);
    // Takes other's width, then assign(other, count).
    String(const ConstString& other, std::int32_t count = -1);
    String(const String& other);
    // Empty and 16-bit, then fromVariant(value).
    explicit String(const FVariant& value);
    String& operator=(const String& other);
    ~String() override;

    // Converting accessors: see the file comment.
    const char* text8() const override;
    const char16_t* text16() const override;
    char getChar8(std::int32_t index) const override;
    char16_t getChar16(std::int32_t index) const override;

    // Makes room for newLength characters of the given width; the old
    // characters are kept (not converted) up to the shorter length, the text
    // is terminated at newLength, and with fillWithSpaces the characters from
    // the old length on are spaces. The length itself is only changed when
    // newLength is 0 (the buffer is freed); callers write the characters and
    // set the length. False, with the string unchanged, when memory runs out
    // or newLength is outside 0 to kMaxLength.
    bool resize(std::int32_t newLength, bool wide, bool fillWithSpaces);

    // Replace the content and set the width. With isTerminated the text runs
    // to its terminator (null is empty) and is cut to count when count >= 0;
    // without it the text is exactly count characters, and a negative count
    // changes nothing. Passing the string's own buffer changes nothing.
    void assign8(const char* text, std::int32_t count = -1, bool isTerminated = true);
    void assign16(const char16_t* text, std::int32_t count = -1, bool isTerminated = true);
    // Assigns count characters of other (all when count < 0) in other's width.
    void assign(const ConstString& other, std::int32_t count = -1);

    // Assigns 8-bit UTF-8 text and widens it; returns the conversion's result.
    bool fromUtf8(const char* text);

    // Sets the length from the terminator of the current text, after a
    // terminator was written into the buffer.
    void updateLength();

    // Exchanges buffers, lengths and widths.
    void swap(String& other);
    // Takes over other's buffer, length and width; other becomes empty.
    void take(String& other);
    // Hands the buffer to the caller, who frees it with free(); the string
    // becomes empty and keeps its width.
    void* detach();
    // Takes a terminated text allocated with malloc as the buffer.
    void adopt(void* buffer, bool wide);

    // Convert in place between the widths through the platform's code-page
    // conversion (code page 0 is the system ANSI code page, 65001 UTF-8). On
    // failure they return false and leave the string unchanged. toMultiByte
    // of an 8-bit string with a code page other than 0 re-encodes its text
    // (for example ANSI to UTF-8).
    bool toWideString(std::uint32_t codePage);
    bool toMultiByte(std::uint32_t codePage);

    // Folds a 16-bit string into the given normal form (see isNormalized);
    // the text is replaced only when folding changes its length. False for
    // 8-bit strings, for unknown forms and when folding fails (the string is
    // then unchanged).
    bool normalize(std::int32_t form);

    // Hands the text to out as an owned text of the string's width and
    // becomes empty, keeping its width.
    void moveToVariant(FVariant& out);
    // Assigns a variant's value: an integer or a float as decimal text (in
    // the current width), an 8-bit or 16-bit text as it is. Any other kind
    // empties the string, keeping its width, and returns false.
    bool fromVariant(const FVariant& value);
    // Reads the attribute name of source with fromVariant; false when source
    // has no such attribute or it holds no text or number.
    bool restoreAttribute(IAttributes* source, const char* name);

    // Assign a number as decimal text in the string's current width.
    // printFloat writes six decimals, then drops trailing zeros but keeps one
    // digit after the decimal point (2.5, 3.0).
    String& printInt64(std::int64_t value);
    String& printFloat(double value);

    // --- The string binary form (base/fstringbinary.cpp; see ConstString::write) ---
    // Counts above this are refused when reading, so that a damaged count
    // cannot make the reader allocate.
    static constexpr std::int32_t kMaxBinaryBytes = 50000;
    // Reads a string in the binary form: 8-bit text stays 8-bit, UTF-8 text
    // (with its marker bytes at the end or at the start) becomes 16-bit, and
    // N = 0 gives the empty 8-bit string. A count above kMaxBinaryBytes is
    // skipped in the stream and gives false with the string unchanged; a
    // short read gives false and the empty 8-bit string.
    bool read(FStreamer& streamer);
    bool readBinary(FStreamer& streamer) { return read(streamer); }
    bool writeBinary(FStreamer& streamer) const { return write(streamer); }

private:
    // Room for any number that printInt64 and printFloat write.
    static constexpr std::int32_t kNumberTextSize = 330;

    // Assigns ASCII text in the current width.
    void assignAscii(const char* text, std::int32_t count);
    void assignUnits(const void* units, std::int32_t count, bool wide);
    void freeBuffer();
    void* buffer() const { return const_cast<void*>(data); }
};

// The string members of framework objects: a String with its own class
// identity.
class FString : public String
{
public:
    using String::String;
    FString() = default;
    FString(const FString& other) = default;
    FString& operator=(const FString& other) = default;
};
