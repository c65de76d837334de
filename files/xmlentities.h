#pragma once

// The character entities of the XML reader and writer: a fixed table of
// named characters (the ASCII punctuation names, then the Latin-1 names of
// the characters 160 to 255), each with its Latin-1 code, its Mac OS Roman
// code and whether the writer uses the name. The reader decodes references
// in attribute values with decodeEntities; the writer escapes with the rows
// whose write flag is set.

#include <cstdint>
#include <string>

struct XmlEntity
{
    std::uint8_t code; // Latin-1
    const char* name;
    std::uint8_t macCode; // Mac OS Roman, 255 for characters it lacks
    bool write;
};

// The 129 rows. Lookups by name take the first row that matches.
extern const XmlEntity kXmlEntities[];
extern const std::int32_t kXmlEntityCount;

// The byte that an entity name (without "&" and ";") stands for, 0 when it
// stands for none. "#x" with hexadecimal digits and "#" with decimal digits
// are character references; they decode only for the characters 1 to 255,
// the ones a byte can hold. Other names are looked up in the table and give
// the Latin-1 code, or the Mac OS Roman code when mac is set.
std::uint8_t decodeEntity(const char* name, bool mac);
// The same for a name of length bytes that need not be terminated.
std::uint8_t decodeEntity(const char* name, std::int32_t length, bool mac);

// Decodes every "&name;" of a terminated text in place; references that do
// not decode stay as written, and a decoded byte is not decoded again. Sets
// *highOut (when given) when a decoded byte is 0x80 or above; the flag is
// never cleared. True.
bool decodeEntities(char* text, bool* highOut, bool mac);

// The same for a value of UTF-8 text, where a reference stands for the
// character of its number (any but 0, the surrogates and those past
// U+10FFFF), or, by name, for the Latin-1 character of the table, and
// becomes that character's UTF-8 bytes. References that do not decode stay
// as written.
std::string decodeEntitiesToUtf8(const char* text);
