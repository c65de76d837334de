/*
 * Follows data on its way through the program's clipboard and drag code. A container is filled
 * with text, files, a bitmap or objects, a wrapper derives the forms the container lacks, and an
 * OLE data object offers the content as clipboard formats, which an import source can read back.
 * The fixture's tests share the one clipboard, so each leaves it empty for the next. They also
 * share the program-wide converter registry, which gets its note converter at start-up, before a
 * test body runs.
 */
#include "base/cmstring.h"
#include "base/converter.h"
#include "base/objectconverter.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "platform/win32/processclipboard.h"
#include "ui/shell/clipboardobjects.h"
#include "ui/graphics/udibitmap.h"
#include "ui/shell/datacontainer.h"
#include "ui/shell/oledataobject.h"
#include "ui/shell/oledropsource.h"
#include "ui/shell/oleimportdatasource.h"
#include "ui/shell/uclipboard.h"
#include "ui/shell/udataconverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// A note of the tests: no text of its own, but the registered converter
// below makes a string of it.
class Note : public CmObject
{
public:
    DECLARE_CLASS_NAMES(Note, CmObject)
    explicit Note(const char* text) : text(text) {}
    std::string text;
};

class NoteConverter : public ObjectConverter
{
public:
    std::int32_t canConvert(FUnknown* object, const char* className) override
    {
        // Both conditions must hold: the object is a Note and the class asked for is exactly
        // CmString. A request for a path from a note therefore gets kCannotConvert, which the
        // fallback test relies on.
        return Converter::objectOfClass(object, "Note") && std::strcmp(className, "CmString") == 0
                   ? kCanConvert
                   : kCannotConvert;
    }
    // Ignores the class name and uses the note unchecked, so it counts on canConvert having
    // accepted the same pair first. The new string comes with one reference, which passes to the
    // caller.
    FUnknown* convert(FUnknown* object, const char*) override
    {
        auto* note = static_cast<Note*>(Converter::objectOfClass(object, "Note"));
        // Going through the CmObject base settles which FUnknown is returned, as a string object
        // can be reached by more than one interface.
        return static_cast<CmObject*>(new CmString(note->text.c_str()));
    }
};

// Registered once for the whole program: it takes notes only.
const bool noteConverterRegistered = []
{
    // The constant exists so that its initialiser runs this call while the program starts. The
    // value itself carries no information.
    Converter::instance().addConverter(new NoteConverter);
    return true;
}();

// A String without text may answer a null pointer, from which std::u16string must not be built, so
// null becomes an empty string.
std::u16string fullPathOf(FPath* path)
{
    String text;
    path->getFullPath(text);
    return text.text16() ? std::u16string(text.text16()) : std::u16string();
}

// The marker "(none)" keeps a source that has no text apart from one whose text is empty. Both
// would otherwise compare equal to an empty string.
std::u16string textOf(IDataSource& source)
{
    String text;
    if (!source.getText(text))
        return u"(none)";
    return text.text16() ? std::u16string(text.text16()) : std::u16string();
}

class DataTransfer : public ::testing::Test
{
protected:
    // Setting null empties the clipboard and makes it let go of the data object a test put there,
    // so no content reaches the next test.
    void TearDown() override { OleSetClipboard(nullptr); }
};

} // namespace

// The second constructor argument decides the outcome. With false the wrapper presents the two
// files as two objects, with true it reports just the objects the source itself holds, here none.
// A null source is allowed and behaves as an empty one.
TEST_F(DataTransfer, AWrapperMakesObjectsOfFilesUnlessItKeepsTheObjects)
{
    SharedRef<IDataContainer> files(newDataContainer());
    files->addFile(new FNPath(String(u"C:\\Songs\\a.syx"), FPath::kFile));
    files->addFile(new FNPath(String(u"C:\\Songs\\b.syx"), FPath::kFile));

    SharedRef<UDataConverter> deriving(new UDataConverter(files.get(), false));
    EXPECT_TRUE(deriving->hasObjects());
    ASSERT_EQ(deriving->countObjects(), 2);
    CmObject* first = deriving->getObject(0);
    EXPECT_EQ(first, files->getFile(0)) << "without a converter the path itself is the object";
    EXPECT_EQ(deriving->getObject(2), nullptr);
    EXPECT_EQ(deriving->countFiles(), 2) << "the files themselves pass through";

    SharedRef<UDataConverter> keeping(new UDataConverter(files.get(), true));
    EXPECT_FALSE(keeping->hasObjects());
    EXPECT_EQ(keeping->countObjects(), 0);

    SharedRef<UDataConverter> empty(new UDataConverter(nullptr, false));
    EXPECT_FALSE(empty->hasObjects());
    EXPECT_FALSE(empty->hasText());
    EXPECT_EQ(empty->getFile(0), nullptr);
}

TEST_F(DataTransfer, TextIsDerivedFromTheFirstObjectThatConvertsToAString)
{
    SharedRef<IDataContainer> objects(newDataContainer());
    SharedRef<CmObject> plain(new CmObject);
    SharedRef<Note> note(new Note("second's text"));
    // The plain object comes first on purpose: no converter takes it and it is no string, so the
    // wrapper has to go on to the second object to find a text.
    objects->addObject(plain.get());
    objects->addObject(note.get());

    // Keeping the source's objects does not switch off the derived text. The container itself
    // still reports no text, so the string must come from the wrapper.
    SharedRef<UDataConverter> wrapper(new UDataConverter(objects.get(), true));
    EXPECT_FALSE(objects->hasText());
    EXPECT_TRUE(wrapper->hasText());
    EXPECT_EQ(textOf(*wrapper), u"second's text");
    EXPECT_FALSE(wrapper->hasFiles());
    EXPECT_EQ(wrapper->countObjects(), 2) << "the source's own objects";
}

TEST_F(DataTransfer, ConversionsFallBackToTheObjectItself)
{
    Converter& registry = Converter::instance();
    SharedRef<FNPath> path(new FNPath(String(u"C:\\x.syx"), FPath::kFile));
    EXPECT_TRUE(registry.canConvertToPath(path.get()));
    // The path is already what was asked for, so the same pointer comes back with a reference
    // added. The release below balances it, and without that the path would outlive its SharedRef.
    CmObject* same = registry.convertToPath(path.get());
    EXPECT_EQ(same, path.get());
    same->release();
    SharedRef<Note> note(new Note("n"));
    EXPECT_FALSE(registry.canConvertToPath(note.get()));
    EXPECT_EQ(registry.convertToPath(note.get()), nullptr);
    EXPECT_TRUE(registry.canConvertToString(note.get()));
    SharedRef<CmObject> made(registry.convertToString(note.get()));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_TRUE(made->isTypeOf("CmString", true));
}

TEST_F(DataTransfer, AStringOrABitmapIsFoundBehindAnyOfItsInterfaces)
{
    SharedRef<CmString> text(new CmString("words"));
    SharedRef<UDIBitmap> picture(new UDIBitmap(Point(2, 2), 32, nullptr));
    SharedRef<Note> note(new Note("n"));
    // Through a face other than the object's first base the pointer differs
    // from the object's; both answer the object itself.
    IString* textFace = text.get();
    IBitmapPixels* pictureFace = picture.get();
    EXPECT_EQ(asCmString(textFace), text.get());
    EXPECT_EQ(asCmString(static_cast<CmObject*>(text.get())), text.get());
    EXPECT_EQ(asBitmap(pictureFace), picture.get());
    EXPECT_EQ(asCmString(pictureFace), nullptr);
    EXPECT_EQ(asBitmap(textFace), nullptr);
    EXPECT_EQ(asBitmap(note.get()), nullptr);
    EXPECT_EQ(asCmString(nullptr), nullptr);
}

TEST_F(DataTransfer, TheExportedObjectOffersItsFormatsInOrderAndListsFilesAsDropped)
{
    SharedRef<IDataContainer> source(newDataContainer());
    source->setText(String(u"text"));
    source->addFile(new FNPath(String(u"C:\\Songs\\a.syx"), FPath::kFile));
    source->addFile(new FNPath(String(u"C:\\Songs\\Folder"), FPath::kFolder));
    SharedRef<OleDataObject> data(new OleDataObject(source.get()));

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    std::vector<CLIPFORMAT> listed;
    FORMATETC one{};
    while (formats->Next(1, &one, nullptr) == S_OK)
        listed.push_back(one.cfFormat);
    EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{CF_TEXT, CF_UNICODETEXT, CF_HDROP}));
    formats->Release();
    // The rich text is set after the data object was made and listed. formatsOf looks at the
    // source as it is at the call, so the new format appears at the end of the list.
    source->setRichText(String("{\\rtf1 x}"));
    EXPECT_EQ(OleDataObject::formatsOf(source.get()),
              (std::vector<CLIPFORMAT>{CF_TEXT, CF_UNICODETEXT, CF_HDROP,
                                       static_cast<CLIPFORMAT>(OleDataObject::richTextFormat())}));

    FORMATETC wanted{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&wanted, &medium), S_OK);
    std::vector<std::u16string> expectedNames;
    // Each name takes its length plus a terminating zero, in units of two bytes: a path of 14
    // characters adds (14 + 1) * 2 = 30.
    std::size_t namesSize = 0;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        expectedNames.push_back(fullPathOf(source->getFile(i)));
        namesSize += (expectedNames.back().size() + 1) * 2;
    }
    // The 20 bytes are the DROPFILES header in front of the names, and the last 2 are the extra
    // zero that closes the list.
    EXPECT_EQ(GlobalSize(medium.hGlobal), 20 + namesSize + 2);
    auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    for (UINT i = 0; i < 2; ++i)
    {
        WCHAR name[MAX_PATH] = {};
        DragQueryFileW(drop, i, name, MAX_PATH);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), expectedNames[i]);
    }
    ReleaseStgMedium(&medium);

    // The source holds no bitmap. Asking whether the format exists and asking for its data fail
    // with different codes, and the failed GetData leaves no handle in the medium to be freed.
    wanted.cfFormat = CF_DIB;
    EXPECT_EQ(data->QueryGetData(&wanted), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(&wanted, &medium), E_UNEXPECTED);
    EXPECT_EQ(medium.hGlobal, nullptr);
}

// Inside the program the clipboard gives back the same pointer, found by class name, or by null
// for whatever object is there. Readers of plain text get the string that the note converter
// makes.
TEST_F(DataTransfer, AnObjectCopiedInsideTheProgramIsPastedAsItselfAndAsText)
{
    SharedRef<Note> note(new Note("pasted elsewhere"));
    copyToClipboard(note.get());
    EXPECT_EQ(getClipboardObjectOfClass("Note"), note.get()) << "the very object, not a copy";
    EXPECT_EQ(getClipboardObjectOfClass(nullptr), note.get());
    EXPECT_EQ(getClipboardObjectOfClass("FPath"), nullptr);
    // The edit controls read the clipboard as text; the note converts to one.
    EXPECT_EQ(win32::clipboardText(), u"pasted elsewhere");

    setClipboardObject(nullptr);
    EXPECT_EQ(getClipboardObjectOfClass(nullptr), nullptr);
    EXPECT_NE(getClipboardObject(), nullptr) << "an empty source, never null";
}

TEST_F(DataTransfer, TextCopiedInAnotherProgramIsPastedAsAStringObject)
{
    // What another program leaves: plain format blocks, no data object of ours.
    win32::setClipboardText(u"from outside");
    IDataSource* data = getClipboardObject();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(textOf(*data), u"from outside");
    ASSERT_TRUE(data->hasObjects());
    CmObject* object = data->getObject(0);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->isTypeOf("CmString", true));
    EXPECT_EQ(std::u16string(static_cast<CmString*>(object)->text16()), u"from outside");
    // The same pointer on a second call shows that the source is kept. The test releases neither
    // the source nor its object, as both are borrowed.
    EXPECT_EQ(getClipboardObject(), data) << "read once while the content stays";
}

TEST(DropSource, GoesOnWhileAButtonIsHeldAndCancelsOnEscape)
{
    struct Case
    {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    };
    // The left or right button keeps the drag going whatever modifier keys are down. The middle
    // button does not count, so holding it alone means a drop. Escape wins over a held button.
    const Case cases[] = {
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_RBUTTON | MK_CONTROL, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_SHIFT | MK_MBUTTON, DRAGDROP_S_DROP},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
    };
    SharedRef<OleDropSource> source(new OleDropSource);
    for (const Case& c : cases)
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer) << c.keys;
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS) << "no cursor of its own";
}

namespace
{
// A bitmap copied to the clipboard comes back through the platform's data
// object as a bitmap of the same size and the same colours: what another
// program reading the clipboard, and the program itself after a restart of
// the clipboard's owner, get.
TEST_F(DataTransfer, ABitmapCopiedToTheClipboardIsPastedBackWhole)
{
    SharedRef<UDIBitmap> picture(new UDIBitmap(Point(7, 5), 32, nullptr));
    for (std::int32_t y = 0; y < 5; ++y)
    {
        std::uint8_t* row = picture->getRow(y);
        for (std::int32_t x = 0; x < 7; ++x)
        {
            // Blue grows with the column and green with the row, so flipped rows or swapped
            // channels would show up. The largest values, 30 * 6 = 180, 50 * 4 = 200 and 6 * 4 * 7
            // = 168, all fit in a byte.
            row[x * 4 + 0] = static_cast<std::uint8_t>(30 * x);      // blue
            row[x * 4 + 1] = static_cast<std::uint8_t>(50 * y);      // green
            row[x * 4 + 2] = static_cast<std::uint8_t>(x * y * 7);   // red
            row[x * 4 + 3] = 255;
        }
    }
    SharedRef<IDataContainer> source(newDataContainer());
    // The container is handed a reference of its own, so the picture's SharedRef still holds for
    // the comparison at the end.
    picture->addRef();
    source->setBitmap(picture.get());
    EXPECT_EQ(OleDataObject::formatsOf(source.get()), (std::vector<CLIPFORMAT>{CF_DIB}));
    SharedRef<OleDataObject> exported(new OleDataObject(source.get()));
    ASSERT_EQ(OleSetClipboard(exported.get()), S_OK);

    IDataObject* onClipboard = nullptr;
    ASSERT_EQ(OleGetClipboard(&onClipboard), S_OK);
    // The import source takes over the clipboard's reference.
    SharedRef<OleImportDataSource> pasted(new OleImportDataSource(nullptr));
    pasted->setDataObject(onClipboard);
    ASSERT_TRUE(pasted->hasBitmap());
    UBitmap* bitmap = pasted->getBitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(bitmap->isTypeOf("UDIBitmap", true));
    auto* back = static_cast<UDIBitmap*>(bitmap);
    ASSERT_EQ(back->getWidth(), 7);
    ASSERT_EQ(back->getHeight(), 5);
    // The bitmap may come back with another depth than the 32 bits it left with, so its pixel step
    // is computed: 3 bytes at 24 bits, 4 at 32. The fourth byte is left out of the comparison.
    const std::int32_t step = back->getDepth() / 8;
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            for (std::int32_t channel = 0; channel < 3; ++channel)
                EXPECT_EQ(back->getRow(y)[x * step + channel], picture->getRow(y)[x * 4 + channel])
                    << x << "," << y << " channel " << channel;
    EXPECT_EQ(pasted->getBitmap(), bitmap) << "read once";
}
} // namespace
