// The scheme's exchange with descriptions and colour themes: taking a
// description's scheme section, applying a colour theme, and writing the
// scheme's entries into a section.

#include "ui/graphics/schemesection.h"
#include "ui/graphics/ufonttable.h"
#include "ui/graphics/uscheme.h"

#include <cstring>
#include <string>
#include <string_view>

namespace
{
// The face names of a list separated by commas, blanks around each trimmed
// and empty ones skipped, handed to visit in turn until it answers true.
template <class Visit> bool eachFace(const char16_t* list, Visit visit)
{
    // A null list counts as one in which no name was accepted.
    if (!list)
        return false;
    std::u16string_view rest(list);
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(u',');
        std::u16string_view name = rest.substr(0, comma);
        // After the last comma-free piece the rest becomes empty, which ends the loop. "Arial,
        // ,Courier New" yields "Arial", then a piece that trims to nothing and is skipped, then
        // "Courier New".
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
        while (!name.empty() && name.front() == u' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == u' ')
            name.remove_suffix(1);
        // The name is copied into a string because the view into the list is not null-terminated,
        // while the visitors pass c_str() on.
        if (!name.empty() && visit(std::u16string(name)))
            return true;
    }
    return false;
}

// A font of the entry's face list: the first portable face name, else the
// first face of the font table; false when no face is known.
bool fontOfEntry(const SchemeSection::Entry& entry, UFont& out)
{
    // Must run after the face is chosen, since both passes assign out as a whole and would wipe
    // settings made earlier.
    const auto withEntry = [&entry](UFont& font)
    {
        font.setSize(entry.size);
        font.setStyle(entry.style);
        font.setMode(entry.mode);
        font.setColor(entry.color);
    };
    // This pass goes through the entire list before the font table is asked. With a table-only
    // face first and a portable one second, the portable one wins.
    if (eachFace(entry.face,
                 [&](const std::u16string& name)
                 {
                     const std::int32_t index = fontFaceIndex(name.c_str());
                     if (index < 0)
                         return false;
                     // Starts from a fresh font so that nothing the caller left in out carries
                     // over.
                     out = UFont();
                     out.setFace(index);
                     withEntry(out);
                     return true;
                 }))
        return true;
    return eachFace(entry.face,
                    [&](const std::u16string& name)
                    {
                        const UFontDesc* found = UFontTable::instance().findFont(name.c_str());
                        if (!found)
                            return false;
                        // Takes over the table's font, then replaces its size, style, mode and
                        // colour with the entry's.
                        out = *found;
                        withEntry(out);
                        return true;
                    });
}
} // namespace

void UScheme::loadFromDescription(const SchemeSection& section)
{
    // Set before any entry is read, so even an empty section exempts the scheme from
    // systemColorsChanged.
    loaded = true;
    SchemeSection::Entry entry;
    for (std::int32_t i = 0; i < section.count(); ++i)
    {
        // An entry the section does not deliver, or one without a name, is skipped and the rest
        // still count.
        if (!section.entryAt(i, entry) || !entry.name)
            continue;
        switch (entry.kind)
        {
        case SchemeSection::Kind::kColor:
        {
            const std::int32_t index = schemeColorIndex(entry.name);
            // Entries apply in order, so of two colours with the same name the later one stands.
            if (index >= 0)
                setColor(index, entry.color);
            else
                setNamedColor(entry.name, entry.color);
            break;
        }
        case SchemeSection::Kind::kSize:
        {
            const std::int32_t index = schemeMetricIndex(entry.name);
            if (index >= 0)
                setMetric(index, entry.value);
            break;
        }
        case SchemeSection::Kind::kFont:
        {
            const std::int32_t index = schemeFontIndex(entry.name);
            UFont font;
            // The name is tested first, which spares the face search for unknown fonts. If no face
            // is known, the scheme keeps the font it had.
            if (index >= 0 && fontOfEntry(entry, font))
                setFont(index, font);
            break;
        }
        case SchemeSection::Kind::kOther:
            break;
        }
    }
}

void UScheme::applyColorTheme(std::span<const ColorThemeItem> items)
{
    static constexpr std::string_view kPrefix = "scheme.";
    loaded = true;
    for (const ColorThemeItem& item : items)
    {
        // strncmp stops at the end of a shorter name, so the pointer is advanced past the prefix
        // below only when all seven characters are there. "scheme.focus" leaves "focus", which is
        // entry 24.
        if (!item.name || std::strncmp(item.name, kPrefix.data(), kPrefix.size()) != 0)
            continue;
        const std::int32_t index = schemeColorIndex(item.name + kPrefix.size());
        // Unlike loadFromDescription, a name that is no scheme colour does not become a named
        // colour.
        if (index >= 0)
            setColor(index, item.color);
    }
}

void UScheme::storeColors(SchemeSection& section, bool clear) const
{
    if (clear)
        section.removeAll(SchemeSection::Kind::kColor);
    // Reads the brushes directly instead of the virtual getColor, so a substitution such as
    // USystemScheme's does not end up in the section. The names come from the table that
    // loadFromDescription searches, so the entries can be read back. Named colours are not
    // written.
    for (std::int32_t i = 0; i < kColorCount; ++i)
        section.addColor(schemeColorName(i), brushes[i].getColor());
}

void UScheme::storeMetrics(SchemeSection& section, bool clear) const
{
    if (clear)
        section.removeAll(SchemeSection::Kind::kSize);
    for (std::int32_t i = 0; i < kMetricCount; ++i)
        section.addSize(schemeMetricName(i), metrics[i]);
}

void UScheme::storeFonts(SchemeSection& section, bool clear) const
{
    if (clear)
        section.removeAll(SchemeSection::Kind::kFont);
    // Takes the stored fonts, so for a USystemScheme "data" is written as its own font and not as
    // "message".
    for (std::int32_t i = 0; i < kFontCount; ++i)
        section.addFont(schemeFontName(i), fonts[i]);
}
