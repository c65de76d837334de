#pragma once

// XmlObjectReader: reads an XML object document (fxmlattrarchive.h) into an
// attribute tree, on top of the framework's XML reader. Made on the stack
// for one reading by FXmlAttrArchive.
//
// Elements are handled by name and by the context they stand in: a set
// (the document of a single-root document, member, an item of a set list,
// an object, the content of a root), one of the five lists, a binary block,
// or the document of a root-object document. An element that does not fit
// its context ends the reading with the reader's error 2. Elements inside
// a root or object that is skipped (another root than the one asked for)
// are passed over unseen.
//
// A document is read whole when its document element closes; the reading
// stops there, and what follows (zeros a file system left at a file's end,
// any other text) is not looked at. One that ends before its document
// element does (cut short, or a 0 byte, which ends the input), that holds
// text where only elements stand (a stray character between elements makes
// the elements after it text, up to the end tag of the element around
// them), or in which the reading stops at damage (a tag with broken
// quoting, XmlReader::wasDamaged; malformed markup; an element that does
// not fit its context; with FXmlAttrArchive::takeOnlyWrittenValues,
// anything the writer does not write, stray text included, where the
// reading then stops) is read in part, as a document cut at the damage
// is: what was read before it is kept and usable, the rest is lost (an
// object whose tag the damage broke is lost whole, as one cut inside a tag
// is; one whose end tag became text keeps what was read of it). A document
// fails only where nothing of it could be taken: no document element,
// another one, nothing read before the damage, objects that hold
// themselves. With only one root asked for, what follows that root is
// passed over, so that the document's end is still reached and seen.
//
// Objects become records (FXmlInstance) in a table by id; every further
// mention (FXmlReference) is resolved against that table after the
// document: a mention of an id that no record carries stays unresolved and
// reads as no object. A document in which an object's state holds that
// object itself, through the objects written inside it and the ids it
// mentions (an object naming its own id inside itself, two objects naming
// each other), is refused before anything is resolved: the records would
// hold each other and never be freed.

#include "files/readextent.h"
#include "files/recordringfinder.h"
#include "files/xmlreader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CmObject;
class FAttrList;
class FAttributes;
class FMemoryStream;
class FXmlAttrArchive;
class FXmlAttribute;
class FXmlInstance;
class FXmlReference;

class XmlObjectReader : public XmlReader
{
public:
    // target receives a single-root document's values; without it the
    // archive's two lists receive a root-object document. onlyRoot, when
    // set, reads only that root.
    XmlObjectReader(FXmlAttrArchive& archive, const char* rootName, FAttributes* target,
                    const char* onlyRoot);
    ~XmlObjectReader() override;

    // Parses the document, then resolves the mentions of what was read.
    // Part when it was read only in part, None when it failed (above).
    [[nodiscard]] ReadExtent read(bool macEntities);

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override;
    bool endElement(const char* name, void* user) override;
    void characterData(const char* text, std::int32_t length, void* user) override;
    // Appends decoded bytes to a binary block; a block that cannot take them
    // fails the document.
    bool takeBinary(FMemoryStream* block, const std::uint8_t* bytes, std::int32_t count);

private:
    // What the children of an element go into.
    struct Context
    {
        enum Kind
        {
            kDocument,     // single-root document: its set is the target
            kRootDocument, // root-object document: no set
            kSet,
            kIntList,
            kFloatList,
            kStringList,
            kSubList,
            kObjectList,
            kBinary,
        };
        Kind kind;
        FAttributes* set = nullptr;
        FAttrList* list = nullptr;
        FMemoryStream* block = nullptr;
        // Binary: the high digit waiting for its pair, -1 for none.
        std::int32_t pendingDigit = -1;
        // A set, with onlyWrittenValues: the name of the last value read.
        bool named = false;
        std::string lastName{};

        bool isSet() const { return set != nullptr; }
    };

    bool handleRootObjects(const char* name, CmArray& attributes, bool empty, Context& context);
    bool handleRoot(CmArray& attributes, bool empty);
    bool handleValue(const char* name, CmArray& attributes, Context& context);
    bool handleMember(CmArray& attributes, bool empty, Context& context);
    bool handleList(CmArray& attributes, bool empty, Context& context);
    bool handleItem(CmArray& attributes, bool empty, Context& context);
    bool handleObject(CmArray& attributes, bool empty, Context& context);
    bool handleBinary(CmArray& attributes, bool empty, Context& context);

    // Reads the element's content with the context; nothing for an empty
    // element.
    bool readContent(bool empty, Context& content);
    // A new mention that joins the pending ones; the caller gets one
    // reference.
    FXmlReference* newMention(std::int64_t id);
    // The text of a value converted as the document's texts are: UTF-8 when
    // it declared so, else the system code page; empty without a value.
    void documentText(const FXmlAttribute* value, String& out) const;
    // Whether an integer's or id's text is taken: any text, or with
    // onlyWrittenValues only a number as the writer writes it.
    bool takesNumber(const char* text) const;
    // The same for a double, with the value it stands for ("%lf", 0 when
    // it does not read, without onlyWrittenValues).
    bool takesDouble(const char* text, double& value) const;
    // Damage found in a value's text: the reading stops, as at a refused
    // element.
    void stopAtDamage();
    // Whether a value's name comes in the order the writer writes a set's
    // values (by name, as the set keeps them): always, or with
    // onlyWrittenValues only at or after the ASCII name before, when it is
    // ASCII itself; notes it as the last.
    bool inNameOrder(Context& context, const char* name) const;

    FXmlAttrArchive& archive;
    const char* rootName;
    FAttributes* target;
    const char* onlyRoot;
    std::int64_t onlyRootID = 0;
    bool documentFound = false;
    bool documentFailed = false;
    // FXmlAttrArchive::takeOnlyWrittenValues.
    bool onlyWrittenValues = false;
    // Text stood where elements belong.
    bool strayText = false;
    // The last run of text stood where elements belong and has not ended.
    bool strayTextOpen = false;
    // With onlyWrittenValues, a binary block's text was not as written.
    bool valueDamaged = false;
    // The one root asked for is read: the rest is passed over.
    bool onlyRootRead = false;
    std::unordered_map<std::int64_t, FXmlInstance*> objects;
    std::vector<FXmlReference*> pending;
    // Which object elements hold which, for refusing a document whose
    // objects hold themselves.
    RecordRingFinder rings;
};
