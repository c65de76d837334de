/*
 * Reads and writes images by looking up a handler for a file type in one table shared by the whole
 * program. Imports take the type from the content or the path, fall back to the catch-all handler
 * and hand back a new bitmap even on failure; exports fall back to the BMP handler and answer
 * false on failure. Imports, exports and listings call registerBitmapFileHandler before they
 * consult the table. Both file selectors draw their types from listImportTypes, and the save
 * selector remembers the type used last.
 */
#include "ui/graphics/imageimport.h"

#include "base/cmarray.h"
#include "base/cmcontainer.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/resourcestreamreference.h"
#include "files/ufileselector.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicfilehandler.h"

#include <utility>
#include <vector>

namespace
{
ImageDialogs* installedDialogs = nullptr;

// The type index chosen last in the save selector.
std::int32_t lastSaveType = 0;

// Owns one reference to each type and handler in it. Copying is deleted because two copies would
// release the same references twice.
class HandlerTable
{
public:
    HandlerTable() = default;
    HandlerTable(const HandlerTable&) = delete;
    HandlerTable& operator=(const HandlerTable&) = delete;
    ~HandlerTable()
    {
        for (auto& entry : entries)
        {
            entry.first->release();
            entry.second->release();
        }
    }

    // The types are the table's own objects, so that lists of them stay
    // valid while the table grows.
    std::vector<std::pair<FFileType*, UGraphicFileHandler*>> entries;
};

HandlerTable& table()
{
    // Built on first use, so a handler can register during start-up whatever the order in which
    // static objects are constructed.
    static HandlerTable handlers;
    return handlers;
}

UGraphicFileHandler* handlerFor(const FFileType& type)
{
    // Null when neither the type nor the catch-all type has a handler; both importers answer that
    // with an empty bitmap.
    UGraphicFileHandler* handler = findImportHandler(type);
    return handler ? handler : findImportHandler(getMetaBitmapType());
}

// A new bitmap filled by the handler; an empty one when the handler failed
// half-way, so that no partly read picture is taken for a whole one.
UDIBitmap* readWith(UGraphicFileHandler* handler, FStream* stream, std::int32_t depth)
{
    auto* bitmap = new UDIBitmap;
    // A null handler skips the read. A failed read that left no pixels keeps its bitmap, since it
    // is already empty; one that left some is replaced.
    if (handler && !handler->read(bitmap, stream, depth, 0, nullptr) && bitmap->hasPixels())
    {
        bitmap->release();
        bitmap = new UDIBitmap;
    }
    return bitmap;
}
} // namespace

UDIBitmap* importBitmap(std::int32_t resourceNumber, HMODULE module, std::int32_t depth)
{
    // Numbers outside 0 to 65535 do not fit a resource ID; they leave the stream null and end like
    // a missing or empty resource.
    SharedRef<FMemoryStream> stream(
        resourceNumber >= 0 && resourceNumber <= 0xFFFF
            ? ResourceStreamReference(ResourceStreamReference::kData, resourceNumber, module).openStream()
            : nullptr);
    if (!stream || stream->getSize() == 0)
    {
        auto* empty = new UDIBitmap;
        empty->setConstantAlpha(255);
        return empty;
    }
    UDIBitmap* bitmap = importBitmap(stream.get(), depth);
    bitmap->setConstantAlpha(255);
    return bitmap;
}

bool registerImportHandler(const FFileType& type, UGraphicFileHandler* handler)
{
    if (!handler)
        return false;
    // The first handler of a type stays. The refused one is released here because the caller has
    // given up its reference in either case.
    if (findImportHandler(type))
    {
        handler->release();
        return false;
    }
    table().entries.emplace_back(new FFileType(type), handler);
    return true;
}

UGraphicFileHandler* findImportHandler(const FFileType& type)
{
    for (auto& [key, handler] : table().entries)
        if (key->isEqual(type))
            return handler;
    return nullptr;
}

const FFileType& getMetaBitmapType()
{
    static const FFileType type(u"Meta Bitmap Importer", u"****", u"*", u"*", u"image/***");
    return type;
}

UDIBitmap* importBitmap(FStream* stream, std::int32_t depth)
{
    if (!stream)
        return new UDIBitmap;
    registerBitmapFileHandler();
    const std::int64_t position = stream->tell();
    const FFileType* detected = FFileType::detect(stream);
    // Detection may move the stream, so the position is restored: an image that starts at offset
    // 100 of a larger stream is read from 100 again.
    stream->seek(position, 0);
    stream->setFileType(detected ? *detected : getMetaBitmapType());
    return readWith(handlerFor(stream->getFileType()), stream, depth);
}

UDIBitmap* importBitmap(FNPath* path, std::int32_t depth)
{
    if (!path)
        return new UDIBitmap;
    registerBitmapFileHandler();
    // The handler is looked up before the file is opened, so a file that nothing can read is not
    // opened at all.
    UGraphicFileHandler* handler = handlerFor(path->getFileType());
    if (!handler)
        return new UDIBitmap;
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return new UDIBitmap;
    UDIBitmap* bitmap = readWith(handler, stream, depth);
    fileSystem->closeStream(stream);
    return bitmap;
}

ImageDialogs* ImageDialogs::get()
{
    return installedDialogs;
}

void ImageDialogs::install(ImageDialogs* dialogs)
{
    installedDialogs = dialogs;
}

void listImportTypes(CmContainer& list, bool writableOnly)
{
    registerBitmapFileHandler();
    for (auto& [type, handler] : table().entries)
    {
        // The catch-all type stands for no real file format, so a selector has nothing to offer
        // for it.
        if (type->isEqual(getMetaBitmapType()))
            continue;
        if (writableOnly && !handler->canWrite())
            continue;
        list.add(type);
    }
}

bool canImport(FNPath* path)
{
    if (!path)
        return false;
    registerBitmapFileHandler();
    const FFileType& type = path->getFileType();
    // Refused before the lookup, so registering a handler for this extension would not change the
    // answer. The lookup below leaves out the catch-all handler, so importBitmap may still try a
    // path that is refused here.
    if (type.getExtension().equals8("psd"))
        return false;
    return findImportHandler(type) != nullptr;
}

bool exportTo(UDIBitmap& bitmap, FStream* stream, bool askOptions, std::int32_t options)
{
    if (!stream)
        return false;
    registerBitmapFileHandler();
    UGraphicFileHandler* handler = findImportHandler(stream->getFileType());
    // The fallback changes the format written but not the stream's file type: a stream of an
    // unknown type receives BMP data.
    if (!handler)
        handler = findImportHandler(UBitmapFileHandler::fileType());
    if (!handler)
        return false;
    ImageDialogs* dialogs = ImageDialogs::get();
    // A handler without an options view goes straight to writing, and so does each call when no
    // dialogs are installed.
    if (askOptions && dialogs)
        if (UView* view = handler->getOptionsView(); view && !dialogs->runImageOptions(view))
            return false;
    if (handler->write(&bitmap, stream, options))
        return true;
    // Only callers that asked for options get an alert; the others learn of the failure from the
    // result alone.
    if (askOptions && dialogs)
        if (const char16_t* text = handler->getErrorText(); text && *text)
            dialogs->showExportError(text);
    return false;
}

bool exportTo(UDIBitmap& bitmap, FNPath* path, bool askOptions, std::int32_t options)
{
    if (!path)
        return false;
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openFile(path, FFileStream::kWrite, nullptr);
    if (!stream)
        return false;
    // The stream overload picks the handler by the stream's type, so the path's type must be set
    // before the call.
    stream->setFileType(path->getFileType());
    const bool written = exportTo(bitmap, stream, askOptions, options);
    // The close stands first in the condition so that it runs even after a failed write; a failed
    // close also makes the result false.
    return fileSystem->closeStream(stream) && written;
}

namespace
{
// The types of the list as the selector takes them.
std::vector<const FFileType*> typesOf(const CmContainer& list)
{
    std::vector<const FFileType*> types;
    for (std::int32_t i = 0; i < list.count(); ++i)
        types.push_back(static_cast<const FFileType*>(list.at(i)));
    return types;
}

// The first selected path with a reference for the caller, or null.
FNPath* chosenPath(UFileSelector& selector)
{
    if (selector.run() <= 0)
        return nullptr;
    // The path is borrowed from the selector, which the callers drop when they return, so it needs
    // a reference of its own.
    FNPath* path = selector.getPath(0);
    if (path)
        path->addRef();
    return path;
}
} // namespace

FNPath* chooseImageToSave(const char16_t* title, FNPath* startPath, FObject* parentWindow)
{
    CmArray list;
    listImportTypes(list, true);
    const std::vector<const FFileType*> types = typesOf(list);
    // The list may differ from the one the index was taken from: a remembered index of 3 with
    // three types left (0 to 2) starts again at 0.
    if (lastSaveType >= static_cast<std::int32_t>(types.size()))
        lastSaveType = 0;
    SharedRef<UFileSelector> selector(
        new UFileSelector(UFileSelector::kSaveFile, ConstString(title), types, lastSaveType, startPath));
    selector->setParentWindow(parentWindow);
    FNPath* path = chosenPath(*selector);
    // Remembers the type of the path really chosen, not the one offered at the start; a path of
    // none of the listed types leaves the index as it was.
    if (path)
        for (std::size_t i = 0; i < types.size(); ++i)
            if (types[i]->isEqual(path->getFileType()))
                lastSaveType = static_cast<std::int32_t>(i);
    return path;
}

FNPath* chooseImageToOpen(const char16_t* title, bool withPreview)
{
    CmArray list;
    listImportTypes(list, false);
    const std::vector<const FFileType*> types = typesOf(list);
    // The start index is one past the last type: with three types it is 3, which names no single
    // one of them.
    SharedRef<UFileSelector> selector(new UFileSelector(UFileSelector::kOpenFile, ConstString(title), types,
                                                        static_cast<std::int32_t>(types.size()), nullptr));
    CmObject* preview = nullptr;
    if (withPreview && ImageDialogs::get())
        preview = ImageDialogs::get()->makeImagePreview(200, 150);
    if (preview)
    {
        selector->setAccessoryView(preview);
        selector->setListener(preview);
    }
    FNPath* path = chosenPath(*selector);
    // Gives back the reference that makeImagePreview handed over, once the selector has run.
    if (preview)
        preview->release();
    return path;
}
