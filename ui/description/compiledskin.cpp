/*
 * Stores parsed skins in cache files and reads them back. saveCompiledSkin() finds the path and
 * has saveFileSafely() call write(); loadCompiledSkin() compares file times, opens the cache and
 * hands it to read(), which checks magic, version and language, then takes the header, then the
 * rest. Both directions get the path from cacheFileFor() and the language from currentLanguage(),
 * and read() must take the fields in the order write() puts them.
 */
#include "ui/description/compiledskin.h"

#include "base/cmtime.h"
#include "base/fstreamer.h"
#include "base/fstring.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/safesave.h"
#include "files/translator.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/graphics/uscheme.h"

#include <cstring>
#include <memory>

namespace
{
constexpr char16_t kCacheFolder[] = u"Compiled Skins";
// The element kind of the header's includes.
constexpr std::int32_t kIncludeKind = 5;
// Language codes are a few letters; a longer text is damage.
constexpr std::int32_t kMaxLanguageLength = 16;

const char* currentLanguage()
{
    Translator* translator = Translator::instance();
    const char* code = translator ? translator->uiLanguageCode() : nullptr;
    return code ? code : "";
}

// The same name in two folders gets two caches: the folder's text is
// hashed into the name.
std::uint32_t folderHash(const FPath& skinFile)
{
    String folder(skinFile.directory());
    std::uint32_t h = 0;
    // Unsigned arithmetic wraps on overflow. The cast to a signed byte gives non-ASCII bytes the
    // same hash whether char is signed or not. For "ab": 97 + 5000 = 5097, then 98 + 20388 + 5000
    // = 25486.
    for (const char* c = folder.text8(); *c; ++c)
        h = static_cast<std::uint32_t>(static_cast<std::int8_t>(*c)) + h * 4 + 5000;
    return h;
}

bool lastWriteTime(FPath& path, std::uint32_t& seconds)
{
    CmTime modified;
    if (!FNFileSystem::instance()->exists(&path) ||
        !FNFileSystem::instance()->getFileTimes(&path, &modified, nullptr))
        return false;
    seconds = modified.getTotalSeconds();
    return true;
}

bool isXmlFile(const FPath& path)
{
    const String& name = path.name();
    const std::int32_t length = name.length();
    // "skin.xml" has length 8, so the search starts at 4 and must hit there; a bare ".xml" is too
    // short.
    return length > 4 && ConstString(name).findFirst(length - 4, ConstString(u".xml"), -1, true) == length - 4;
}

// No file the header includes (in the skin file's folder) is newer than
// the cache.
bool includesOlderThan(const UIDescription& description, const FPath& skinFile, std::uint32_t cacheTime)
{
    UIElement* header = description.findSection(UIHeaderElement::kType);
    if (!header)
        return true;
    for (std::int32_t i = 0; i < header->countChildren(); ++i)
    {
        UIElement* child = header->childAt(i);
        if (child->getType() != kIncludeKind || child->getName().isEmpty())
            continue;
        String text(skinFile.directory());
        text.append(child->getName());
        FNPath included(text, FPath::kFile);
        std::uint32_t includedTime = 0;
        // An include that is missing or has no readable time is passed over, and an equal time
        // still counts as valid.
        if (lastWriteTime(included, includedTime) && includedTime > cacheTime)
            return false;
    }
    return true;
}
} // namespace

namespace compiledskin
{
FNPath cacheFileFor(const FPath& skinFile, bool create)
{
    String name;
    // A hash of 0x1A2B and the name skin.xml give "00001A2B_skin.xml.compiled".
    name.printf8("%08X_", folderHash(skinFile));
    name.append(skinFile.name());
    name.append8(".compiled");
    return FNPath(name, FNPath::kSettingsFolder, FPath::kFile, kCacheFolder, create);
}

bool write(FStreamer& streamer, UIDescription& description, const char* language)
{
    description.releaseTemporaryBitmaps();
    return streamer.writeInt32(kMagic) && streamer.writeInt32(kVersion) &&
           ConstString(language ? language : "").write(streamer) &&
           uibinaryform::writeDescription(streamer, description);
}

UIDescription* read(FStreamer& streamer, const char* language, bool headerOnly,
                    const std::function<bool(const UIDescription&)>& acceptHeader)
{
    std::uint32_t magic = 0, version = 0;
    if (!streamer.readInt32(magic) || magic != kMagic || !streamer.readInt32(version) || version != kVersion)
        return nullptr;
    FString written;
    if (!written.read(streamer) || written.length() > kMaxLanguageLength || !written.equals8(language ? language : ""))
        return nullptr;
    auto* description = new UIDescription;
    // The callback runs between header and body, so an outdated cache is refused before its body
    // is read.
    bool ok = uibinaryform::readHeaderSection(streamer, *description) &&
              (!acceptHeader || acceptHeader(*description));
    if (ok && !headerOnly)
    {
        ok = uibinaryform::readBodySections(streamer, *description);
        UIElement* scheme = description->findSection(UISchemeElement::kType);
        // Reached with ok set only after the body was read, so a failed body read or a header-only
        // call leaves the schemes as they were. The default scheme is reloaded before the skin's
        // section is loaded.
        if (ok && description->hasSchemeEntries() && scheme)
        {
            if (UScheme* defaultScheme = UScheme::getDefault())
                defaultScheme->reload();
            DescriptionServices::instance().loadScheme(*scheme);
        }
    }
    if (!ok)
    {
        // Drops the creation reference, and with it the partly read description.
        description->release();
        return nullptr;
    }
    return description;
}
} // namespace compiledskin

bool saveCompiledSkin(const FPath& skinFile, UIDescription& description)
{
    const FNPath cache = compiledskin::cacheFileFor(skinFile, true);
    if (!cache.isResolved())
        return false;
    const char* language = currentLanguage();
    return saveFileSafely(cache, [&](FStream* stream)
                          { return stream && compiledskin::write(*stream, description, language); });
}

UIDescription* loadCompiledSkin(const FPath& skinFile, bool headerOnly)
{
    FNPath cache = compiledskin::cacheFileFor(skinFile, false);
    FNPath skin(String(skinFile.directory()).append(skinFile.name()), FPath::kFile);
    std::uint32_t skinTime = 0, cacheTime = 0;
    // The times must be read before they are compared, hence the order of the tests. A cache as
    // old as the skin is accepted: 100 and 100 pass, cache 99 with skin 100 does not.
    if (!cache.isResolved() || !lastWriteTime(skin, skinTime) || !lastWriteTime(cache, cacheTime) ||
        cacheTime < skinTime)
        return nullptr;
    FStream* stream = FNFileSystem::instance()->openStream(&cache, FFileStream::kRead, nullptr);
    if (!stream)
        return nullptr;
    std::function<bool(const UIDescription&)> acceptHeader;
    // Only XML skins get the include check. The lambda captures locals by reference, which holds
    // because read() calls it before returning.
    if (isXmlFile(skinFile))
        acceptHeader = [&](const UIDescription& description)
        { return includesOlderThan(description, skinFile, cacheTime); };
    UIDescription* description = compiledskin::read(*stream, currentLanguage(), headerOnly, acceptHeader);
    // Closed whether or not read() gave a description.
    FNFileSystem::instance()->closeStream(stream);
    return description;
}
