// FFileType: Mac type codes, lower-casing, the matching rule, the binary and
// record forms, and the registry with its content detectors.

#include "base/ffiletype.h"

#include "base/classfactory.h"
#include "base/sharedref.h"

#include "streamtesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Returns a std::string with its own characters, because the text of the local copy ends with this
// function.
std::string text8(const String& string)
{
    String copy(string);
    return copy.text8();
}

TEST(FFileType, MacTypeText)
{
    struct Case
    {
        const char16_t* text;
        std::int32_t code;
    };
    // The first character goes into the highest byte and missing ones become zero bytes, not
    // blanks: "TXT" gives 54 58 54 00, while "chm " keeps its blank as 20. A fifth character is
    // ignored, so "CBFFX" gives the code of "CBFF".
    const Case cases[] = {
        {u"TEXT", 0x54455854}, {u"TXT", 0x54585400},   {u"chm ", 0x63686D20}, {u"A", 0x41000000}, {u"", 0},
        {nullptr, 0},          {u"CBFFX", 0x43424646},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FFileType::macTypeFromText(c.text), c.code);
        // The constructor's second argument must follow the same rule as the static function.
        EXPECT_EQ(FFileType(nullptr, c.text, nullptr).getMacType(), c.code);
    }
}

TEST(FFileType, TypeTextsAreLowerCasedAndTheNameIsKept)
{
    // The arguments are name, Mac type, extension, UnixType, MIME type and second MIME type.
    FFileType type(u"XML File", u"TEXT", u"XML", u"Xml", u"Text/XML", u"APPLICATION/XML");
    EXPECT_EQ(text8(type.getExtension()), "xml");
    EXPECT_EQ(text8(type.getUnixType()), "xml");
    EXPECT_EQ(text8(type.getMimeType()), "text/xml");
    EXPECT_EQ(text8(type.getMimeType2()), "application/xml");
    EXPECT_EQ(text8(type.getName()), "XML File");

    // setDosType() sets what getExtension() returns, and lower-cases it just as the constructor
    // does.
    type.setDosType("PXML");
    type.setUnixType(u"PXML");
    // One call sets both MIME types, so an empty second argument wipes the "application/xml" from
    // the constructor.
    type.setMimeType("A/B", ConstString());
    type.setName("Preset");
    EXPECT_EQ(text8(type.getExtension()), "pxml");
    EXPECT_EQ(text8(type.getUnixType()), "pxml");
    EXPECT_EQ(text8(type.getMimeType()), "a/b");
    EXPECT_TRUE(type.getMimeType2().isEmpty());
    EXPECT_EQ(text8(type.getName()), "Preset");

    type.clear();
    EXPECT_FALSE(type.isSet());
    EXPECT_TRUE(type.getName().isEmpty());
    EXPECT_EQ(type.getMacType(), 0);
}

TEST(FFileType, IsSet)
{
    struct Case
    {
        const char* what;
        FFileType type;
        bool set;
    };
    // A type counts as set when it has a Mac type, an extension, a UnixType or a first MIME type.
    // A name or a second MIME type alone is not enough.
    const Case cases[] = {
        {"empty", FFileType(), false},
        {"only a name", FFileType(u"Name", nullptr, nullptr), false},
        {"only a second MIME type", FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, u"a/b"), false},
        {"Mac type", FFileType(0x54455854), true},
        {"extension", FFileType(nullptr, nullptr, u"txt"), true},
        {"UnixType", FFileType(nullptr, nullptr, nullptr, u"txt"), true},
        {"MIME type", FFileType(nullptr, nullptr, nullptr, nullptr, u"text/plain"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type.isSet(), c.set) << c.what;
}

TEST(FFileType, MatchingRule)
{
    struct Case
    {
        const char* what;
        FFileType a;
        FFileType b;
        bool equal;
    };
    // One shared extension, UnixType or MIME type is enough for a match, and the two MIME types of
    // a file type are interchangeable. Names and Mac types do not count. Fields are compared with
    // their own kind, so an extension never matches a UnixType, and empty fields match nothing:
    // two empty types are unequal.
    const Case cases[] = {
        {"same extension, other names and Mac types", FFileType(u"XML File", nullptr, u"xml"),
         FFileType(u"Velmorant XML File", u"TEXT", u"XML"), true},
        {"only names", FFileType(u"Same", nullptr, nullptr), FFileType(u"Same", nullptr, nullptr), false},
        {"only Mac types", FFileType(0x54455854), FFileType(0x54455854), false},
        {"same UnixType", FFileType(nullptr, nullptr, u"a", u"u"), FFileType(nullptr, nullptr, u"b", u"u"),
         true},
        {"MIME type against second MIME type", FFileType(nullptr, nullptr, nullptr, nullptr, u"text/xml"),
         FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, u"text/xml"), true},
        {"second MIME type against MIME type", FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, u"a/b"),
         FFileType(nullptr, nullptr, nullptr, nullptr, u"a/b"), true},
        {"same second MIME types", FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, u"a/b"),
         FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, u"a/b"), true},
        {"extension against UnixType", FFileType(nullptr, nullptr, u"txt"),
         FFileType(nullptr, nullptr, nullptr, u"txt"), false},
        {"different extensions", FFileType(nullptr, nullptr, u"xml"), FFileType(nullptr, nullptr, u"pxml"),
         false},
        {"both empty", FFileType(), FFileType(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rule must hold in both directions and also through the overload that takes any
        // CmObject.
        EXPECT_EQ(c.a.isEqual(c.b), c.equal);
        EXPECT_EQ(c.b.isEqual(c.a), c.equal);
        EXPECT_EQ(c.a.isEqual(static_cast<const CmObject*>(&c.b)), c.equal);
    }
    // An object of another class and a null pointer are both simply unequal.
    CmObject other;
    EXPECT_FALSE(FFileType(nullptr, nullptr, u"xml").isEqual(&other));
    EXPECT_FALSE(FFileType(nullptr, nullptr, u"xml").isEqual(static_cast<const CmObject*>(nullptr)));
}

TEST(FFileType, BinaryFormLeavesOutTheMimeTypes)
{
    FFileType type(u"Text File", u"TXT", u"txt", u"txt", u"text/plain", u"a/b");
    FMemoryStream stream;
    StreamArchive writing(&stream, true);
    ASSERT_TRUE(type.writeBinary(writing));
    // The Mac type 0x54585400 comes first, low byte first. Each text follows as a 4-byte length,
    // the characters, a zero byte and EF BB BF, all of them counted: "txt" gives 3 + 1 + 3 = 7 and
    // "Text File" gives 9 + 1 + 3 = 13, or 0D.
    EXPECT_EQ(hexOf(stream), "00 54 58 54 "
                             "07 00 00 00 74 78 74 00 EF BB BF "
                             "07 00 00 00 74 78 74 00 EF BB BF "
                             "0D 00 00 00 54 65 78 74 20 46 69 6C 65 00 EF BB BF");

    // Reading starts at the current position, which writing has left at the end.
    stream.rewind();
    StreamArchive reading(&stream, false);
    FFileType restored;
    ASSERT_TRUE(restored.readBinary(reading));
    EXPECT_EQ(restored.getMacType(), 0x54585400);
    EXPECT_EQ(text8(restored.getExtension()), "txt");
    EXPECT_EQ(text8(restored.getUnixType()), "txt");
    EXPECT_EQ(text8(restored.getName()), "Text File");
    EXPECT_TRUE(restored.getMimeType().isEmpty());
    EXPECT_TRUE(restored.getMimeType2().isEmpty());

    // A form cut short is a failure.
    FMemoryStream cut;
    // Ten bytes hold the Mac type, the first length and only two of the seven bytes it announces.
    ASSERT_EQ(cut.writeRaw(stream.getData(), 10), 10);
    cut.rewind();
    StreamArchive readingCut(&cut, false);
    EXPECT_FALSE(FFileType().readBinary(readingCut));
}

TEST(FFileType, RecordForm)
{
    FFileType type(u"A display name that is far longer than the sixty-three bytes a record holds", u"DATA",
                   u"Extension", u"unix", u"a/b");
    FileTypeRecord record;
    // The record is filled with a non-zero byte first, so a terminator that toRecord() failed to
    // write would show up in the string checks below.
    std::memset(&record, 0x55, sizeof(record));
    type.toRecord(record);
    EXPECT_EQ(record.macType, 0x44415441);
    // The extension field holds 8 bytes, so "extension" is cut to 7 characters plus the
    // terminator. The name is cut in the same way to 63 of 64 bytes.
    EXPECT_STREQ(record.extension, "extensi");
    EXPECT_EQ(std::strlen(record.name), 63u);
    EXPECT_EQ(std::string(record.name, 9), "A display");

    // Every field starts with an old value, to show that fromRecord() also empties the UnixType
    // and MIME types, which the record does not carry.
    FFileType back(u"old", u"OLD", u"old", u"old", u"old/old", u"old/2");
    back.fromRecord(record);
    EXPECT_EQ(back.getMacType(), 0x44415441);
    EXPECT_EQ(text8(back.getExtension()), "extensi");
    EXPECT_EQ(std::strlen(record.name), static_cast<std::size_t>(back.getName().length()));
    EXPECT_TRUE(back.getUnixType().isEmpty());
    EXPECT_TRUE(back.getMimeType().isEmpty());
    EXPECT_TRUE(back.getMimeType2().isEmpty());

    // Fields without terminator are read to their end and no further.
    std::memset(record.extension, 'X', sizeof(record.extension));
    std::memset(record.name, 'N', sizeof(record.name));
    back.fromRecord(record);
    // All 8 bytes of the extension are taken, and lower-cased on the way in. The name likewise
    // comes out with its full 64 characters.
    EXPECT_EQ(text8(back.getExtension()), "xxxxxxxx");
    EXPECT_EQ(back.getName().length(), 64);
}

TEST(FFileType, RegisteredAsAClass)
{
    // The reference takes over the new object, so object below is only borrowed and stays valid as
    // long as created does.
    SharedRef<FUnknown> created(ClassFactory::instance()->createByName("FFileType"));
    CmObject* object = unknownToCmObject(created);
    ASSERT_NE(object, nullptr);
    // With false the class name must be the object's own; with true a base class name is accepted
    // too.
    EXPECT_TRUE(object->isTypeOf("FFileType", false));
    EXPECT_TRUE(object->isTypeOf("CmObject", true));
    EXPECT_FALSE(static_cast<FFileType*>(object)->isSet());
    // The source is a temporary that is gone after this statement, so the clone must hold its own
    // extension.
    SharedRef<CmObject> clone(FFileType(nullptr, nullptr, u"xml").clone());
    EXPECT_TRUE(static_cast<FFileType*>(clone.get())->getExtension().equals16(u"xml"));
}

// The registry is global and never shrinks: the tests register their own
// types once, with extensions nothing else uses.
const FFileType kAlpha(u"Alpha Document", u"ALPH", u"alpha", u"alpha");
// Shares its extension with kAlpha on purpose: a search for "alpha" must return the type
// registered first.
const FFileType kAlphaLegacy(u"Alpha Legacy", u"ALPL", u"alpha", u"alpha");
const FFileType kBeta(u"Beta", nullptr, u"bet", u"bet", u"application/x-beta", u"application/beta");

// Both are written by detectAlpha() alone. They also show calls in which another detector, or
// none, recognises the bytes.
std::int32_t detectorCalls = 0;
std::int32_t lengthSeen = 0;

const FFileType* detectAlpha(const void* bytes, std::int32_t length)
{
    ++detectorCalls;
    lengthSeen = length;
    // The length is tested before the comparison, so fewer than 4 bytes are never read past their
    // end.
    return length >= 4 && std::memcmp(bytes, "ALPH", 4) == 0 ? &kAlpha : nullptr;
}

const FFileType* detectBeta(const void* bytes, std::int32_t length)
{
    return length >= 2 && std::memcmp(bytes, "BE", 2) == 0 ? &kBeta : nullptr;
}

void registerTestTypes()
{
    // Each registry test calls this function, so that it can run alone or in any order. The flag
    // keeps a second call from adding the types and detectors again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The registry is handed addresses, and the searches below expect these same addresses back.
    // The types are therefore namespace constants, not locals of a test.
    FFileType::registerType(&kAlpha);
    FFileType::registerType(&kAlphaLegacy);
    FFileType::registerType(&kBeta);
    FFileType::addDetector(detectAlpha);
    FFileType::addDetector(detectBeta);
}

TEST(FFileTypeRegistry, FindByExtension)
{
    registerTestTypes();
    struct Case
    {
        String extension;
        const FFileType* found;
    };
    // The search ignores case and accepts either MIME type as well as the extension. It wants the
    // whole text: "alp" does not find "alpha", and an empty text finds nothing.
    const Case cases[] = {
        {String(u"alpha"), &kAlpha},
        {String(u"ALPHA"), &kAlpha},
        {String("Alpha"), &kAlpha},
        {String(u"BET"), &kBeta},
        {String(u"application/x-beta"), &kBeta},
        {String(u"Application/Beta"), &kBeta},
        {String(u"alp"), nullptr},
        {String(u""), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(text8(c.extension));
        EXPECT_EQ(FFileType::findByExtension(c.extension), c.found);
    }
}

TEST(FFileTypeRegistry, DetectAsksTheDetectorsInOrder)
{
    registerTestTypes();
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const FFileType* found;
        std::int32_t lengthSeen;
    };
    // Longer than detect() looks at: of these 2000 bytes the detector is offered 1024, and the
    // mark at the front is still found.
    std::vector<std::uint8_t> long2000(2000, 'z');
    std::memcpy(long2000.data(), "ALPH", 4);
    const Case cases[] = {
        {"first detector", {'A', 'L', 'P', 'H', 0}, &kAlpha, 5},
        {"second detector", {'B', 'E', 'x'}, &kBeta, 3},
        {"no detector knows it", {'z', 'z'}, nullptr, 2},
        {"at most 1024 bytes", long2000, &kAlpha, 1024},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        fill(stream, c.bytes);
        EXPECT_EQ(FFileType::detect(&stream), c.found);
        // The length comes from detectAlpha() even where detectBeta() finds the type, which shows
        // that the detector added first is asked first.
        EXPECT_EQ(lengthSeen, c.lengthSeen);
        // detect() does not go back to where it began: the stream stands after the bytes it read,
        // here min(size, 1024).
        EXPECT_EQ(stream.tell(), std::min<std::int64_t>(c.bytes.size(), 1024));
    }

    // Reset, because the cases above have raised the count. With an empty stream or none at all,
    // the detectors must not be called.
    detectorCalls = 0;
    FMemoryStream empty;
    EXPECT_EQ(FFileType::detect(&empty), nullptr);
    EXPECT_EQ(FFileType::detect(nullptr), nullptr);
    EXPECT_EQ(detectorCalls, 0);
}

} // namespace
