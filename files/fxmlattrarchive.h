#pragma once

// FXmlAttrArchive: the XML object document, the text form of an attribute
// tree (FAttributes) with the objects it holds. Every settings file of the
// application is one.
//
// The document is 8-bit text in lines ending in CR LF, indented by three
// blanks a level (hex lines of binary blocks by one TAB a level):
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <ROOT>
//      <int name="N" value="-5"/>              integers ("%I64d")
//      <float name="N" value="..."/>           doubles ("%.50g")
//      <string name="N" value="V"/>            8-bit texts (escaped)
//      <string name="N" value="V" wide="true"/> 16-bit texts (UTF-8)
//      <member name="N"> ... </member>         nested sets
//      <list name="N" type="int|float|string|list|obj"> <item .../> </list>
//      <bin name="N"> HEX </bin>               binary blocks
//      <obj class="C" name="N" ID="n"> ... </obj>  objects, by their state
//      <obj name="N" ID="n"/>                  a further mention of one
//   </ROOT>
//
// Values come in name order; empty lists, interfaces and raw pointers are
// not written. An object is written once, in full, and mentioned by its id
// (its address at writing time, or a record's own id) after that; objects
// nested 8 levels deep are mentioned in place and written after the
// document's attributes. The root-object form holds several named roots
// under "rootObjects" and root references by id.
//
// Reading builds object records (fxmlobject.h) that make their objects when
// first asked for. Every write is checked: a stream that stops accepting
// bytes makes the writing fail, and so does a value whose escaped form is
// longer than the reader takes (XmlReader::kMaxValueLength), so that every
// document written reads back.
//
// One archive serves one document on the calling thread.

#include "files/fattrarchive.h"

#include <cstdint>

class CmObject;
class FAttributes;
class FFileType;

class FXmlAttrArchive : public FAttrArchive
{
public:
    // Objects at this level or deeper are written after the document's
    // attributes.
    static constexpr std::int32_t kMaxInlineDepth = 8;

    FXmlAttrArchive(FStream* stream, std::int32_t mode) : FAttrArchive(stream, mode) {}
    // Trims the shared buffer pool of the writers to nothing.
    ~FXmlAttrArchive() override;

    // Keeps the object under name in rootObjects as a plain pointer: the
    // caller keeps it alive until the writing is done.
    void addRootObject(const char* name, CmObject* object);

    // A single-root document of set under the root name (not escaped).
    // False when an object cannot be written or a write fails.
    [[nodiscard]] bool writeDocument(const char* rootName, FAttributes* set);
    // A root-object document of the two lists; an entry of rootObjects that
    // holds no framework object, or whose storeAttributes fails, makes the
    // writing fail.
    [[nodiscard]] bool writeRootObjects(const char* rootName);

    // Reads a single-root document whose document element is rootName into
    // target. True only when the whole document was read. False for
    // another document element or none, and for a document read only in
    // part (readInPart, xmlobjectreader.h): damage inside the document
    // element (malformed XML, a refused element) stops the reading as a
    // cut there does, and what was read before stays in target.
    [[nodiscard]] bool readObject(const char* rootName, FAttributes* target);
    // Reads a root-object document into the two lists; with onlyRoot set,
    // only the root of that name (and the object it names). macEntities
    // reads named entities as Mac OS Roman codes. True, false and
    // readInPart as for readObject.
    [[nodiscard]] bool readRootObjects(const char* rootName, const char* onlyRoot, bool macEntities);
    // After a reading that answered false: true when it read the document
    // in part (cut short, elements lost as text, a tag with broken quoting
    // or any other damage after the document element began), so that what
    // it read is usable as far as it goes; false when the document failed.
    // Bytes after the document element are no part of the document: its
    // reading ends there.
    bool readInPart() const { return inPart; }
    // For documents that only this writer writes (the preset pool's files):
    // what the writer never writes is damage, where the reading stops as at
    // a broken tag: a reference that does not decode (the writer writes "&"
    // only as one that does); a value without its name or its value, or
    // whose ASCII name comes before the ASCII one before it (the writer
    // writes a set's values in name order; names of other characters may
    // have been 16-bit ones, written in the code page); an integer, an object's id or a
    // mention that is not a number's own text ("-" and digits, no leading
    // zero); a double that is not the text the writer writes for it
    // (doubletext.h; its texts of infinities and NaNs read as those); a
    // 16-bit text whose "wide" is not "true" or "1", or whose UTF-8 is
    // damaged, and so a text item; an 8-bit text beside another attribute
    // of "true" or "1" (a "wide" whose name was damaged); an
    // item of a list without its value, an item outside a list; a list of a
    // type the writer does not write; an object inside a set without its
    // name, a mention with content; a binary block with other characters
    // than its digits and line space, or an odd number of digits (such a
    // block, and one cut short, is lost whole); text where elements stand
    // (the reading stops where it begins, so that the elements after it go
    // nowhere else). What is read whole is as elsewhere: "wide" "1" is
    // "true", and other attributes are passed over. Other documents pass
    // over a value without a name, attributes they do not know, references
    // that do not decode, items outside lists and lists of other types, take
    // values in any order, read such a number as its first digits give it (0
    // without any), a double as "%lf" reads its start, a damaged UTF-8
    // sequence as U+FFFD, and skip other characters of a binary block.
    void takeOnlyWrittenValues() { onlyWrittenValues = true; }
    bool takesOnlyWrittenValues() const { return onlyWrittenValues; }
    // After readRootObjects: the set read for the root name, null when
    // there is none (borrowed).
    FAttributes* rootObjectState(const char* name);
    // The object's restoreAttributes with that set; false when there is
    // none.
    bool restoreRootObject(const char* name, CmObject* object);

    // "Velmorant XML File": Mac type "TEXT", extension "xml".
    static const FFileType& fileType();

private:
    bool inPart = false;
    bool onlyWrittenValues = false;
};
