#include "ui/graphics/imageimport.h"

#include "base/fstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicfilehandler.h"

#include <utility>
#include <vector>

namespace
{
class HandlerTable
{
public:
    HandlerTable() = default;
    HandlerTable(const HandlerTable&) = delete;
    HandlerTable& operator=(const HandlerTable&) = delete;
    ~HandlerTable()
    {
        for (auto& entry : entries)
            entry.second->release();
    }

    std::vector<std::pair<FFileType, UGraphicFileHandler*>> entries;
};

HandlerTable& table()
{
    static HandlerTable handlers;
    return handlers;
}

UGraphicFileHandler* handlerFor(const FFileType& type)
{
    UGraphicFileHandler* handler = findImportHandler(type);
    return handler ? handler : findImportHandler(getMetaBitmapType());
}

// A new bitmap filled by the handler; an empty one when the handler failed
// half-way, so that no partly read picture is taken for a whole one.
UDIBitmap* readWith(UGraphicFileHandler* handler, FStream* stream, std::int32_t depth)
{
    auto* bitmap = new UDIBitmap;
    if (handler && !handler->read(bitmap, stream, depth, 0, nullptr) && bitmap->hasPixels())
    {
        bitmap->release();
        bitmap = new UDIBitmap;
    }
    return bitmap;
}
} // namespace

bool registerImportHandler(const FFileType& type, UGraphicFileHandler* handler)
{
    if (!handler)
        return false;
    if (findImportHandler(type))
    {
        handler->release();
        return false;
    }
    table().entries.emplace_back(type, handler);
    return true;
}

UGraphicFileHandler* findImportHandler(const FFileType& type)
{
    for (auto& [key, handler] : table().entries)
        if (key.isEqual(type))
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
    stream->seek(position, 0);
    stream->setFileType(detected ? *detected : getMetaBitmapType());
    return readWith(handlerFor(stream->getFileType()), stream, depth);
}

UDIBitmap* importBitmap(FNPath* path, std::int32_t depth)
{
    if (!path)
        return new UDIBitmap;
    registerBitmapFileHandler();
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
