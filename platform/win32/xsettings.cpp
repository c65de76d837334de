/*
 * Turns a binary settings blob into a sorted map, compares two such maps, and broadcasts the
 * differences as window messages. A caller parses each new blob, passes the previous and the new
 * map to the comparison, and hands the resulting list to the announcer. The functions share no
 * state, so the caller keeps the map to compare with next. Parsing rests on a bounds-checked
 * cursor whose failure sticks, which lets it read several fields before testing for an error once.
 */
#include "platform/win32/xsettings.h"

#include "platform/win32/user32message.h"
#include "platform/win32/utf16.h"

#include <cstring>

namespace win32
{

namespace
{

// Reads a blob front to back; once anything runs past its end, every
// further read fails.
class BlobReader
{
public:
    explicit BlobReader(std::span<const std::uint8_t> blob) : blob(blob) {}

    void setMostSignificantFirst(bool value) { mostSignificantFirst = value; }
    [[nodiscard]] bool ok() const { return fine; }

    // Returns a pointer into the blob itself, not a copy, so it is good only while the blob's
    // bytes live. `at` never passes the size, so the subtraction cannot wrap, whereas `at + count`
    // could with a huge count.
    const std::uint8_t* take(std::size_t count)
    {
        if (!fine || blob.size() - at < count)
        {
            fine = false;
            return nullptr;
        }
        const std::uint8_t* taken = blob.data() + at;
        at += count;
        return taken;
    }
    // Skips the padding that brings `length` to a multiple of four.
    void pad(std::size_t length) { take((4 - length % 4) % 4); }
    std::uint8_t card8()
    {
        const std::uint8_t* p = take(1);
        return p ? *p : 0;
    }
    std::uint16_t card16()
    {
        const std::uint8_t* p = take(2);
        if (!p)
            return 0;
        // The bytes 01 02 give 258 with the most significant first, 513 otherwise.
        return static_cast<std::uint16_t>(mostSignificantFirst ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    }
    std::uint32_t card32()
    {
        const std::uint8_t* p = take(4);
        if (!p)
            return 0;
        std::uint32_t value = 0;
        // The cast comes before the shift because a byte of 128 or more shifted by 24 would not
        // fit in an int.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(p[i]) << (mostSignificantFirst ? 8 * (3 - i) : 8 * i);
        return value;
    }

private:
    std::span<const std::uint8_t> blob;
    std::size_t at = 0;
    bool mostSignificantFirst = false;
    bool fine = true;
};

// X's byte orders (LSBFirst, MSBFirst), as the blob's first byte names them.
constexpr std::uint8_t leastSignificantFirst = 0;
constexpr std::uint8_t mostSignificantFirst = 1;

// The type is tested before the name, so a colour-typed setting counts as Colors even under an
// Xft/ name.
XSettingKind kindOf(const std::string& name, const XSettingValue& value)
{
    if (value.type == XSettingValue::Type::Color || name == "Net/ThemeName" || name == "Gtk/ColorScheme")
        return XSettingKind::Colors;
    if (name == "Gtk/FontName" || name.rfind("Xft/", 0) == 0)
        return XSettingKind::Fonts;
    return XSettingKind::Other;
}

} // namespace

std::optional<XSettings> parseXSettings(std::span<const std::uint8_t> blob)
{
    BlobReader reader(blob);
    const std::uint8_t order = reader.card8();
    if (order != leastSignificantFirst && order != mostSignificantFirst)
        return std::nullopt;
    // Must come before the first card16 or card32; the order byte itself reads the same either
    // way.
    reader.setMostSignificantFirst(order == mostSignificantFirst);
    reader.take(3);
    reader.card32(); // the serial of the blob
    const std::uint32_t count = reader.card32();
    XSettings settings;
    // Each setting takes at least twelve bytes, so a count larger than the
    // blob runs out of bytes and fails.
    for (std::uint32_t i = 0; i < count && reader.ok(); ++i)
    {
        // A fresh value for each setting leaves the fields its type does not use at their
        // defaults, so comparing whole values later sees only real differences.
        XSettingValue value;
        const std::uint8_t type = reader.card8();
        reader.take(1);
        const std::uint16_t nameLength = reader.card16();
        const std::uint8_t* name = reader.take(nameLength);
        // A name of 5 bytes is followed by 3 of padding, one of 8 by none.
        reader.pad(nameLength);
        reader.card32(); // the serial of the setting's last change
        switch (type)
        {
        case static_cast<std::uint8_t>(XSettingValue::Type::Integer):
            value.type = XSettingValue::Type::Integer;
            value.integer = static_cast<std::int32_t>(reader.card32());
            break;
        case static_cast<std::uint8_t>(XSettingValue::Type::Text):
        {
            value.type = XSettingValue::Type::Text;
            const std::uint32_t length = reader.card32();
            if (const std::uint8_t* text = reader.take(length))
                value.text.assign(reinterpret_cast<const char*>(text), length);
            reader.pad(length);
            break;
        }
        case static_cast<std::uint8_t>(XSettingValue::Type::Color):
            // Stored red, blue, green, alpha.
            value.type = XSettingValue::Type::Color;
            value.color[0] = reader.card16();
            value.color[2] = reader.card16();
            value.color[1] = reader.card16();
            value.color[3] = reader.card16();
            break;
        default:
            return std::nullopt;
        }
        // Has to precede the emplace: after a failed read `name` may be null.
        if (!reader.ok())
            return std::nullopt;
        settings.emplace(std::string(reinterpret_cast<const char*>(name), nameLength), std::move(value));
    }
    // Catches a blob cut off in its header, where the count reads as 0 and the loop never runs;
    // without this it would pass for an empty set of settings.
    if (!reader.ok())
        return std::nullopt;
    return settings;
}

// Walks both maps in step, relying on their common key order. With A and C before, B and C after,
// it reports A as removed, B as added, and C only if its value differs.
std::vector<XSettingChange> changedXSettings(const XSettings& before, const XSettings& after)
{
    std::vector<XSettingChange> changes;
    auto old = before.begin();
    auto now = after.begin();
    while (old != before.end() || now != after.end())
    {
        if (now == after.end() || (old != before.end() && old->first < now->first))
        {
            // A removed setting has no new value, so its kind comes from the old one.
            changes.push_back({old->first, kindOf(old->first, old->second)}); // removed
            ++old;
        }
        else if (old == before.end() || now->first < old->first)
        {
            changes.push_back({now->first, kindOf(now->first, now->second)}); // added
            ++now;
        }
        else
        {
            if (!(old->second == now->second))
                changes.push_back({now->first, kindOf(now->first, now->second)});
            ++old;
            ++now;
        }
    }
    return changes;
}

void announceXSettingChanges(const std::vector<XSettingChange>& changes)
{
    bool colors = false, fonts = false;
    for (const XSettingChange& change : changes)
    {
        colors = colors || change.kind == XSettingKind::Colors;
        fonts = fonts || change.kind == XSettingKind::Fonts;
    }
    if (colors)
        SendMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    if (fonts)
        SendMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    for (const XSettingChange& change : changes)
    {
        if (change.kind == XSettingKind::Fonts)
            continue;
        // The string lives until the end of this pass, which is enough because SendMessageW
        // returns only after the windows have handled the message.
        const std::u16string name = utf8ToUtf16(change.name);
        SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

} // namespace win32
