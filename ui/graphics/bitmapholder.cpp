/*
 * Keeps one bitmap and gives plug-ins access to its pixels, information and rows. load and
 * createBitmap both finish the new bitmap first and swap it in only when it has pixels, so a
 * failure leaves the held one untouched. The other calls work on whatever is held and cope with
 * there being none.
 */
#include "ui/graphics/bitmapholder.h"

#include "files/fnpath.h"
#include "files/ipath.h"
#include "platform/win32/wintypes.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/udibitmap.h"

namespace
{
FUnknown* createHolder()
{
    // The cast fixes which base supplies the FUnknown pointer that the caller receives.
    return static_cast<IBitmapPixels*>(new BitmapHolder);
}

MetaClass holderRecord(nullptr, createHolder, &BitmapHolder::kClassID);
MetaClass holderRecord2(nullptr, createHolder, &BitmapHolder::kClassID2);
MetaClass holderRecord3(nullptr, createHolder, &BitmapHolder::kClassID3);
} // namespace

BitmapHolder::~BitmapHolder()
{
    if (bitmap)
        bitmap->release();
}

std::int32_t BitmapHolder::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IBitmapPixels::iid)
    {
        addRef();
        *obj = static_cast<IBitmapPixels*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t BitmapHolder::load(FUnknown* provider, std::int32_t depth)
{
    if (!provider)
        return E_INVALIDARG;
    // The provider is asked for its interface rather than taken for one, and
    // told the size of the buffer it writes the path into.
    IPath* source = nullptr;
    if (provider->queryInterface(IPath::iid, reinterpret_cast<void**>(&source)) != S_OK || !source)
        return 1;
    // Zero-filled, so a provider that reports success without writing anything yields an empty
    // path, which is refused below.
    char16_t text[kPathBufferSize] = {};
    const std::int32_t answer = source->getFullPath(text, kPathBufferSize);
    source->release();
    if (answer != 0 || text[0] == 0)
        return 1;
    auto* path = new FNPath(ConstString(text), FPath::kFile);
    UDIBitmap* loaded = importBitmap(path, depth);
    path->release();
    if (!loaded->hasPixels())
    {
        loaded->release();
        return 1;
    }
    if (bitmap)
        bitmap->release();
    bitmap = loaded;
    return 0;
}

std::int32_t BitmapHolder::save()
{
    return E_NOTIMPL;
}

std::int32_t BitmapHolder::getInfo(PixelInfo* info)
{
    if (!info)
        return E_INVALIDARG;
    if (!bitmap)
    {
        *info = PixelInfo();
        return 0;
    }
    (void)bitmap->getInfo(info);
    // Set after the bitmap has filled the record, so that its handle and pixel pointer are the
    // ones the caller sees.
    info->handle = bitmap->getHandle();
    info->pixels = bitmap->getPixels();
    return 0;
}

std::uint8_t* BitmapHolder::getRow(std::int32_t row)
{
    return bitmap ? bitmap->getRow(row) : nullptr;
}

std::int32_t BitmapHolder::queryBitmap(UBitmap** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = bitmap;
    if (!bitmap)
        return 1;
    // The caller gets a reference of its own and must release it; the bitmap then outlives a later
    // load or createBitmap here.
    bitmap->addRef();
    return 0;
}

std::int32_t BitmapHolder::createBitmap(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    // Negative heights are refused, so a top-down bitmap cannot be made this way.
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    auto* created = new UDIBitmap(Point(width, height), depth, nullptr);
    if (!created->hasPixels())
    {
        created->release();
        return 1;
    }
    if (bitmap)
        bitmap->release();
    bitmap = created;
    return 0;
}
