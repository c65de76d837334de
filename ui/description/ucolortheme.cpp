/*
 * Moves colour themes between items in memory, attribute sets, and either the defaults or an XML
 * file. Both destinations go through storeAttributes and restoreAttributes, so they share one
 * layout. readFile fills a separate attribute set, checks it as a whole and only then merges it
 * into the theme, whereas restoreState merges without that check. Merging updates or adds items
 * and removes none. The theme holds one reference to each item and hands out borrowed pointers.
 */
#include "ui/description/ucolortheme.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/safesave.h"
#include "ui/graphics/uscheme.h"

#include <cmath>
#include <cstring>

MetaClass UColorThemeItem::metaClassRecord("UColorThemeItem", createObject<UColorThemeItem>, nullptr,
                                           &CmObject::metaClassRecord);
MetaClass UColorTheme::metaClassRecord("UColorTheme", createObject<UColorTheme>, nullptr,
                                       &CmObject::metaClassRecord);

namespace
{
constexpr char kItems[] = "Items";
constexpr char kSchemePrefix[] = "scheme.";
constexpr char kFileRoot[] = "ColorTheme";
// Theme files hold a few dozen colours; anything far larger is not one.
constexpr std::int64_t kLargestThemeFile = 1024 * 1024;

String groupOf(const String& themeName)
{
    String group;
    group.assign8("UColorTheme\\");
    // The conversion to UTF-8 (code page 65001) changes the string it is called on, so it works on
    // a copy and leaves the theme's name alone.
    String narrow(themeName);
    narrow.toMultiByte(65001);
    group.append8(narrow.text8());
    return group;
}

// Why a theme file's attributes cannot be a theme; empty when they can.
String checkThemeAttributes(FAttributes& attributes)
{
    String reason;
    const std::int32_t count = attributes.countList(kItems);
    attributes.rewindList(kItems);
    // The loop ends at the first fault, so the reason describes the earliest bad item, counted
    // from 1.
    for (std::int32_t i = 0; i < count && reason.isEmpty(); ++i)
    {
        SharedRef<FAttributes> item(attributes.nextSubAttributes(kItems));
        String id;
        double channel = 0.0;
        if (!item.get() || !item->getString("id", id) || id.isEmpty())
            reason.printf8("item %d has no name", i + 1);
        else
        {
            id.toMultiByte(65001);
            const char* name = id.text8();
            // sizeof counts the terminating null, so 1 is taken off: the prefix has 7 characters,
            // and name + 7 is the colour name that follows it.
            if (std::strncmp(name, kSchemePrefix, sizeof kSchemePrefix - 1) == 0 &&
                UScheme::schemeColorIndex(name + sizeof kSchemePrefix - 1) < 0)
                reason.printf8("\"%s\" names no scheme colour", name);
            // A NaN or infinite channel is refused like a missing one. Finite values outside 0 to
            // 1 pass here and are clamped later by floatToColorByte.
            for (const char* key : {"red", "green", "blue"})
                if (reason.isEmpty() && (!item->getDouble(key, channel) || !std::isfinite(channel)))
                    reason.printf8("the colour \"%s\" has no %s channel", name, key);
        }
    }
    attributes.rewindList(kItems);
    return reason;
}
} // namespace

std::uint8_t floatToColorByte(float value)
{
    // The negated test also catches NaN, which fails every comparison and must not reach the
    // integer cast, where its result would be undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    // The cast drops the fraction: 0.5 gives 127.5 and so 127, while 1.0 gives exactly 255.
    return static_cast<std::uint8_t>(value * 255.0);
}

// ---- UColorThemeItem ----

UColorThemeItem::UColorThemeItem(const char* itemId)
{
    id.assign8(itemId ? itemId : "");
}

bool UColorThemeItem::storeAttributes(FAttributes* attributes)
{
    return attributes && attributes->setDouble("red", red) && attributes->setDouble("green", green) &&
           attributes->setDouble("blue", blue);
}

bool UColorThemeItem::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->getFloat("red", red);
    attributes->getFloat("green", green);
    attributes->getFloat("blue", blue);
    return true;
}

RgbColor UColorThemeItem::getColor() const
{
    // The 8-bit value goes into the high byte of each 16-bit channel and the low byte stays 0, so
    // 1.0 becomes 0xFF00, not 0xFFFF.
    return RgbColor(static_cast<std::uint16_t>(floatToColorByte(red) << 8),
                    static_cast<std::uint16_t>(floatToColorByte(green) << 8),
                    static_cast<std::uint16_t>(floatToColorByte(blue) << 8));
}

void UColorThemeItem::setColor(const RgbColor& color)
{
    // Only the high byte counts, so 0xFF00 and 0xFFFF both give 1.0.
    red = static_cast<float>((color.red >> 8) / 255.0);
    green = static_cast<float>((color.green >> 8) / 255.0);
    blue = static_cast<float>((color.blue >> 8) / 255.0);
}

// ---- UColorTheme ----

UColorTheme::UColorTheme(const char* themeName)
{
    name.assign8(themeName ? themeName : "");
}

UColorTheme::UColorTheme(const UColorTheme& other) : CmObject(other), name(other.name)
{
    // Each item is copied rather than shared, so recolouring the copy leaves the other theme as it
    // was.
    for (UColorThemeItem* item : other.items)
        items.push_back(new UColorThemeItem(*item));
}

UColorTheme::~UColorTheme()
{
    for (UColorThemeItem* item : items)
        item->release();
}

UColorThemeItem* UColorTheme::itemAt(std::int32_t index) const
{
    return index >= 0 && index < countItems() ? items[static_cast<std::size_t>(index)] : nullptr;
}

UColorThemeItem* UColorTheme::findItem(const char* id, bool create)
{
    if (!id)
        return nullptr;
    for (UColorThemeItem* item : items)
        if (std::strcmp(item->id.text8(), id) == 0)
            return item;
    if (!create)
        return nullptr;
    // The new item's first reference belongs to the list, so the caller must not release it. The
    // vector holds pointers, so items handed out earlier stay valid when it grows, but a loop over
    // items must not create one.
    items.push_back(new UColorThemeItem(id));
    return items.back();
}

bool UColorTheme::removeItem(UColorThemeItem* item)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (*it == item)
        {
            // The entry leaves the list before its reference is given up, so the list never holds
            // a dead pointer. Afterwards the caller may use the item only through a reference of
            // its own.
            items.erase(it);
            item->release();
            return true;
        }
    return false;
}

bool UColorTheme::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (UColorThemeItem* item : items)
    {
        auto* set = new FAttributes;
        set->setString("id", item->id, true);
        item->storeAttributes(set);
        attributes->appendSubAttributes(kItems, set);
    }
    return true;
}

bool UColorTheme::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    const std::int32_t count = attributes->countList(kItems);
    attributes->rewindList(kItems);
    for (std::int32_t i = 0; i < count; ++i)
    {
        SharedRef<FAttributes> set(attributes->nextSubAttributes(kItems));
        String id;
        // An item without a name is skipped and the rest are still restored.
        if (!set.get() || !set->getString("id", id) || id.isEmpty())
            continue;
        id.toMultiByte(65001);
        // With create set and a non-null id, findItem never answers null. An id that occurs twice
        // reaches the same item both times, so the later channels win; a channel missing for a new
        // item stays 0.
        findItem(id.text8(), true)->restoreAttributes(set);
    }
    attributes->rewindList(kItems);
    return true;
}

String UColorTheme::presetListName() const
{
    // A theme named "Dark" gives "DarkColorTheme".
    String list(name);
    list.toMultiByte(65001);
    list.append8("ColorTheme");
    return list;
}

void UColorTheme::storeState()
{
    auto* state = new FAttributes;
    storeAttributes(state);
    // The group depends on the name alone, so two themes of the same name share one saved state.
    String group = groupOf(name);
    FDefaultPool::instance().setObject(group.text8(), "State", state, 0);
}

void UColorTheme::restoreState()
{
    String group = groupOf(name);
    FDefaultPool& pool = FDefaultPool::instance();
    // The guard lives to the end of the function, so the pool stays locked while the state found
    // in it is read. Without a saved state the theme keeps its items.
    const auto guard = pool.lock();
    if (CmObject* state = pool.getObjectOfClass(group.text8(), "State", "FAttributes", 0))
        restoreAttributes(static_cast<FAttributes*>(state));
}

bool UColorTheme::writeFile(const char16_t* path) const
{
    if (!path)
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    // storeAttributes is not const in its declaration but only reads the items, so casting const
    // away changes nothing in the theme.
    const_cast<UColorTheme*>(this)->storeAttributes(set);
    return saveFileSafely(FNPath(String(path), FPath::kFile),
                          [&set](FStream* stream)
                          {
                              FXmlAttrArchive archive(stream, FXmlAttrArchive::kWriting);
                              // The root name must be the one readFile asks for, hence the shared
                              // constant.
                              return archive.writeDocument(kFileRoot, set);
                          });
}

bool UColorTheme::readFile(const char16_t* path, String& error)
{
    error.assign8("");
    if (!path)
    {
        error.assign8("no theme file given");
        return false;
    }
    FNPath file(String(path), FPath::kFile);
    FNFileSystem* files = FNFileSystem::instance();
    const std::int64_t size = files->getFileSize(&file);
    // The size is tested before the file is opened, so an oversized one is never parsed. Exactly
    // 1048576 bytes still passes.
    if (size <= 0 || size > kLargestThemeFile)
    {
        error.assign8(size <= 0 ? "the theme file is missing or empty" : "the file is too large for a theme");
        return false;
    }
    FStream* stream = files->openStream(&file, FFileStream::kRead, nullptr);
    if (!stream)
    {
        error.assign8("the theme file cannot be opened");
        return false;
    }
    SharedRef<FAttributes> set(new FAttributes);
    // The inner block ends the archive's life before the stream it works on is closed; read
    // carries the result out of it.
    bool read = false;
    {
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
        read = archive.readObject(kFileRoot, set);
    }
    files->closeStream(stream);
    if (!read)
    {
        error.assign8("the theme file is damaged or cut short");
        return false;
    }
    // Everything up to here has touched only the separate set, so each refusal can return without
    // undoing anything.
    String reason = checkThemeAttributes(*set);
    if (!reason.isEmpty())
    {
        error.assign8("the theme file is refused: ");
        reason.toMultiByte(65001);
        error.append8(reason.text8());
        return false;
    }
    restoreAttributes(set);
    return true;
}
