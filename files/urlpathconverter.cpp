#include "files/urlpathconverter.h"

#include "base/converter.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/furl.h"
#include "files/ipath.h"

#include <cstring>

namespace
{

// The object as a URL, borrowed; null for anything else. URLs are paths
// too, so this is asked before the native path interface.
FUrl* urlOf(FUnknown* object)
{
    CmObject* behind = object ? unknownToCmObject(object) : nullptr;
    return behind && behind->isTypeOf("FUrl", true) ? static_cast<FUrl*>(behind) : nullptr;
}

bool isFileUrl(const FUrl* url)
{
    return url && url->getProtocol().equals8("file");
}

// The native path interface of an object that is no URL, with a reference
// for the caller; null when it has none.
IPath* nativePathOf(FUnknown* object)
{
    if (!object || urlOf(object))
        return nullptr;
    void* face = nullptr;
    if (object->queryInterface(IPath::iid, &face) != 0)
        return nullptr;
    return static_cast<IPath*>(face);
}

bool isOneOf(const char* className, std::initializer_list<const char*> names)
{
    if (!className)
        return false;
    for (const char* name : names)
        if (std::strcmp(className, name) == 0)
            return true;
    return false;
}

} // namespace

std::int32_t UrlPathConverter::canConvert(FUnknown* object, const char* className)
{
    if (isOneOf(className, {"FNPath", "FPath", "CmObject"}) && isFileUrl(urlOf(object)))
        return kCanConvert;
    if (isOneOf(className, {"FUrl", "FPath", "CmObject"}))
        if (IPath* native = nativePathOf(object))
        {
            native->release();
            return kCanConvert;
        }
    return kCannotConvert;
}

FUnknown* UrlPathConverter::convert(FUnknown* object, const char* className)
{
    if (canConvert(object, className) != kCanConvert)
        return nullptr;
    if (FUrl* url = urlOf(object))
        return toNativePath(url);
    IPath* native = nativePathOf(object);
    // Room for any full text a native path holds.
    constexpr std::int32_t kTextSize = 4096;
    char16_t text[kTextSize];
    const bool written = native->getFullPath(text, kTextSize) == 0;
    native->release();
    if (!written)
        return nullptr;
    String file(ConstString{text});
    file.replaceChar16(u'\\', u'/');
    auto* result = new FUrl("file", nullptr, 0, nullptr, nullptr, nullptr);
    result->lookupDefaultPort();
    result->setFile(file, false);
    return result;
}

void registerUrlPathConverter()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Converter::instance().addConverter(new UrlPathConverter);
}
