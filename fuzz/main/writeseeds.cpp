// Writes the seed corpora of the fuzz harnesses, each made by the project's
// own writers, so that the fuzzers start from inputs the readers take:
//
//   fuzz_write_seeds <folder>      (the committed seeds live in fuzz/corpus)
//
// Each harness gets <folder>/<harness>/<seed name>. Harnesses whose input
// begins with option bytes (see each harness) get them in front of the
// written bytes.

#include "base/cmarray.h"
#include "base/cmbuffer.h"
#include "base/cmdate.h"
#include "base/cmlinkedlist.h"
#include "base/cmregularexpression.h"
#include "base/cmstring.h"
#include "base/cmtime.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "base/fmessage.h"
#include "base/fobjectstreamarchive.h"
#include "driver/diodev.h"
#include "driver/usbstat.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fresourcearchive.h"
#include "files/fxmlattrarchive.h"
#include "files/fxmlwriter.h"
#include "files/xmlreader.h"
#include "network/nmessenger.h"
#include "network/remoteinterfaces.h"
#include "network/remotecallform.h"
#include "network/remotenode.h"
#include "network/remotevalues.h"
#include "platform/nt/portdmusic.h"
#include "platform/win32.h"
#include "platform/win32/dmusicbuffer.h"
#include "simulation/firmwarefilewriter.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/sysexcodec.h"
#include "simulation/usbmidipacket.h"
#include "tests/platform/xsettingsblob.h"
#include "tests/ui_graphics/cursorfilewriter.h"
#include "ui/description/compiledskin.h"
#include "ui/description/uibinaryform.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/graphics/gdigraphichandler.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Bytes in the order a harness's FuzzInput takes them.
class Seed
{
public:
    // Writes the value least significant byte first, the order in which FuzzInput::take reads it.
    // A negative value is widened to 64 bits with its sign, so put<std::int32_t>(-42) gives D6 FF
    // FF FF. The type argument fixes the number of bytes; a bare literal would go in as an int
    // with four.
    template <typename T> Seed& put(T value)
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
        return *this;
    }
    Seed& putBytes(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Adds neither a length nor a terminator. Where a harness needs to know the end of a text, the
    // caller puts a zero or a length itself; otherwise the text runs to the end of the input.
    Seed& putText(const std::string& text) { return putBytes(Bytes(text.begin(), text.end())); }
    // A run behind its length byte (FuzzInput::takeShortRun).
    Seed& putShortRun(const Bytes& run)
    {
        // One byte holds the length, so a run may have 255 bytes at most. Beyond that the length
        // would wrap, and the harness would take the run's tail for the values that follow.
        put<std::uint8_t>(static_cast<std::uint8_t>(run.size()));
        return putBytes(run);
    }

    Bytes bytes;
};

// Writes seeds below one root folder and collects failures in a flag instead of stopping. The flag
// is never cleared, so one seed that could not be written still shows in the exit status after all
// the others went out.
class SeedFolder
{
public:
    explicit SeedFolder(fs::path root) : root(std::move(root)) {}

    void write(const char* harness, const char* name, const Bytes& bytes)
    {
        const fs::path dir = root / harness;
        // Does nothing for a folder that exists already. This overload throws if the folder cannot
        // be made, and nothing here catches that, so such a failure ends the program rather than
        // setting the flag.
        fs::create_directories(dir);
        // An older seed of the same name is replaced as a whole, and binary mode keeps line-end
        // bytes from being translated.
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test serves both steps: a file that did not open leaves the stream in a failed
        // state, and the write before this line then did nothing.
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
            failed = true;
        }
    }
    void write(const char* harness, const char* name, const Seed& seed) { write(harness, name, seed.bytes); }

    // The seed writers below set it as well, when a seed could not even be made; main turns it
    // into the exit status.
    bool failed = false;

private:
    fs::path root;
};

// Copies the content from its first byte, wherever the stream's position stands, so no rewind is
// needed after writing and the stream may go away afterwards.
Bytes dataOf(FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// ---- Stored objects ----

FAttributes* sampleTree()
{
    // The caller gets the one reference and has to release it. Single values, lists made by
    // appending under the same name, nested sets and shared objects come together in this tree, so
    // one seed takes a reader through many of its branches.
    auto* tree = new FAttributes;
    (void)tree->setInt64("count", 42);
    (void)tree->setDouble("gain", -1.5);
    (void)tree->setAnsiText("name", "Quellbridge", true);
    (void)tree->setWideText("title", u"Gr\u00FC\u00DFe \u4E2D", true);
    // A whole system-exclusive message with a zero as its fifth byte. Code that took the block for
    // text would keep four of the six bytes, so the stored length matters.
    const std::uint8_t block[] = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    (void)tree->setBinary("block", block, sizeof block, true);
    (void)tree->appendInt("numbers", 1);
    (void)tree->appendInt("numbers", -2);
    (void)tree->appendFloat("levels", 0.25);
    (void)tree->appendString("words", u"one", true);
    (void)tree->appendString("words", u"zwei", true);
    auto* nested = new FAttributes;
    (void)nested->setInt64("depth", 1);
    (void)tree->appendSubAttributes("children", nested);
    // A set met twice: a record, then a mention of it.
    auto* shared = new FAttributes;
    (void)shared->setInt64("id", 7);
    (void)tree->appendObject("objects", shared, false);
    (void)tree->appendObject("objects", shared, false);
    (void)tree->setObject("owner", shared, true);
    return tree;
}

// The objects a stored document holds, each with a reference for the caller.
std::vector<CmObject*> sampleObjects()
{
    auto* list = new CmLinkedList;
    // Set before anything is added, because the new elements are released nowhere else here and
    // belong to the container from then on.
    list->setOwnership(CmContainer::kOwning);
    (void)list->add(new CmString("first"));
    (void)list->add(new CmString(u"zweites \u00E9"));
    (void)list->add(new CmUID(0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978));
    auto* array = new CmArray;
    // The arguments of the date below are day, month and year. 29 February 2000 is an edge case:
    // years divisible by 100 have no such day unless 400 divides them too.
    array->setOwnership(CmContainer::kOwning);
    (void)array->add(new CmDate(29, 2, 2000));
    (void)array->add(new CmTime(12, 30, 15));
    // The buffer is made with 8 and then filled to 5, so that its size and its fill size are two
    // different numbers in the stored form.
    auto* buffer = new CmBuffer(8, 0xA5);
    (void)buffer->setFillSize(5);
    // The order is part of the contract: writeArchiveSeeds names the objects by position and casts
    // index 0 to the tree and index 3 to the buffer without a check.
    return {sampleTree(), list, array, buffer, new CmRegularExpression(u"*.syx", 0)};
}

// Writes the objects into one archive and returns its bytes. With twice set, each object goes in
// two times in a row, so the second time the archive meets something it has already written. The
// objects stay the caller's.
template <class Archive> Bytes archiveOf(const std::vector<CmObject*>& objects, bool twice)
{
    FMemoryStream stream;
    {
        // The inner block destroys the archive before the bytes are copied, so anything it might
        // still write at its end would be among them.
        Archive archive(&stream, true);
        for (CmObject* object : objects)
        {
            (void)archive.writeObject(object);
            if (twice)
                (void)archive.writeObject(object);
        }
    }
    return dataOf(stream);
}

void writeArchiveSeeds(SeedFolder& folder)
{
    const std::vector<CmObject*> objects = sampleObjects();
    // Parallel to the result of sampleObjects, one name for each object in the same order. The
    // loop runs over the objects, so a new object there needs a name here.
    const char* const names[] = {"attributes", "linkedlist", "array", "buffer", "wildcard"};
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        folder.write("objectstreamarchive", names[i], archiveOf<FObjectStreamArchive>({objects[i]}, false));
        folder.write("binaryobjectarchive", names[i], archiveOf<FBinaryObjectArchive>({objects[i]}, false));
    }
    // All five objects in one archive, each written twice, where the seeds above hold a single
    // object written once.
    folder.write("objectstreamarchive", "all-shared", archiveOf<FObjectStreamArchive>(objects, true));
    folder.write("binaryobjectarchive", "all-shared", archiveOf<FBinaryObjectArchive>(objects, true));

    for (std::uint8_t byteSwap : {0, 1})
    {
        FMemoryStream stream;
        // Set before the archive is made, so the whole tree is written in that byte order. The
        // same value leads the seed as its option byte, in front of bytes that depend on it.
        stream.byteSwap = byteSwap;
        FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
        (void)archive.write(static_cast<FAttributes*>(objects[0]));
        folder.write("binaryattrarchive", byteSwap ? "tree-swapped" : "tree",
                     Seed().put<std::uint8_t>(byteSwap).putBytes(dataOf(stream)));
    }

    FMemoryStream buffers;
    {
        // writeBinary is called directly and not through writeObject, so the two buffers follow
        // each other as bare contents: first the partly filled sample, then one made without
        // arguments. Option byte 0 marks this binary form, 1 the hex text below.
        FObjectStreamArchive archive(&buffers, true);
        (void)objects[3]->writeBinary(archive);
        (void)CmBuffer().writeBinary(archive);
    }
    folder.write("cmbuffer", "binary", Seed().put<std::uint8_t>(0).putBytes(dataOf(buffers)));
    String hex;
    (void)static_cast<CmBuffer*>(objects[3])->toHexString(hex);
    folder.write("cmbuffer", "hex", Seed().put<std::uint8_t>(1).putText(hex.text8()));

    // Last, because the tree and the buffer are still used by the seeds just above.
    for (CmObject* object : objects)
        object->release();
}

// ---- Texts ----

void writeXmlSeeds(SeedFolder& folder)
{
    FMemoryStream stream;
    {
        // The block ends with the release, so the writer is done with the stream before its bytes
        // are taken.
        auto* writer = new FXmlWriter(&stream);
        (void)writer->writeLine("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0);
        (void)writer->writeComment("firmware description");
        const char* const names[] = {"name", "version"};
        // Quotes, an ampersand and angle brackets stand in the value, so the writer must escape
        // them for the document to stay well-formed, and the seed shows a reader the escaped
        // forms.
        const char* const values[] = {"Quellbridge \"Pro\" & <more>", "1.2"};
        (void)writer->startElement("device", 2, names, values, false);
        (void)writer->startElement("image", 0, nullptr, nullptr, true);
        // The element "image" was started with true as its last argument and gets no endElement;
        // "device" and "part" are started with false and are closed below, the inner one first.
        const char* const kind[] = {"kind"};
        const char* const software[] = {"software"};
        (void)writer->startElement("part", 1, kind, software, false);
        (void)writer->writeText("F0 7E 7F 04", -1);
        (void)writer->endElement("part");
        (void)writer->endElement("device");
        writer->release();
    }
    const Bytes document = dataOf(stream);
    folder.write("xmlreader", "document",
                 Seed().put<std::uint8_t>(0).put<std::uint8_t>(1).putBytes(document));
    folder.write(
        "xmlreader", "document-nested",
        Seed().put<std::uint8_t>(XmlReader::kDeliverComments).put<std::uint8_t>(2).putBytes(document));
    folder.write("xmlparser", "document",
                 Seed().put<std::uint8_t>(0).put<std::uint16_t>(0).putBytes(document));
    // The bytes 1 and 0 after the option are the same as a std::uint16_t of 1, where the seed
    // above puts 0. The document then follows itself, so a second XML declaration turns up in the
    // middle of the input.
    folder.write(
        "xmlparser", "two-documents-suspended",
        Seed().put<std::uint8_t>(1).put<std::uint8_t>(1).put<std::uint8_t>(0).putBytes(document).putBytes(
            document));
}

// The settings files: the defaults' single-root document and the preset
// pool's and an own-file list's root-object documents.
void writeSettingsDocumentSeeds(SeedFolder& folder)
{
    {
        FMemoryStream stream;
        FXmlAttrArchive archive(&stream, FXmlAttrArchive::kWriting);
        FAttributes* tree = sampleTree();
        (void)archive.writeDocument("Defaults", tree);
        // sampleTree left the reference here, and the archive needs the tree no longer once the
        // document is written.
        tree->release();
        folder.write("xmlattrarchive", "defaults", Seed().put<std::uint8_t>(0).putBytes(dataOf(stream)));
    }
    // The lists come out of the pool and are not released here. The pool has to live until both
    // documents are written, since one has the pool and the other a list of it as root object.
    FPresetPool pool;
    FPresetList* list = pool.findOrCreateList(u"Configurations", false);
    (void)list->addPreset(new CmString("first"), u"First", true, -1);
    (void)list->addSubList(u"Live")->addPreset(new CmString(u"B\u00FChne"), u"Stage", true, -1);
    FPresetList* own = pool.findOrCreateList(u"Mine", true);
    (void)own->addPreset(new CmString("own"), u"Own", true, -1);
    const struct
    {
        const char* name;
        const char* root;
        CmObject* object;
        // The option byte in front of the document: 2 for the pool and 3 for a single list, next
        // to the 0 of the defaults above. It has to suit the root element, as it goes ahead of the
        // document to say how to read it.
        std::uint8_t road;
    } documents[] = {{"preset-pool", "Pool", &pool, 2}, {"preset-list", "PresetList", own, 3}};
    for (const auto& document : documents)
    {
        FMemoryStream stream;
        FXmlAttrArchive archive(&stream, FXmlAttrArchive::kWriting);
        // The root object is only named here; the document is written by the call that follows, so
        // the object must still exist then.
        archive.addRootObject(document.root, document.object);
        (void)archive.writeRootObjects("Presets");
        folder.write("xmlattrarchive", document.name,
                     Seed().put<std::uint8_t>(document.road).putBytes(dataOf(stream)));
    }
}

void writeStringSeeds(SeedFolder& folder)
{
    // Six strings in four written forms follow each other without anything between them, so a
    // reader that takes one in the wrong form starts the next at the wrong place. U+1F3B5 lies
    // outside the first 65,536 characters and needs two UTF-16 units, D83C DFB5; the default-made
    // String is the empty case.
    FMemoryStream stream;
    (void)String("plain text").write(stream);
    (void)String(u"wide \u00E9\u4E2D\U0001F3B5").write(stream);
    (void)String().write(stream);
    (void)stream.writeStr8("counted");
    (void)stream.writeStringUtf8(u"utf-8 \u00FC");
    (void)stream.writeString8("a line\r\n", false);
    folder.write("stringbinary", "strings", Seed().put<std::uint8_t>(0x20).putBytes(dataOf(stream)));
}

// In the first seed the harness takes 200 as the buffer size and 3 % 9 = 3 as the argument count,
// then kinds 0, 1 and 2: a 32-bit integer, a 64-bit integer and the bits of a double. The format
// asks for four values, so %g finds none left. The harness also pairs the same format bytes up as
// UTF-16, which gives a second, unrelated format.
void writeFormatSeeds(SeedFolder& folder)
{
    // Buffer size, argument count, the tagged arguments (kind, value), the format.
    folder.write("formatchecked", "numbers",
                 Seed()
                     .put<std::uint8_t>(200)
                     .put<std::uint8_t>(3)
                     .put<std::uint8_t>(0)
                     .put<std::int32_t>(-42)
                     .put<std::uint8_t>(1)
                     .put<std::int64_t>(1234567890123)
                     .put<std::uint8_t>(2)
                     .put<std::uint64_t>(0x400921FB54442D18) // pi
                     .putText("%5d|%-8I64x|%.3e|%g|%%"));
    // Buffer 40 and three arguments: kind 3 with text 1 ("text"), kind 4 with text 2 (the accented
    // wide one) and kind 5 with the pointer 0x1234, put as eight bytes to match a 64-bit
    // std::uintptr_t. The format has six conversions, so %d, the second %s and %n run past the
    // arguments.
    folder.write("formatchecked", "texts",
                 Seed()
                     .put<std::uint8_t>(40)
                     .put<std::uint8_t>(3)
                     .put<std::uint8_t>(3)
                     .put<std::uint8_t>(1)
                     .put<std::uint8_t>(4)
                     .put<std::uint8_t>(2)
                     .put<std::uint8_t>(5)
                     .put<std::uint64_t>(0x1234)
                     .putText("%s and %S at %p, %d of %s %n"));

    // Used again for each number, which works because putText copies the characters into the seed
    // at once. The first number is -(2^53 + 1), the smallest size of integer a double cannot hold
    // exactly, so a scan that went through a double would change it.
    char text[64];
    // The choice byte picks the harness's format: 0 "%I64d", 2 "%x", 3 "%lf",
    // 5 "%i %o %X".
    _snprintf(text, sizeof text, "%I64d", static_cast<std::int64_t>(-9007199254740993));
    folder.write("snscanf", "int64", Seed().put<std::uint8_t>(0).putText(text));
    _snprintf(text, sizeof text, "%x", 0xDEADBEEFu);
    folder.write("snscanf", "hex", Seed().put<std::uint8_t>(2).putText(text));
    _snprintf(text, sizeof text, "%.6f", -123.456);
    folder.write("snscanf", "double", Seed().put<std::uint8_t>(3).putText(text));
    // With "%i %o %X" the prefix makes the first number hexadecimal, so the three values are 31,
    // 15 and 255.
    folder.write("snscanf", "three", Seed().put<std::uint8_t>(5).putText("0x1F 017 ff"));
}

// In the first seed the text ends as the pattern asks except for upper and lower case, so the case
// flag decides whether they match.
void writeWildcardSeeds(SeedFolder& folder)
{
    // Case flag, the pattern behind its length, the text.
    folder.write("wildcard", "extension",
                 Seed().put<std::uint8_t>(0).putShortRun({'*', '.', 's', 'y', 'x'}).putText("Firmware.SYX"));
    // The pattern is a?\*b* in six bytes. With the backslash as an escape it fits the text: ?
    // takes the c, \* the star itself, b the b and the last * the d.
    folder.write("wildcard", "escaped",
                 Seed().put<std::uint8_t>(1).putShortRun({'a', '?', '\\', '*', 'b', '*'}).putText("ac*bd"));
}

void writeDateSeeds(SeedFolder& folder)
{
    const CmDate date(5, 1, 2004);
    for (std::int32_t style : {CmDate::kShortDate, CmDate::kLongDate})
    {
        String text;
        (void)date.toString(text, style);
        // Keeps the low byte of each UTF-16 unit, which is the character itself up to U+00FF. The
        // date and time texts go into the seed as one byte per character this way.
        std::string latin;
        for (const char16_t* c = text.text16(); *c; ++c)
            latin += static_cast<char>(*c);
        // The style is moved up by three bits, so the low three stay 0 for both date seeds. The
        // time seed below sets one of those, bit 2, with its option byte 4.
        folder.write("datetext", style == CmDate::kShortDate ? "short-date" : "long-date",
                     Seed().put<std::uint8_t>(static_cast<std::uint8_t>(style << 3)).putText(latin));
    }
    String time;
    (void)CmTime(date, 13, 5, 9).toString(time, true);
    std::string latin;
    for (const char16_t* c = time.text16(); *c; ++c)
        latin += static_cast<char>(*c);
    folder.write("datetext", "time", Seed().put<std::uint8_t>(4).putText(latin));
}

// One ID in three spellings, without an option byte. The first buffer has the size of the registry
// form and serves two of them in turn, as putText copies the text before the next call overwrites
// it.
void writeUidSeeds(SeedFolder& folder)
{
    const CmUID uid(0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF);
    char text[FUID::kRegistryStringSize];
    uid.uid.toString(text);
    folder.write("uidtext", "hex", Seed().putText(text));
    uid.uid.toRegistryString(text);
    folder.write("uidtext", "registry", Seed().putText(text));
    char compact[CmUID::kCompactStringSize];
    uid.toCompactString(compact);
    folder.write("uidtext", "compact", Seed().putText(compact));
}

void writeCodePageSeeds(SeedFolder& folder)
{
    // Chosen so that the pages differ: 1252 has the umlaut, the sharp s and the euro sign, 932 the
    // katakana and the small Roman numeral, and neither has U+1F3B5. Only UTF-8 can carry the
    // whole text; the other two have to replace what they lack.
    const char16_t text[] = u"Gr\u00FC\u00DFe \u20AC \u30C6\u30B9\u30C8 \u2170\U0001F3B5";
    const struct
    {
        const char* name;
        std::uint8_t option; // the code page's index in the harness
        UINT codePage;
    } pages[] = {{"cp1252", 1, 1252}, {"cp932", 2, 932}, {"utf8", 3, CP_UTF8}};
    for (const auto& page : pages)
    {
        char bytes[128];
        // A source length of -1 converts the terminator as well and counts it, so the bytes end in
        // a zero. A failed conversion returns 0, and the seed is then the option byte alone.
        const int length =
            WideCharToMultiByte(page.codePage, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
        folder.write(
            "codepages", page.name,
            Seed().put<std::uint8_t>(page.option).putBytes(Bytes(bytes, bytes + std::max(length, 0))));
    }
}

void writeTokenSeeds(SeedFolder& folder)
{
    // A settings line as the program writes one; then cuts at "=", at " ,"
    // and at nothing, a copy, a reset and the rest of the line.
    String line;
    // Gives "width = 10, height = 20", so the cuts below find two names, two numbers and the
    // separators between them.
    line.printf8("width = %d, height = %d", 10, 20);
    // A byte for the operation comes first, followed by its separators where it has any. These
    // texts need the zero put after them, because putText writes no terminator and the next
    // operation byte would be taken for one more separator.
    const Seed cuts = Seed()
                          .put<std::uint8_t>(3)
                          .putText("=")
                          .put<std::uint8_t>(0)
                          .put<std::uint8_t>(4)
                          .putText(" ,")
                          .put<std::uint8_t>(0)
                          .put<std::uint8_t>(2)
                          .put<std::uint8_t>(1)
                          .put<std::uint8_t>(0)
                          .put<std::uint8_t>(5)
                          .putText(" =,")
                          .put<std::uint8_t>(0);
    folder.write("cmtokens", "settings-line",
                 Seed().put<std::uint8_t>(0).putText(line.text8()).put<std::uint8_t>(0).putBytes(cuts.bytes));
}

void writeScanFormatSeeds(SeedFolder& folder)
{
    // Option 1: a format, its terminator, then a text the project's printf
    // wrote with the same format.
    const char* const formats[] = {"%I64d,%x %lf", "%3c%hd %u%%", "%*d %e %o"};
    const char* const names[] = {"format-numbers", "format-chars", "format-skipped"};
    char text[96];
    // The zero byte between format and text is what lets both stand in one input. Since the text
    // was printed with the very format that scans it, the scan can run through to its last
    // conversion.
    _snprintf(text, sizeof text, formats[0], static_cast<std::int64_t>(-9007199254740993), 0xBEEFu, -1.25);
    folder.write("scanformat", names[0],
                 Seed().put<std::uint8_t>(1).putText(formats[0]).put<std::uint8_t>(0).putText(text));
    // Not printed with the scan format, because %3c means different things: a scan takes three
    // characters, while printing writes one character padded to three. The text is "abc-321 77%".
    _snprintf(text, sizeof text, "abc%hd %u%%", static_cast<short>(-321), 77u);
    folder.write("scanformat", names[1],
                 Seed().put<std::uint8_t>(1).putText(formats[1]).put<std::uint8_t>(0).putText(text));
    // In a scan the star in %*d skips a number, but in printing it would take the width from an
    // argument. The text is therefore written with a plain %d, whose 5 is the number to be
    // skipped. The octal constant 0755 comes out as 755, which %o reads back.
    _snprintf(text, sizeof text, "%d %e %o", 5, 6.02e23, 0755);
    folder.write("scanformat", names[2],
                 Seed().put<std::uint8_t>(1).putText(formats[2]).put<std::uint8_t>(0).putText(text));
    // Option 0 (2 with skipLeading): the number scans of a string.
    String number;
    number.printf8("%I64d", static_cast<std::int64_t>(-1234567890123));
    folder.write("scanformat", "number", Seed().put<std::uint8_t>(0).putText(number.text8()));
    // The same digits behind a text, so that with skipLeading the scan has to pass " size: "
    // before it meets the minus sign.
    folder.write("scanformat", "number-after-text",
                 Seed().put<std::uint8_t>(2).putText(" size: ").putText(number.text8()));
}

void writeDateFormatSeeds(SeedFolder& folder)
{
    // Options: bit 0 time, bits 2-3 the locale, bit 5 a picture; the flags;
    // the fields near their ranges; the picture's characters (bytes at 0xC0
    // and above stand for the character of their low seven bits).
    const auto picture = [](const char* text) {
        Bytes bytes;
        for (const char* c = text; *c; ++c)
            bytes.push_back(static_cast<std::uint8_t>(0xC0 | *c));
        return bytes;
    };
    // Takes the seed by value with its option and flags already put, and adds the fields behind
    // them. The year goes in as its distance from 1590, here 414. The rest gives 5 January,
    // 13:05:09 and 250 milliseconds, the moment writeDateSeeds uses as well.
    const auto fields = [](Seed seed) {
        return seed.put<std::uint16_t>(2004 - 1590)
            .put<std::uint8_t>(1)
            .put<std::uint8_t>(5)
            .put<std::uint8_t>(13)
            .put<std::uint8_t>(5)
            .put<std::uint8_t>(9)
            .put<std::uint16_t>(250);
    };
    folder.write("dateformat", "short-date", fields(Seed().put<std::uint8_t>(0).put<std::uint8_t>(DATE_SHORTDATE)));
    folder.write("dateformat", "long-date", fields(Seed().put<std::uint8_t>(0).put<std::uint8_t>(DATE_LONGDATE)));
    folder.write("dateformat", "date-picture",
                 fields(Seed().put<std::uint8_t>(32).put<std::uint8_t>(0)).putBytes(picture("dddd', 'MMM d yy''")));
    // Option 1 is bit 0, a time, with bit 5 clear, so the flags byte alone shapes the text and no
    // picture follows the fields.
    folder.write("dateformat", "time",
                 fields(Seed().put<std::uint8_t>(1).put<std::uint8_t>(TIME_NOSECONDS)));
    folder.write("dateformat", "time-picture",
                 fields(Seed().put<std::uint8_t>(33).put<std::uint8_t>(0)).putBytes(picture("HH:mm:ss t 'h'")));
}

void writeTextServiceSeeds(SeedFolder& folder)
{
    // A text with letters of several scripts and a decomposed accent, folded
    // and compared with a text that differs in a number.
    const char16_t first[] = u"Gr\u00FC\u00DFe e\u0301t\u00C9 \u0130\u03A3 file9";
    // Upper case with SS stands against the sharp s of the first text. At the end the order hangs
    // on how digits are compared: character by character 9 comes after 1, as numbers 9 comes
    // before 10.
    const char16_t second[] = u"GR\u00DCSSE file10";
    Seed seed;
    // Options 1 and 2 together ask for both folding and comparing; the code page number follows as
    // two bytes.
    seed.put<std::uint8_t>(1 | 2).put<std::uint16_t>(850);
    for (const char16_t* c = first; *c; ++c)
        seed.put<char16_t>(*c);
    // A zero unit parts the two texts. It has to be a whole char16_t, or the units of the second
    // text would be read one byte off; the second text ends with the input and needs none.
    seed.put<char16_t>(0);
    for (const char16_t* c = second; *c; ++c)
        seed.put<char16_t>(*c);
    folder.write("textservices", "folded-and-compared", seed);
    // Here the texts are bytes, so the zero between them is a single byte too.
    folder.write("textservices", "narrow",
                 Seed().put<std::uint8_t>(4).put<std::uint16_t>(437).putText("Track 07").put<std::uint8_t>(0).putText("track 7"));
}

// ---- The driver and the device ----

Bytes packetBytes(const std::vector<sim::UsbMidiPacket>& packets)
{
    // A USB MIDI event packet has four bytes, and the callers rely on that when they divide the
    // size of the result by 4 to get a packet count.
    Bytes bytes;
    for (const sim::UsbMidiPacket& packet : packets)
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    return bytes;
}

// In the first parser chunk 3E 70 has no status byte of its own and repeats the 90 before it. F8
// in the second is a clock byte that must not end the message around it. The third stops inside a
// message, since F2 needs two data bytes and gets one.
void writeDriverSeeds(SeedFolder& folder)
{
    // The parser (choice 3) on chunks of MIDI: channel messages with running
    // status, real-time bytes inside a system-exclusive message, a quarter frame.
    folder.write("packetring", "parser",
                 Seed()
                     .put<std::uint8_t>(3)
                     .putShortRun({0x90, 0x3C, 0x64, 0x3E, 0x70, 0xC1, 0x05})
                     .putShortRun({0xF0, 0x7E, 0xF8, 0x7F, 0x11, 0x00, 0xF7})
                     .putShortRun({0xF1, 0x21, 0xE0, 0x00, 0x40, 0xF2, 0x01}));
    // Pushes and pops on a ring of four packets, past its end.
    Seed ring;
    ring.put<std::uint8_t>(3 << 2);
    // Operation 1 pushes the four bytes that follow; 0x00403C09 goes out as 09 3C 40 00, and the
    // first byte climbs to 0E so that the packets can be told apart. Six pushes are more than the
    // ring of four takes, and the seven pops of operation 0 are more than were pushed, so both the
    // full and the empty ring are met.
    for (std::uint32_t i = 0; i < 6; ++i)
        ring.put<std::uint8_t>(1).put<std::uint32_t>(0x00403C09u + i);
    for (int i = 0; i < 7; ++i)
        ring.put<std::uint8_t>(0);
    folder.write("packetring", "out-ring", ring);

    // Requests to the synthesiser nodes (0 output, 1 input), which carry both
    // sets. Option bits 1-2 pick the set (1 device status, 2 synthesiser), 4
    // the filter rather than a pin, 16 kernel mode; then the ID, the verb
    // (index in the harness: get, set, basic support), the node, no instance,
    // the value size and the value.
    const struct
    {
        const char* name;
        std::uint8_t options;
        std::uint8_t id;
        std::uint8_t verb;
        std::uint8_t node;
        std::uint16_t valueSize;
    } requests[] = {
        {"pipe-count", 1 | 4, KSPROPERTY_DEVSTATUS_PIPECOUNT, 0, 0, 4},
        {"pipe-list", 1 | 4 | 16, KSPROPERTY_DEVSTATUS_PIPELIST, 0, 0, 40},
        {"device-status", 1 | 4, KSPROPERTY_DEVSTATUS_DEVICESTATUS, 0, 0, 72},
        {"status-mode", 1 | 4, KSPROPERTY_DEVSTATUS_STATUSMODE, 1, 0, 4},
        {"synth-caps", 2 | 4, KSPROPERTY_SYNTH_CAPS, 0, 1, 200},
        {"basic-support", 1 | 4, KSPROPERTY_DEVSTATUS_PIPECALL, 2, 0, 8},
    };
    for (const auto& request : requests)
    {
        // put gets no type argument here and writes each member at its own width, so the struct's
        // types are the byte layout: two bytes for valueSize and one for the others. The empty run
        // is a single length byte of 0, and the value is as many zeros as valueSize announces.
        folder.write("propertyrequest", request.name,
                     Seed()
                         .put(request.options)
                         .put(request.id)
                         .put(request.verb)
                         .put(request.node)
                         .putShortRun({})
                         .put(request.valueSize)
                         .putBytes(Bytes(request.valueSize, 0)));
    }

    // The upload protocol as the host sends it: version query, upload start,
    // one data message, its end, a reset; then the host reads.
    const Bytes image = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
    // Bytes such as 0x9A in the image have their top bit set, which MIDI allows only in status
    // bytes. The image is therefore packed into seven-bit bytes before it goes between F0 and F7.
    Bytes data = {0xF0, 0x7E, 0x7F, 0x04, 0x01};
    const Bytes packed = sim::pack7in8(image.data(), image.size());
    data.insert(data.end(), packed.begin(), packed.end());
    data.push_back(0xF7);
    // The order is that of a real upload: the data message only makes sense after the start
    // message, and the reset comes when the end has been announced.
    const Bytes messages[] = {{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7},
                              {0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7},
                              data,
                              {0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7},
                              {0xF0, 0x7E, 0x7F, 0x03, 0x00, 0xF7}};
    Seed device;
    device.put<std::uint8_t>(10).put<std::uint8_t>(0); // reset silence, latency
    // Operation 0 carries a message as a run of packets, and operation 1 lets the host read after
    // it. Reading after each message takes the device's answer before the next message arrives.
    for (const Bytes& message : messages)
    {
        device.put<std::uint8_t>(0).put<std::uint8_t>(1).putShortRun(
            packetBytes(sim::packMidiMessages(message)));
        device.put<std::uint8_t>(1).put<std::uint8_t>(1).put<std::uint8_t>(64);
    }
    device.put<std::uint8_t>(2).put<std::uint16_t>(20);
    device.put<std::uint8_t>(3).putShortRun({0x90, 0x40, 0x7F});
    device.put<std::uint8_t>(1).put<std::uint8_t>(1).put<std::uint8_t>(64);
    device.put<std::uint8_t>(5).putShortRun(image);
    folder.write("simulateddevice", "upload", device);


    // The device's answers as the loader reads them: its version reply,
    // whole (choice 0) and as the body the harness frames (choice 1), and
    // an acknowledgement.
    sim::QuellbridgeDevice quellbridge;
    // The simulated device is asked with the same query a host sends, so the reply in the seeds
    // comes from the device's own code and follows it when that changes.
    const Bytes query = packetBytes(sim::packMidiMessages({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    (void)quellbridge.receiveOut(sim::QuellbridgeDevice::kOutEndpoint, query.data(), query.size());
    Bytes reply;
    std::uint8_t packet[sim::QuellbridgeDevice::kMaxPacketSize];
    std::size_t length = 0;
    // Reads until the device no longer acknowledges or answers with an empty transfer. Both tests
    // are needed, since an acknowledged transfer of no bytes would otherwise repeat without end.
    while (quellbridge.sendIn(sim::QuellbridgeDevice::kInEndpoint, packet, sizeof packet, length) ==
               sim::UsbHandshake::Ack &&
           length > 0)
    {
        // Turns packets back into plain MIDI. The low four bits of a packet's first byte tell how
        // many of the other three count: code 4 carries three bytes of a system-exclusive message,
        // code 5 a single last one. An incomplete packet at the end of a transfer is left out.
        for (std::size_t at = 0; at + 4 <= length; at += 4)
            for (std::size_t i = 0; i < sim::usbMidiPacketLength(packet[at] & 0x0F); ++i)
                reply.push_back(packet[at + 1 + i]);
    }
    // The body seed cuts five bytes off the front and one off the end, so seven is the shortest
    // reply that leaves any body. A shorter one means the device gave no usable answer, and no
    // version seed is written.
    if (reply.size() < 7)
    {
        folder.failed = true;
        return;
    }
    folder.write("versionreply", "reply", Seed().put<std::uint8_t>(0).putBytes(reply));
    // Without the five bytes at the front and the closing F7, because under choice 1 the harness
    // puts a frame around the bytes itself.
    folder.write("versionreply", "reply-body",
                 Seed().put<std::uint8_t>(1).putBytes(Bytes(reply.begin() + 5, reply.end() - 1)));
    folder.write("versionreply", "acknowledgement",
                 Seed().put<std::uint8_t>(0).putBytes({0xF0, 0x7E, 0x00, 0x7F, 0xF7}));
}
// ---- Firmware files ----

// The first byte chooses the kind: 0 "chf", 1 "bin", 2 "rbf".
// The driver's pins, the road through it, its descriptors and pipe calls.
void writeDriverRoadSeeds(SeedFolder& folder)
{
    // DirectMusic pins: a buffer the way the back-end fills it (a note and a
    // version query), written to the render pin as raw records; the
    // device's reply as USB MIDI packets; a read of 1,024 bytes.
    DirectMusicBuffer* buffer = DirectMusicBuffer::create(256);
    (void)buffer->PackStructured(0, 0, 0x7F3C90);
    BYTE query[] = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    (void)buffer->PackUnstructured(100, 0, sizeof query, query);
    LPBYTE raw = nullptr;
    DWORD used = 0;
    (void)buffer->GetRawBufferPtr(&raw);
    (void)buffer->GetUsedBytes(&used);
    // Only the part in use is taken, not the 256 bytes the buffer was made for. It is a copy,
    // because raw points into the buffer, which is released further down.
    const Bytes records(raw, raw + used);
    // Seven bytes of MIDI fill three packets with 3, 3 and 1 bytes, so this has 12 bytes. The
    // seeds below divide by 4 and put 3, as the harness counts packets and not bytes.
    const Bytes reply = packetBytes(sim::packMidiMessages({0xF0, 0x7E, 0x7F, 0x12, 0x01, 0x02, 0xF7}));
    Seed pin;
    pin.put<std::uint8_t>(0).put<std::uint8_t>(0).put<std::uint8_t>(1).put<std::uint8_t>(0xE0).putShortRun(records);
    pin.put<std::uint8_t>(0);
    pin.put<std::uint8_t>(1).put<std::uint8_t>(static_cast<std::uint8_t>(reply.size() / 4)).putBytes(reply);
    pin.put<std::uint8_t>(2).put<std::uint16_t>(1024);
    folder.write("dmusicpin", "note-query-reply", pin);

    // The whole road: buffers of 256 bytes, the note packed, the query packed
    // raw, played; the reply sent by the device and read.
    Seed road;
    road.put<std::uint16_t>(224).put<std::uint16_t>(224);
    // The note goes in as a number, and put writes it as 90 3C 7F 00: the status byte first, then
    // note 60 and velocity 127. The query on the next line is raw bytes and needs its length in
    // front.
    road.put<std::uint8_t>(0).put<std::uint8_t>(0).put<std::uint16_t>(0).put<std::uint8_t>(0).put<std::uint8_t>(1).put<std::uint32_t>(0x7F3C90);
    road.put<std::uint8_t>(0).put<std::uint8_t>(0).put<std::uint16_t>(100).put<std::uint8_t>(0).put<std::uint8_t>(0).putShortRun(Bytes(query, query + sizeof query));
    road.put<std::uint8_t>(2);
    road.put<std::uint8_t>(4).put<std::uint8_t>(static_cast<std::uint8_t>(reply.size() / 4)).putBytes(reply);
    road.put<std::uint8_t>(5);
    folder.write("dmusicroad", "note-query-reply", road);
    buffer->Release();

    // The Quellbridge's own descriptors, IDs kept as they are.
    const sim::QuellbridgeDevice quellbridge;
    // A configuration descriptor gives its total length in 16 bits, so its size is put as two
    // bytes. The device descriptor has 18 bytes by the USB standard and fits a short run.
    const Bytes configuration = quellbridge.configurationDescriptor();
    folder.write("usbdescriptors", "quellbridge",
                 Seed()
                     .put<std::uint8_t>(0)
                     .putShortRun(quellbridge.deviceDescriptor())
                     .put<std::uint16_t>(static_cast<std::uint16_t>(configuration.size()))
                     .putBytes(configuration));

    // An input transfer of 64 bytes on the first input pipe, into a record of
    // 100, with the reply waiting at the device.
    Seed call;
    // Option 0 leaves the pipe handle and endpoint to the driver's list, where index 0 is the
    // first input pipe. It also makes the harness take the bytes asked for from one byte, 64, and
    // the transfer length from the next four.
    call.put<std::uint8_t>(0).put<std::uint8_t>(0).put<std::uint8_t>(64).put<std::uint32_t>(0);
    // The harness adds the size of the call record to this number, which gives 100 again; the
    // remainder it takes first changes nothing, as the number is below its divisor.
    call.put<std::uint16_t>(100 - sizeof(DevStatusPipeCall));
    // The harness computes the count as the byte % 32 + 1, so one less is put: 2 for the three
    // packets of the reply. With 3 it would look for a fourth packet past the end and make one of
    // zeros.
    call.put<std::uint8_t>(static_cast<std::uint8_t>(reply.size() / 4 - 1)).putBytes(reply);
    folder.write("inpipecall", "reply-waiting", call);
}

void writeFirmwareSeeds(SeedFolder& folder)
{
    // The chunk "XTRA" lies between the two images, so a reader has to get past it by its length
    // to find the second image.
    sim::FirmwareFileWriter chunks;
    chunks.containerHeader()
        .versions({2, 1, 5, 11, 24}, {0, 0, 0, 0, 0}, {1, 7, 31, 12, 99})
        .image("SWDT", "SWCS", {0x10, 0x20, 0x30, 0xFF})
        .chunk("XTRA", {1, 2})
        .image("HWDT", "HWCS", {0xAA, 0xBB});
    folder.write("firmwarefile", "chunks", Seed().put<std::uint8_t>(0).putBytes(chunks.bytes));
    folder.write(
        "firmwarefile", "software",
        Seed().put<std::uint8_t>(1).putBytes(sim::FirmwareFileWriter::rawSoftware(192, 3, 5, 0x07, 0x1C)));
    folder.write("firmwarefile", "hardware", Seed().put<std::uint8_t>(2).putBytes({1, 2, 3, 4}));
}

// ---- PNG files ----

// A small drawing with a translucent corner, saved and read back as bytes.
void writePngSeeds(SeedFolder& folder)
{
    BITMAPINFO info{};
    // The negative height makes a top-down bitmap, whose first pixel in memory is the top left
    // one. Rows of six 32-bit pixels need no padding, so the 24 pixels lie in one run and a single
    // index reaches them all.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 6, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // The pattern repeats after seven pixels but a row has six, so each row starts one step
    // further along and differs from its neighbour.
    for (int i = 0; i < 24; ++i)
        pixels[i] = 0x00102030u * static_cast<std::uint32_t>(i % 7);
    // The PNG is saved to a path and not to memory, so the drawing goes through a file in the
    // temporary folder, is read back as bytes and removed.
    const fs::path file = fs::temp_directory_path() / "qf-seed-drawing.png";
    const std::string host = file.string();
    if (win32::saveBitmapAsPng(bitmap, std::u16string(host.begin(), host.end()).c_str()))
    {
        std::ifstream in(file, std::ios::binary);
        folder.write("pngfile", "drawing",
                     Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    else
        folder.failed = true;
    DeleteObject(bitmap);
    std::error_code ignored;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // spoil a seed already written.
    fs::remove(file, ignored);
}

// ---- UI descriptions ----

void writeUIDescriptionSeeds(SeedFolder& folder)
{
    static const char sample[] =
        "<header><info name=\"version\" value=\"1\"/></header>"
        "<resources><bitmap name=\"knob\" path=\"knob.bmp\" mask=\"#FF00FF\"/></resources>"
        "<scheme><color name=\"text\" value=\"#202020\"/></scheme>"
        "<scripts><script name=\"onLoad\">a &lt; b</script></scripts>"
        "<template name=\"Setup\" style=\"dialogstyle\"><row spacing=\"4\">"
        "<switch name=\"on\" size=\"0,0,20,20\" onSwitchon=\"script:onLoad\"/>"
        "<for variable=\"$i\" range=\"1,2\"><text name=\"t$i\" size=\"0,0,w.width,20\"/></for>"
        "</row></template>";
    // sizeof counts the terminator of the literal, which is not part of the description, hence the
    // 1 taken off.
    UIDescriptionReader reader(sample, static_cast<std::int32_t>(sizeof sample - 1));
    if (!reader.parse(nullptr))
    {
        folder.failed = true;
        return;
    }
    UIDescription* description = reader.takeDescription(true);
    FMemoryStream text;
    FMemoryStream binary;
    // Both forms come from the same description, so the two seeds describe the same elements. The
    // binary form is tried only when the text form was written, and a failure of either is noted.
    if (!description->write(text) || !uibinaryform::writeDescription(binary, *description))
        folder.failed = true;
    description->release();
    // The first option byte tells the two forms apart, 0 for the text and 1 for the binary.
    folder.write("uidescription", "text",
                 Seed().put<std::uint8_t>(0).put<std::uint8_t>(0xFF).putBytes(dataOf(text)));
    folder.write("uidescription", "binary",
                 Seed().put<std::uint8_t>(1).put<std::uint8_t>(0).putBytes(dataOf(binary)));
}

// ---- Compiled skins ----

// The sample description with a bitmap kept as pixels, as a cache file.
void writeCompiledSkinSeeds(SeedFolder& folder)
{
    static const char sample[] =
        "<header><info name=\"version\" value=\"1\"/><include file=\"colors.xml\"/></header>"
        "<resources><bitmap name=\"knob\" path=\"knob.bmp\" mask=\"#FF00FF\"/></resources>"
        "<scheme><color name=\"text\" value=\"#202020\"/></scheme>"
        "<template name=\"Setup\"><row spacing=\"4\"><text name=\"version\" size=\"0,0,80,20\"/>"
        "</row></template>";
    UIDescriptionReader reader(sample, static_cast<std::int32_t>(sizeof sample - 1));
    if (!reader.parse(nullptr))
    {
        folder.failed = true;
        return;
    }
    UIDescription* description = reader.takeDescription(true);
    UIElement* resources = description->findSection(UIResourcesElement::kType);
    // The sample only names knob.bmp, and no such file is read. These 4 x 3 pixels are put into
    // the element by hand, so that the cache has picture data to store.
    auto* bitmap = new UDIBitmap(Point(4, 3), 32, nullptr);
    bitmap->fill(RgbColor(0x1200, 0x3400, 0x5600));
    // The count and the type are checked before the cast, since the element's class is known only
    // from its type. The other branch releases the bitmap because no element took it.
    if (resources && resources->countChildren() == 1 && resources->childAt(0)->isType(UIBitmapElement::kType))
        static_cast<UIBitmapElement*>(resources->childAt(0))->setBitmap(bitmap);
    else
    {
        bitmap->release();
        folder.failed = true;
    }
    FMemoryStream cache;
    if (!compiledskin::write(cache, *description, "us"))
        folder.failed = true;
    description->release();
    // Both seeds hold the same cache bytes and differ in the option byte alone, which sends them
    // down two different ways in the harness.
    folder.write("compiledskin", "whole", Seed().put<std::uint8_t>(1).putBytes(dataOf(cache)));
    folder.write("compiledskin", "header", Seed().put<std::uint8_t>(0).putBytes(dataOf(cache)));
}

// ---- BMP files ----

// Small pictures of a palette depth, a packed depth and a direct depth,
// written by the framework's own BMP writer.
void writeBmpSeeds(SeedFolder& folder)
{
    struct Picture
    {
        const char* name;
        std::int32_t width, height, depth;
    };
    // No width fills its row exactly: BMP rows are padded to four bytes, so nine 1-bit pixels take
    // 4 bytes, five 8-bit pixels 8 and three 24-bit pixels 12. A reader that forgets the padding
    // goes wrong from the second row on.
    const Picture pictures[] = {{"mono-9x3", 9, 3, 1}, {"palette-5x2", 5, 2, 8}, {"colour-3x2", 3, 2, 24}};
    UBitmapFileHandler handler;
    for (const Picture& picture : pictures)
    {
        // A palette has one entry for each value a pixel can take: 2 for depth 1 and 256 for depth
        // 8. Depth 24 stores colours directly and gets an empty palette, so the loop below does
        // nothing.
        UDibPalette palette(picture.depth <= 8 ? 1 << picture.depth : 0);
        for (std::int32_t i = 0; i < palette.getCount(); ++i)
            palette.setEntry(i, 0x00030507u * static_cast<std::uint32_t>(i));
        auto* bitmap = new UDIBitmap(Point(picture.width, picture.height), picture.depth, &palette);
        // Fills bytes and not pixels, so the same loop serves all three depths.
        for (std::int32_t y = 0; y < picture.height; ++y)
            for (std::int32_t i = 0; i < bitmap->bytesPerRow(); ++i)
                bitmap->getRow(y)[i] = static_cast<std::uint8_t>(y * 13 + i * 3);
        auto* stream = new FMemoryStream;
        if (bitmap->hasPixels() && handler.write(bitmap, stream, 0))
            folder.write("bmpfile", picture.name, dataOf(*stream));
        else
            folder.failed = true;
        stream->release();
        bitmap->release();
    }
}

// ---- Cursor files ----

void writeCursorSeeds(SeedFolder& folder)
{
    folder.write("cursorfile", "one-image", cursorFile({{32, 32, 3, 4}}));
    // The smaller image comes first in this file, so a reader that wants the 32 x 32 one cannot
    // simply take the first entry.
    folder.write("cursorfile", "small-then-32", cursorFile({{16, 16, 1, 1}, {32, 32, 7, 9}}));
}

// ---- Resource archives ----

// Archives written by the framework's own writer from small folder trees
// (no compression engine is installed here, so they are plain).
void writeResourceArchiveSeeds(SeedFolder& folder)
{
    struct Tree
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
    };
    // The name in the second tree is split after \x9F because a hex escape swallows each hex digit
    // that follows, and the e of "e.txt" is one. Joined, the two parts would make a different and
    // overlong escape.
    const Tree trees[] = {
        {"tree", {{"a/b.txt", "bee"}, {"a/c/d.bin", "\x01\x02"}, {"e.txt", "sea"}}},
        {"utf8-name",
         {{"Gr\xC3\xBC\xC3\x9F"
           "e.txt",
           "hello"}}},
    };
    const fs::path scratch = fs::temp_directory_path() / "qf-archive-seeds";
    for (const Tree& tree : trees)
    {
        std::error_code ignored;
        // Emptied before each tree, so that files left by an earlier, broken-off run do not end up
        // in the archive. An error is ignored, as the folder usually does not exist yet.
        fs::remove_all(scratch, ignored);
        for (const auto& [name, content] : tree.files)
        {
            const fs::path file = scratch / "src" / name;
            fs::create_directories(file.parent_path());
            // The temporary stream closes the file at the end of the statement, before the folder
            // is packed. Writing a const char* stops at its terminator, so the contents in the
            // table must not contain a zero byte.
            std::ofstream(file, std::ios::binary) << content;
        }
        // The archive file lies beside "src" and not inside it, so the folder being packed does
        // not contain its own archive. Both texts are named variables and outlive the paths made
        // from them.
        const std::string archiveText = (scratch / "seed.vqb").string();
        const std::string sourceText = (scratch / "src").string();
        FNPath archivePath(ConstString(archiveText.c_str()), FPath::kFile);
        FNPath sourcePath(ConstString(sourceText.c_str()), FPath::kFolder);
        auto* archive = new FResourceArchive(&archivePath);
        const bool written =
            archive->createFromFolder(&sourcePath, FResourceArchive::kIncludeSubfolders, nullptr);
        // Released before the file is opened for reading, so the archive object is gone by the
        // time its result is looked at.
        archive->release();
        std::ifstream in(archiveText, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function called bytes instead of a variable.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (written && !bytes.empty())
            folder.write("resourcearchive", tree.name, bytes);
        else
            folder.failed = true;
        fs::remove_all(scratch, ignored);
    }
}

void writeNetworkSeeds(SeedFolder& folder)
{
    // Three requests on one connection. The POST announces three bytes, so after "abc" the next
    // request begins at once without a line end; a handler that reads one byte too many or too few
    // spoils it. The last request is HTTP/1.0, where a connection is not kept open by default.
    folder.write("httprequest", "keepalive",
                 Seed().putText("GET /a HTTP/1.1\r\nHost: x\r\n\r\nPOST /b HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\n"
                                "abcGET /c HTTP/1.0\r\n\r\n"));
    // A request line with a method and nothing else, followed by a header value of 300 characters.
    folder.write("httprequest", "malformed", Seed().putText("GET\r\nX: " + std::string(300, 'x') + "\r\n\r\n"));
    // Limit, operations (line, until, word, token), then the text.
    folder.write("streamtextscanner", "head",
                 Seed()
                     .put<std::uint8_t>(40)
                     .put<std::uint8_t>(5)
                     .put<std::uint8_t>(1)
                     .put<std::uint8_t>(2)
                     .put<std::uint8_t>(0x82)
                     .put<std::uint8_t>(3)
                     .put<std::uint8_t>(0)
                     .putText("GET /x HTTP/1.1\r\nHost: a b\r\n\r\n"));
    {
        FMemoryStream stream;
        // Set before the message is written, so its numbers go out in the swapped order; the
        // option byte 1 in front of the seed stands for the same setting.
        stream.byteSwap = 1;
        auto* message = new FMessage("Ping");
        message->setInt("replyPort", 6991);
        message->setString8("text", "hello");
        if (NMessenger::writeMessage(stream, "Echo", message))
            folder.write("messengermessage", "ping", Seed().put<std::uint8_t>(1).putBytes(dataOf(stream)));
        else
            folder.failed = true;
        message->release();
    }
    {
        // A call of the harness's target: ITestMe's testCollection with a
        // text and a reference in the collection.
        registerRemoteInterfaces();
        FMemoryStream stream;
        const Reference target(FUID(0x11111111, 0x22222222, 0x33333333, 0x44444444),
                               FUID(0x55555555, 0x66666666, 0x77777777, 0x88888888), "target", nullptr);
        DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
        auto* collection = new Collection;
        // As with the sample containers, ownership is set first, since the new elements are
        // released nowhere else. The collection then goes to the variant and the variant to the
        // message, so no release follows here either.
        collection->setOwnership(CmContainer::kOwning);
        collection->add(new CmString("text"));
        collection->add(new Reference(target));
        auto* argument = new CmVariant;
        argument->adoptObject(collection);
        message.addArgument(argument);
        if (writeRemoteCall(stream, FUID(1, 2, 3, 4), target, message))
            folder.write("remotecall", "testcollection", dataOf(stream));
        else
            folder.failed = true;
    }
    // The five bytes of the body stand behind the empty line on purpose: the harness checks that
    // the reader stops right after that line and takes none of them.
    folder.write("httpresponsehead", "ok",
                 Seed().putText("HTTP/1.0 200 OK\r\nContent-Length: 5\r\nServer: x\r\n\r\nhello"));
    folder.write("httpresponsehead", "redirect",
                 Seed().putText("HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n"));
    // Lines end in a bare LF here, so the head closes with two LFs in a row, the first of the two
    // endings the harness accepts for a complete head.
    folder.write("httpresponsehead", "challenge",
                 Seed().putText("HTTP/1.0 401 No\nWWW-Authenticate: Basic realm=\"r\"\n\n"));
    // The URL text behind its length in halves, then a file text.
    const std::string url = "http://ann:pw@server:8080/a/b%20c.txt";
    // The length byte counts pairs of characters. The URL has 37, and the space behind it makes
    // 38, so (37 + 1) / 2 = 19 covers both exactly and the file text starts right after. This
    // relies on the odd length: with an even one the space would fall to the file text.
    folder.write("urltext", "http",
                 Seed()
                     .put<std::uint8_t>(static_cast<std::uint8_t>((url.size() + 1) / 2))
                     .putText(url + " ")
                     .putText("a b/\xc3\xa4"));
    // Odd again with 19 characters, so the length byte is 10 and the added space completes the
    // last pair.
    const std::string file = "file://C:/Data/sub/";
    folder.write("urltext", "file",
                 Seed()
                     .put<std::uint8_t>(static_cast<std::uint8_t>((file.size() + 1) / 2))
                     .putText(file + " ")
                     .putText("x%y"));
}

// ---- Image data of the platform's codecs ----

// A small picture written as PNG by the graphic file handler, and the same
// bytes cut off inside the image data.
void writeImageStreamSeeds(SeedFolder& folder)
{
    // Has to come before the handler is looked up and used, just as the harness does it.
    GDIGraphicHandler::startup();
    auto* handler = dynamic_cast<GDIGraphicHandler*>(
        findImportHandler(FFileType(u"PNG", nullptr, u"png", u"png", u"image/png")));
    auto* bitmap = new UDIBitmap(Point(5, 3), 24, nullptr);
    // A row is 5 pixels of 3 bytes, so 15 bytes are written. The largest value is 2 * 40 + 14 * 11
    // = 234, which still fits a byte, so neighbouring bytes differ and swapped rows or colours
    // would show.
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t i = 0; i < 15; ++i)
            bitmap->getRow(y)[i] = static_cast<std::uint8_t>(y * 40 + i * 11);
    auto* stream = new FMemoryStream;
    // The cast gives null for a handler of another class, and the test then marks the run as
    // failed instead of calling through it.
    if (handler && handler->write(bitmap, stream, 0))
    {
        const Bytes bytes = dataOf(*stream);
        folder.write("imagestream", "picture-5x3", bytes);
        // Half of the same file, so the reader finds a proper beginning and runs out of data later
        // on.
        folder.write("imagestream", "picture-cut", Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
    }
    else
        folder.failed = true;
    stream->release();
    bitmap->release();
}
// The same four settings in both byte orders, so the two seeds differ only in how numbers and
// lengths are laid out. Xft/DPI is given in 1024ths, so 98304 stands for 96 dots per inch.
void writeXSettingsSeeds(SeedFolder& folder)
{
    for (const bool msbFirst : {false, true})
        folder.write("xsettings", msbFirst ? "desktop-msb" : "desktop",
                     Seed().putBytes(XSettingsBlob(msbFirst, 3)
                                         .text("Net/ThemeName", "Adwaita")
                                         .text("Gtk/FontName", "Sans 10")
                                         .integer("Xft/DPI", 98304)
                                         .color("Gtk/Accent", 0x3535, 0x8484, 0xE4E4, 0xFFFF)
                                         .bytes));
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2, which keeps it apart from the 1 for a seed that could not be made or
    // written.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // The writers do not use each other's seeds. One that sets the failure flag does not keep
    // those after it from running, so a single run shows as many problems as possible.
    SeedFolder folder(argv[1]);
    writeArchiveSeeds(folder);
    writeXmlSeeds(folder);
    writeSettingsDocumentSeeds(folder);
    writeStringSeeds(folder);
    writeFormatSeeds(folder);
    writeWildcardSeeds(folder);
    writeDateSeeds(folder);
    writeUidSeeds(folder);
    writeCodePageSeeds(folder);
    writeTokenSeeds(folder);
    writeScanFormatSeeds(folder);
    writeDateFormatSeeds(folder);
    writeTextServiceSeeds(folder);
    writeDriverSeeds(folder);
    writeDriverRoadSeeds(folder);
    writeFirmwareSeeds(folder);
    writePngSeeds(folder);
    writeUIDescriptionSeeds(folder);
    writeCompiledSkinSeeds(folder);
    writeBmpSeeds(folder);
    writeCursorSeeds(folder);
    writeResourceArchiveSeeds(folder);
    writeNetworkSeeds(folder);
    writeImageStreamSeeds(folder);
    writeXSettingsSeeds(folder);
    return folder.failed ? 1 : 0;
}
