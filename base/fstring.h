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
#include "platform/win32.h"

#include <cstdarg>
#include <cstdint>
#include <type_traits>

class CmContainer;

// One argument of String::printChecked: a value as the platform's checked
// formatting takes it, or a string, which fills the text conversion of the
// format's own width ("%s").
class FormatValue
{
public:
    template <typename T>
    requires std::is_constructible_v<FormatArgument, const T&> FormatValue(const T& value) : argument(value)
    {
    }
    FormatValue(const ConstString& text) : text(&text) {}

    FormatArgument argument;
    const ConstString* text = nullptr;
};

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
    // Overwrites the characters with zeros before the buffer is freed, so
    // that a secret (a password) does not stay in freed memory; the string
    // becomes empty and keeps its width.
    void wipe();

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

    // ---- Editing (stringedit.cpp) ----
    //
    // Each operation changes the string in place and returns it unless it
    // says otherwise. Widths: editing an 8-bit string with 16-bit text first
    // widens the string with the system code page; 8-bit text given to a
    // 16-bit string is widened instead; an empty string takes the width of
    // the text it is given. A count cuts a text when it is 0 or more. When
    // memory or a conversion fails the string is left as it was.

    // Appends the text. Appending the string's own buffer does nothing.
    String& append8(const char* text, std::int32_t count = -1);
    String& append16(const char16_t* text, std::int32_t count = -1);
    String& append(const ConstString& other, std::int32_t count = -1);
    // Appends c count times; a count of 0 or less, or c = 0, appends nothing.
    String& appendChar8(char c, std::int32_t count = 1);
    String& appendChar16(char16_t c, std::int32_t count = 1);
    // Replaces the content by count copies of c, in the width of c.
    String& assignRepeated8(char c, std::int32_t count);
    String& assignRepeated16(char16_t c, std::int32_t count);
    // Inserts the text before index; nothing when index lies outside 0 to
    // length or the text is empty.
    String& insert8(std::int32_t index, const char* text, std::int32_t count = -1);
    String& insert16(std::int32_t index, const char16_t* text, std::int32_t count = -1);
    String& insert(std::int32_t index, const ConstString& other, std::int32_t count = -1);
    // Replaces count characters at index (up to the end when count is
    // negative or reaches past it) by the text. Nothing when index lies
    // outside 0 to length, the text is null or the range is empty.
    String& replace8(std::int32_t index, std::int32_t count, const char* text, std::int32_t textCount = -1);
    String& replace16(std::int32_t index, std::int32_t count, const char16_t* text,
                      std::int32_t textCount = -1);
    String& replace(std::int32_t index, std::int32_t count, const ConstString& other,
                    std::int32_t textCount = -1);
    // Replaces the first or every occurrence of search (case-sensitive); the
    // search goes on behind each inserted text. Answers the number of
    // replacements.
    std::int32_t replaceText8(const char* search, const char* replacement, bool all);
    std::int32_t replaceText16(const char16_t* search, const char16_t* replacement, bool all);
    // Replaces every character of set by replacement (0 stands for a space);
    // true when something was replaced.
    bool replaceChars8(const char* set, char replacement);
    bool replaceChars16(const char16_t* set, char16_t replacement);
    bool replaceChar16(char16_t c, char16_t replacement);
    // Removes every character of set; false only when a conversion failed.
    bool removeChars8(const char* set);
    bool removeChars16(const char16_t* set);
    // Removes count characters at index (up to the end when count is
    // negative or reaches past it).
    String& remove(std::int32_t index, std::int32_t count = -1);

    // Character classes of trim and removeClass, by the C library's classes
    // (ASCII for 8-bit text, the platform's Unicode classes for 16-bit).
    static constexpr std::int32_t kWhiteSpace = 0;
    static constexpr std::int32_t kNotAlphanumeric = 1;
    static constexpr std::int32_t kNotLetter = 2;
    // Removes the characters of the class from both ends; true when the
    // length changed.
    bool trim(std::int32_t mode = kWhiteSpace);
    // Removes the characters of the class wherever they stand.
    String& removeClass(std::int32_t mode);

    // Stores c at index. Past the end the string is first filled with
    // spaces up to index; c = 0 cuts the string at index. A 16-bit c stored
    // into an 8-bit string must narrow to one byte of the code page, else
    // false and no change.
    bool setChar8(std::int32_t index, char c);
    bool setChar16(std::int32_t index, char16_t c);

    // Platform case folding of the whole text or of one character.
    String& toLower();
    String& toUpper();
    String& toLowerAt(std::int32_t index);
    String& toUpperAt(std::int32_t index);

    // Makes a name unique: replaces the number at the end (with the
    // separator before it) by that number plus one, or appends 1, at least
    // minimum, with at least digits digits ("Take" gives "Take 01", then
    // "Take 02", with digits 2 and separator space). False for digits
    // outside 0 to 32.
    bool incrementTrailingNumber(std::int32_t digits, char16_t separator, std::uint32_t minimum);

    // The length-prefixed form: a length byte (the length cut to 255), that
    // many characters of the system code page and a zero byte; a string
    // without buffer writes the zero length byte only. prefixed must hold
    // kLengthPrefixedSize bytes.
    static constexpr std::int32_t kLengthPrefixedSize = 257;
    void toLengthPrefixed(char* prefixed) const;
    // Assigns the 8-bit text of a length byte and that many characters (up
    // to a zero among them).
    String& fromLengthPrefixed(const std::uint8_t* prefixedText);

    // Splits a text at each separator into new CmStrings of the text's
    // width, added to container, which is switched to owning them. With
    // trimParts each part loses the white space at its ends. Empty parts are
    // dropped, except the part behind the last separator, which is dropped
    // only with dropEmptyLast. A separator of 0 splits nothing. Answers the
    // container's count.
    static std::int32_t splitToStrings8(const char* text, CmContainer& container, char separator,
                                        bool trimParts, bool dropEmptyLast);
    static std::int32_t splitToStrings16(const char16_t* text, CmContainer& container, char16_t separator,
                                         bool trimParts, bool dropEmptyLast);

    // ---- Formatting (stringformat.cpp) ----
    //
    // The system C library's printf rules ("%I64d"; "%s" is text of the
    // format's own width, "%S" of the other). Output longer than
    // kFormatLimit characters is cut there. The result has the format's
    // width.
    static constexpr std::int32_t kFormatLimit = 4095;

    // For formats written in the program: the arguments are taken as the
    // format says, so the format must be a literal of the code.
    String& printf8(const char* format, ...);
    String& vprintf8(const char* format, va_list arguments);
    String& printf16(const char16_t* format, ...);
    String& vprintf16(const char16_t* format, va_list arguments);

    // For every other format, above all translated texts and texts read
    // from files: each argument is passed with its type, and a conversion
    // that does not fit its argument (or finds none) is written as it stands
    // instead of reading the wrong thing. Numbers, characters and texts
    // (const char*, const char16_t*) fit the conversions of their kind and
    // width; a String or ConstString fills "%s" in either width.
    //     s.printChecked (translate (u"%d files in %s"), count, folderName);
    template <typename... Arguments>
    String& printChecked(const ConstString& format, const Arguments&... arguments);

    // ---- The string binary form (fstringbinary.cpp; see ConstString::write) ----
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
    // Puts count units of text of the given width in place of removeCount
    // characters at index (both within the string), with the width rules of
    // the editing operations. False, with the string unchanged, when memory
    // or a conversion fails.
    bool splice(std::int32_t index, std::int32_t removeCount, const void* text, std::int32_t count,
                bool wide);
    // Shortens the text to newLength characters (0 frees the buffer).
    void cutAt(std::int32_t newLength);
    // setChar8 and setChar16 with a unit already in the string's width.
    bool storeUnit(std::int32_t index, char16_t unit);
    // The checked formatting of printChecked.
    String& printCheckedValues(const ConstString& format, const FormatValue* values, std::size_t count);

private:
    // Room for any number that printInt64 and printFloat write.
    static constexpr std::int32_t kNumberTextSize = 330;

    void assignUnits(const void* units, std::int32_t count, bool wide);
    // assign8 and assign16, by the unit type of the text.
    template <typename Unit> void assignText(const Unit* text, std::int32_t count, bool isTerminated);
    void freeBuffer();
    void* buffer() const { return const_cast<void*>(data); }
};

template <typename... Arguments>
String& String::printChecked(const ConstString& format, const Arguments&... arguments)
{
    if constexpr (sizeof...(Arguments) == 0)
    {
        return printCheckedValues(format, nullptr, 0);
    }
    else
    {
        const FormatValue values[] = {FormatValue(arguments)...};
        return printCheckedValues(format, values, sizeof...(Arguments));
    }
}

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
