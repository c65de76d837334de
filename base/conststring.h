#pragma once

// ConstString: a view of 8-bit or 16-bit characters that it does not own.
//
// Every string of the framework shares this layout: a pointer to the first
// character and a length word that also records the character width. The
// owning strings, String and FString, derive from it (base/fstring.h).
// Parameters take `const ConstString&`, so a terminated text, a 16-bit
// literal or another string can be passed without copying.
//
// 8-bit text is in the system's ANSI code page, 16-bit text is UTF-16. A null
// `data` reads as the empty text of either width.

#include <cstdint>

class FStreamer;
class FVariant;
class IAttributes;
class IStringResult;
class String;

class ConstString
{
public:
    // Lengths are kept in 30 bits.
    static constexpr std::int32_t kMaxLength = 0x3FFFFFFF;

    // Empty and 8-bit.
    ConstString() = default;
    // A view of a terminated text; null gives the empty string of that width.
    ConstString(const char* text);
    ConstString(const char16_t* text);
    // A view of other from startIndex to its end, in other's width. A
    // startIndex of 0 or less views the whole of other; one beyond other's
    // end is taken as its end (an empty view).
    ConstString(const ConstString& other, std::int32_t startIndex);
    // A view of the variant's 8-bit or 16-bit text (owned or not); any other
    // kind of value gives the empty 8-bit string.
    explicit ConstString(const FVariant& value);
    ConstString(const ConstString& other) = default;
    ConstString& operator=(const ConstString& other) = default;
    virtual ~ConstString() = default;

    std::int32_t length() const { return static_cast<std::int32_t>(lengthWord & kLengthMask); }
    bool isEmpty() const { return length() == 0; }
    bool isWideString() const { return (lengthWord & kWideFlag) != 0; }

    // The text in one width. A ConstString never converts: asked for the
    // other width it answers with the empty text. String overrides these to
    // convert itself in place.
    virtual const char* text8() const;
    virtual const char16_t* text16() const;
    // The text as the platform's wide interfaces take it.
    const char16_t* text() const { return text16(); }
    // The characters as they are stored, whatever the width; may be null.
    const void* rawData() const { return data; }

    // The character at index; 0 outside the string, for a null buffer or when
    // the string has the other width.
    virtual char getChar8(std::int32_t index) const;
    virtual char16_t getChar16(std::int32_t index) const;

    // Copies count characters from index (to the end when count < 0 or too
    // large) into buffer and terminates it; returns the number copied. A
    // string of the other width is converted with the system code page
    // first. Outside the string an empty text is written and 0 returned.
    std::int32_t copyTo8(char* buffer, std::int32_t index, std::int32_t count) const;
    std::int32_t copyTo16(char16_t* buffer, std::int32_t index, std::int32_t count) const;
    // Assigns the characters from index (count as for copyTo8) to target, in
    // this string's width. False, with target unchanged, when this string is
    // empty or index is outside it.
    bool extract(String& target, std::int32_t index, std::int32_t count) const;

    // Unicode normal forms; the one known is the precomposed form, in which
    // a base character and its combining characters are one character where
    // Unicode defines one. A string is in it when it is 16-bit and folding
    // would not change its length; an 8-bit string never is.
    static constexpr std::int32_t kPrecomposedForm = 0;
    bool isNormalized(std::int32_t form) const;

    // Lets out point at this string's characters, without ownership, as an
    // 8-bit or 16-bit text (null when the string has no buffer).
    void toVariant(FVariant& out) const;
    // Sets the attribute name of target to this text; true when target
    // accepted it.
    bool storeAttribute(IAttributes* target, const char* name) const;

    // Hands the text to a receiver: an 8-bit string through setText; a 16-bit
    // one through the receiver's IString when it has one, else converted to
    // the system code page.
    void passTo(IStringResult* result) const;

    // ---- Comparison and search (stringsearch.cpp) ----
    //
    // Read-only, so they work on views and literals too. Texts of different
    // width meet in 16 bits: the 8-bit side is widened into a copy with the
    // system code page. A single 8-bit character meeting 16-bit text is
    // widened; a 16-bit character meeting 8-bit text must narrow to exactly
    // one byte of the code page, otherwise the operation finds nothing.
    // Ignoring case folds ASCII letters only in compare, findFirst, findLast
    // and the natural order, and folds with the platform's case tables in the
    // character operations and firstDifference (see textfunctions.h).
    // Indexes and counts are in characters of the string's width; a negative
    // count means the whole text.

    // Negative, 0 or positive (only the sign has meaning). A count of 0 gives
    // 0; an empty other gives 1 unless this string is empty too (0); an empty
    // string is smaller than any other (-1). A start > 0 compares this string
    // from that index with other from its beginning (-1 when start is at or
    // past the end); a count > 0 compares at most that many characters.
    // Units compare unsigned; ignoring case folds A-Z to a-z.
    std::int32_t compare(std::int32_t start, const ConstString& other, std::int32_t count = -1,
                         bool ignoreCase = false) const;
    bool equals(const ConstString& other) const;
    bool equals8(const char* text) const;
    bool equals16(const char16_t* text) const;
    bool differs8(const char* text) const { return !equals8(text); }
    bool differs16(const char16_t* text) const { return !equals16(text); }
    // The natural order of compareNatural8 and compareNatural16, with the
    // empty-string rules of compare.
    std::int32_t compareNatural(const ConstString& other, bool ignoreCase) const;
    // The first index at which the texts differ, the terminators included (a
    // proper prefix differs at its own length); -1 when they are equal.
    std::int32_t firstDifference(const ConstString& other, bool ignoreCase) const;

    // Searches answer an index, -1 when nothing is found.
    // The first index from max(start, 0) at which the first count characters
    // of other (all of it when count < 0) occur; -1 for an empty needle.
    std::int32_t findFirst(std::int32_t start, const ConstString& other, std::int32_t count = -1,
                           bool ignoreCase = false) const;
    // The same searching downwards from start; from the end when start is
    // negative or past the end.
    std::int32_t findLast(std::int32_t start, const ConstString& other, std::int32_t count = -1,
                          bool ignoreCase = false) const;
    // The first index from max(start, 0) holding c.
    std::int32_t findFirstChar8(std::int32_t start, char c, bool ignoreCase = false) const;
    std::int32_t findFirstChar16(std::int32_t start, char16_t c, bool ignoreCase = false) const;
    // Searching downwards from start; a start that is negative or past the
    // end starts on the terminator (which only c = 0 matches). -1 for an
    // empty string.
    std::int32_t findLastChar8(std::int32_t start, char c, bool ignoreCase = false) const;
    std::int32_t findLastChar16(std::int32_t start, char16_t c, bool ignoreCase = false) const;
    // Occurrences of c from start.
    std::int32_t countChar8(char c, std::int32_t start = 0, bool ignoreCase = false) const;
    std::int32_t countChar16(char16_t c, std::int32_t start = 0, bool ignoreCase = false) const;
    // The character at index is c; at or past the end only c = 0 matches.
    bool testChar8(std::int32_t index, char c) const;
    bool testChar16(std::int32_t index, char16_t c) const;
    // The character at index is a decimal digit; false outside the string.
    bool isDigitAt(std::int32_t index) const;
    // Where the run of decimal digits that ends the string begins; -1 when
    // there is none, or when digits > 0 and the run is not that long.
    std::int32_t findTrailingNumber(std::int32_t digits) const;
    // Every character is below 128 (true for the empty string).
    bool isAsciiText() const;

    // ---- Numbers (numberscan.cpp) ----
    //
    // Read a number from index on with the system C library's scan rules
    // (leading white space is skipped); a 16-bit string is read through a
    // copy narrowed with the system code page. With skipLeading the scan is
    // retried from each following character until one succeeds ("abc 12"
    // gives 12). False, with out unchanged, when no number was read, the
    // string is empty or index lies outside it.
    bool scanInt64(std::int64_t& out, std::int32_t index = 0, bool skipLeading = false) const;
    bool scanUInt64(std::uint64_t& out, std::int32_t index = 0, bool skipLeading = false) const;
    // Hexadecimal; only the low 8 bits of the number are stored.
    bool scanHex(std::uint8_t& out, std::int32_t index = 0, bool skipLeading = false) const;
    // scanInt64, keeping the low 32 bits.
    bool scanInt32(std::int32_t& out, std::int32_t index = 0, bool skipLeading = false) const;
    // A decimal point or a decimal comma: the first "," from index on reads
    // as ".".
    bool scanFloat(double& out, std::int32_t index = 0, bool skipLeading = false) const;

    // ---- The string binary form (fstringbinary.cpp) ----
    // How every string is written to a binary stream: an int32 byte count N
    // through the streamer, then N bytes. An empty string is N = 0 and no
    // bytes; an 8-bit text is its bytes and a zero byte; a 16-bit text is its
    // UTF-8 form, a zero byte and the marker bytes EF BB BF. String::read
    // reads it back.
    //
    // Writes this string in the form of its width; true when all was written.
    bool write(FStreamer& streamer) const;

protected:
    static constexpr std::uint32_t kLengthMask = 0x3FFFFFFF;
    static constexpr std::uint32_t kWideFlag = 0x40000000;
    // Bit 31 of the length word is reserved: no string operation sets, tests
    // or clears it.

    void setLength(std::int32_t newLength) const
    {
        lengthWord = (lengthWord & ~kLengthMask) | (static_cast<std::uint32_t>(newLength) & kLengthMask);
    }
    void setWide(bool wide) const
    {
        lengthWord = wide ? (lengthWord | kWideFlag) : (lengthWord & ~kWideFlag);
    }

    // Mutable because a String read in the other width converts itself: the
    // text stays the same, its representation changes.
    mutable const void* data = nullptr;
    mutable std::uint32_t lengthWord = 0;
};

// Writers of the string binary form for plain texts. count is the text's
// length, or -1 to take it up to the terminator; a null text is empty.
//
// writeString8 writes N = count + 1 and the count characters with their terminator; a text
// that begins with the UTF-8 marker's bytes goes in the 16-bit form (the same characters).
bool writeString8(FStreamer& streamer, const char* text, std::int32_t count = -1);
// writeString16 writes the whole text up to its terminator as UTF-8 (count
// only tells an empty text, 0, from the rest). False, with nothing written,
// when the text has no UTF-8 form.
bool writeString16(FStreamer& streamer, const char16_t* text, std::int32_t count = -1);
