#include "ui/graphics/imageimport.h"

#include "base/cmarray.h"
#include "files/ufileselector.h"
#include "platform/win32/kernel32resource.h"
#include "ui/graphics/ppathtoudibitmapfilter.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "bmptestfile.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "ui/graphics/bitmapholder.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A 2 by 2 24-bit file whose top-left pixel is blue 1, green 2, red 3.
std::vector<std::uint8_t> smallBitmapFile()
{
    BmpTestFile file;
    file.pixels = {9, 9, 9, 9, 9, 9, 0, 0, 1, 2, 3, 9, 9, 9, 0, 0};
    return file.bytes();
}

std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

IBitmapPixels* newHolder()
{
    FUnknown* made = ClassFactory::instance()->createByClassID(BitmapHolder::kClassID);
    IBitmapPixels* pixels = nullptr;
    if (made)
    {
        (void)made->queryInterface(IBitmapPixels::iid, reinterpret_cast<void**>(&pixels));
        made->release();
    }
    return pixels;
}
} // namespace

// A stream is read by the handler its content names; content nothing knows
// gives an empty bitmap.
TEST(ImageImportTest, ReadsStreamsByContent)
{
    std::vector<std::uint8_t> bytes = smallBitmapFile();
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    SharedRef<UDIBitmap> bitmap(importBitmap(stream, 24));
    ASSERT_TRUE(bitmap->hasPixels());
    EXPECT_EQ(bitmap->getRow(0)[2], 3);
    EXPECT_TRUE(stream->getFileType().isEqual(UBitmapFileHandler::fileType()));

    std::vector<std::uint8_t> other = {'G', 'I', 'F', '8'};
    SharedRef<FMemoryStream> unknown(new FMemoryStream(other.data(), 4));
    SharedRef<UDIBitmap> none(importBitmap(unknown, 24));
    EXPECT_FALSE(none->hasPixels());
    EXPECT_EQ(none->getWidth(), 1);
    EXPECT_TRUE(unknown->getFileType().isEqual(getMetaBitmapType()));
}

// A second handler for a type that has one is refused.
TEST(ImageImportTest, OneHandlerPerType)
{
    registerBitmapFileHandler();
    UGraphicFileHandler* first = findImportHandler(UBitmapFileHandler::fileType());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(registerImportHandler(UBitmapFileHandler::fileType(), new UBitmapFileHandler));
    EXPECT_EQ(findImportHandler(UBitmapFileHandler::fileType()), first);
    // The bitmap file handler does not stand in for every image.
    EXPECT_NE(findImportHandler(getMetaBitmapType()), first);
}

// Plug-ins load files through the holder by handing it a path; a file that
// cannot be read leaves the held bitmap.
TEST(ImageImportTest, HolderLoadsFilesFromPaths)
{
    TempFolder folder;
    folder.write("small.bmp", asText(smallBitmapFile()));
    std::vector<std::uint8_t> broken = smallBitmapFile();
    broken.resize(40);
    folder.write("broken.bmp", asText(broken));

    SharedRef<IBitmapPixels> holder(newHolder());
    ASSERT_NE(holder.get(), nullptr);
    FNPath good(ConstString(folder.windows("small.bmp").c_str()), FPath::kFile);
    ASSERT_EQ(holder->load(good.asInterface(), 24), 0);
    PixelInfo info;
    ASSERT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(holder->getRow(0)[2], 3);

    FNPath bad(ConstString(folder.windows("broken.bmp").c_str()), FPath::kFile);
    FNPath missing(ConstString(folder.windows("missing.bmp").c_str()), FPath::kFile);
    EXPECT_EQ(holder->load(bad.asInterface(), 24), 1);
    EXPECT_EQ(holder->load(missing.asInterface(), 24), 1);
    ASSERT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 2);

    // Something that is no path is not taken for one.
    SharedRef<FMemoryStream> notAPath(new FMemoryStream);
    EXPECT_EQ(holder->load(static_cast<IByteStream*>(notAPath.get()), 24), 1);
}

namespace
{
// A handler that reads nothing and writes as told, counting its writes;
// with hasOptions it offers an options view (a token: the dialogs here do
// not show it).
class FakeHandler : public UGraphicFileHandler
{
public:
    bool writable = true;
    bool writeSucceeds = true;
    bool hasOptions = false;
    int writes = 0;

    bool read(UDIBitmap*, FStream*, std::int32_t, std::int32_t, FIntIDAttributeList*) override { return false; }
    bool canWrite() override { return writable; }
    bool write(UDIBitmap*, FStream*, std::int32_t) override
    {
        ++writes;
        return writeSucceeds;
    }
    UView* getOptionsView() override { return hasOptions ? reinterpret_cast<UView*>(this) : nullptr; }
    const char16_t* getErrorText() override { return u"Disk full"; }
};

// Types only this test registers.
const FFileType& readOnlyType()
{
    static const FFileType type(u"Read Only Image", u"ROIM", u"roim", u"roim", u"image/x-roim");
    return type;
}
const FFileType& optionsType()
{
    static const FFileType type(u"Options Image", u"OPIM", u"opim", u"opim", u"image/x-opim");
    return type;
}
const FFileType& psdType()
{
    static const FFileType type(u"Layered Image", u"8BPS", u"psd", u"psd", u"image/x-psd");
    return type;
}

// The handlers above, registered once for the whole program.
struct TestHandlers
{
    FakeHandler* readOnly = new FakeHandler;
    FakeHandler* options = new FakeHandler;

    TestHandlers()
    {
        readOnly->writable = false;
        options->hasOptions = true;
        for (const FFileType* type : {&readOnlyType(), &optionsType(), &psdType()})
            FFileType::registerType(type);
        EXPECT_TRUE(registerImportHandler(readOnlyType(), readOnly));
        EXPECT_TRUE(registerImportHandler(optionsType(), options));
        EXPECT_TRUE(registerImportHandler(psdType(), new FakeHandler));
    }
};
TestHandlers& handlers()
{
    static TestHandlers registered;
    return registered;
}

// Dialogs that answer as told and record what they were asked.
class FakeDialogs : public ImageDialogs
{
public:
    bool confirm = true;
    int optionsAsked = 0;
    std::u16string error;
    int previews = 0;

    bool runImageOptions(UView*) override
    {
        ++optionsAsked;
        return confirm;
    }
    void showExportError(const char16_t* text) override { error = text; }
    CmObject* makeImagePreview(std::int32_t, std::int32_t) override
    {
        ++previews;
        return new CmObject;
    }
};

class DialogsInstalled
{
public:
    explicit DialogsInstalled(ImageDialogs* dialogs) { ImageDialogs::install(dialogs); }
    ~DialogsInstalled() { ImageDialogs::install(nullptr); }
};

// A file dialog that records the request and chooses the given path.
class ScriptedSelectorPlatform : public FileSelectorPlatform
{
public:
    std::u16string choose;
    std::vector<std::u16string> offered;
    std::int32_t startIndex = -1;
    FObject* accessory = nullptr;

    void runDialog(UFileSelector& selector) override
    {
        offered.clear();
        for (std::int32_t i = 0; i < selector.countFileTypes(); ++i)
            offered.emplace_back(selector.getFileType(i)->getExtension().text16());
        startIndex = selector.getCurrentType();
        accessory = selector.getAccessoryView();
        if (!choose.empty())
            selector.addPath(new FNPath(ConstString(choose.c_str()), FPath::kFile));
    }
};

bool offers(const CmArray& list, const FFileType& type)
{
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (static_cast<FFileType*>(list.at(i))->isEqual(type))
            return true;
    return false;
}
} // namespace

// The types list leaves out the catch-all type, and with writableOnly the
// types no handler writes; layered files are never importable.
TEST(ImageImportTest, TypesListAndWhatCanBeImported)
{
    handlers();
    CmArray all;
    listImportTypes(all, false);
    CmArray writable;
    listImportTypes(writable, true);
    EXPECT_TRUE(offers(all, UBitmapFileHandler::fileType()));
    EXPECT_TRUE(offers(all, readOnlyType()));
    EXPECT_FALSE(offers(all, getMetaBitmapType()));
    EXPECT_TRUE(offers(writable, UBitmapFileHandler::fileType()));
    EXPECT_FALSE(offers(writable, readOnlyType()));

    const struct
    {
        const char16_t* path;
        bool importable;
    } cases[] = {{u"C:\\a.bmp", true}, {u"C:\\a.roim", true}, {u"C:\\a.psd", false}, {u"C:\\a.txt", false}};
    for (const auto& c : cases)
    {
        FNPath path(ConstString(c.path), FPath::kFile);
        EXPECT_EQ(canImport(&path), c.importable) << std::string(c.path, c.path + 9);
    }
    EXPECT_FALSE(canImport(nullptr));
}

// A bitmap written to a file of its type reads back the same.
TEST(ImageImportTest, ExportedBitmapReadsBack)
{
    TempFolder folder;
    folder.write("small.bmp", asText(smallBitmapFile()));
    FNPath source(ConstString(folder.windows("small.bmp").c_str()), FPath::kFile);
    SharedRef<UDIBitmap> bitmap(importBitmap(&source, 24));
    ASSERT_TRUE(bitmap->hasPixels());

    FNPath target(ConstString(folder.windows("copy.bmp").c_str()), FPath::kFile);
    ASSERT_TRUE(exportTo(*bitmap, &target, false, 0));
    SharedRef<UDIBitmap> again(importBitmap(&target, 24));
    ASSERT_TRUE(again->hasPixels());
    EXPECT_EQ(again->getWidth(), 2);
    EXPECT_EQ(again->getRow(0)[0], 1);
    EXPECT_EQ(again->getRow(0)[2], 3);

    // A stream of no image type is written as a bitmap file.
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(exportTo(*bitmap, stream.get(), false, 0));
    stream->seek(0, 0);
    SharedRef<UDIBitmap> fromStream(importBitmap(stream.get(), 24));
    EXPECT_TRUE(fromStream->hasPixels());
}

// Cancelling the options dialog writes nothing; a failed write is told to
// the user only when options were asked for.
TEST(ImageImportTest, OptionsDialogAndFailures)
{
    FakeHandler& handler = *handlers().options;
    FakeDialogs dialogs;
    DialogsInstalled installed(&dialogs);
    UDIBitmap bitmap;
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    stream->setFileType(optionsType());

    dialogs.confirm = false;
    handler.writes = 0;
    EXPECT_FALSE(exportTo(bitmap, stream.get(), true, 0));
    EXPECT_EQ(dialogs.optionsAsked, 1);
    EXPECT_EQ(handler.writes, 0);

    dialogs.confirm = true;
    EXPECT_TRUE(exportTo(bitmap, stream.get(), true, 0));
    EXPECT_EQ(handler.writes, 1);
    // Without asking there is no dialog.
    EXPECT_TRUE(exportTo(bitmap, stream.get(), false, 0));
    EXPECT_EQ(dialogs.optionsAsked, 2);

    handler.writeSucceeds = false;
    EXPECT_FALSE(exportTo(bitmap, stream.get(), false, 0));
    EXPECT_TRUE(dialogs.error.empty());
    EXPECT_FALSE(exportTo(bitmap, stream.get(), true, 0));
    EXPECT_EQ(dialogs.error, u"Disk full");
    handler.writeSucceeds = true;
}

// The save selector offers the writable types from the one chosen last
// time; the open selector every type, all of them selected, with a preview.
TEST(ImageImportTest, SelectorsOfferTheTypesAndRememberTheSavedOne)
{
    handlers();
    ScriptedSelectorPlatform platform;
    FileSelectorPlatform::install(&platform);
    CmArray writable;
    listImportTypes(writable, true);
    std::int32_t optionsIndex = -1;
    for (std::int32_t i = 0; i < writable.count(); ++i)
        if (static_cast<FFileType*>(writable.at(i))->isEqual(optionsType()))
            optionsIndex = i;
    ASSERT_GE(optionsIndex, 0);

    platform.choose = u"C:\\pictures\\a.opim";
    SharedRef<FNPath> saved(chooseImageToSave(u"Save Picture", nullptr, nullptr));
    ASSERT_NE(saved.get(), nullptr);
    EXPECT_EQ(platform.offered.size(), static_cast<std::size_t>(writable.count()));
    platform.choose.clear();
    EXPECT_EQ(chooseImageToSave(u"Save Picture", nullptr, nullptr), nullptr);
    EXPECT_EQ(platform.startIndex, optionsIndex);

    FakeDialogs dialogs;
    DialogsInstalled installed(&dialogs);
    platform.choose = u"C:\\pictures\\b.bmp";
    SharedRef<FNPath> opened(chooseImageToOpen(u"Open Picture", true));
    ASSERT_NE(opened.get(), nullptr);
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_NE(platform.accessory, nullptr);
    CmArray all;
    listImportTypes(all, false);
    EXPECT_EQ(platform.offered.size(), static_cast<std::size_t>(all.count()));
    EXPECT_EQ(platform.startIndex, all.count());
    SharedRef<FNPath> plain(chooseImageToOpen(u"Open Picture", false));
    EXPECT_EQ(dialogs.previews, 1);
    FileSelectorPlatform::install(nullptr);
}

// Paths to image files convert to bitmaps; other paths and other classes
// do not.
TEST(ImageImportTest, PathsConvertToBitmaps)
{
    handlers();
    TempFolder folder;
    folder.write("small.bmp", asText(smallBitmapFile()));
    SharedRef<FNPath> image(new FNPath(ConstString(folder.windows("small.bmp").c_str()), FPath::kFile));
    SharedRef<FNPath> layered(new FNPath(ConstString(u"C:\\a.psd"), FPath::kFile));
    SharedRef<PPathToUDIBitmapFilter> filter(new PPathToUDIBitmapFilter);
    EXPECT_EQ(filter->canConvert(image.get(), "UBitmap"), IConverter::kCanConvert);
    EXPECT_EQ(filter->canConvert(image.get(), "UDIBitmap"), IConverter::kCanConvert);
    EXPECT_EQ(filter->canConvert(image.get(), "CmString"), IConverter::kCannotConvert);
    EXPECT_EQ(filter->canConvert(layered.get(), "UBitmap"), IConverter::kCannotConvert);
    EXPECT_EQ(filter->convert(image.get(), "CmString"), nullptr);
    FUnknown* made = filter->convert(image.get(), "UBitmap");
    ASSERT_NE(made, nullptr);
    auto* bitmap = dynamic_cast<UDIBitmap*>(unknownToCmObject(made));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->hasPixels());
    made->release();
}

// A data resource of the program reads as an image by its content; a
// missing one gives an empty bitmap.
TEST(ImageImportTest, ReadsDataResources)
{
    const std::vector<std::uint8_t> bytes = smallBitmapFile();
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, MAKEINTRESOURCEW(4711), bytes.data(),
                                        static_cast<DWORD>(bytes.size())));
    SharedRef<UDIBitmap> bitmap(importBitmap(4711, nullptr, 24));
    ASSERT_TRUE(bitmap->hasPixels());
    EXPECT_EQ(bitmap->getRow(0)[2], 3);
    EXPECT_EQ(bitmap->getConstantAlpha(), 255);
    win32::unregisterResource(nullptr, RT_RCDATA, MAKEINTRESOURCEW(4711));
    SharedRef<UDIBitmap> missing(importBitmap(4711, nullptr, 24));
    EXPECT_FALSE(missing->hasPixels());
}
