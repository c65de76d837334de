/*
 * Converts key strokes between three forms: the struct's fields, a packed integer and a text.
 * Comparing and writing text both work on a normalised copy, so a letter held as a character and
 * the same letter held as a key give the same result. Writing and parsing share the name tables
 * through nameOfKey and modifierName, which is what lets parse read back what toString wrote. Both
 * choose the translated tables once loadTranslatedNames has filled them and the English ones
 * before that.
 */
#include "ui/values/ukeycode.h"

#include "base/fstring.h"
#include "base/onetimeprocedure.h"
#include "base/textfunctions.h"
#include "files/translator.h"

#include <array>
#include <cstring>
#include <string_view>

namespace
{
// The entry at index i names key i + 1, so the order is tied to the key constants: "F1" at index
// 39 is kF1 = 40. Inserting a name in the middle would renumber the keys after it.
constexpr std::array<const char16_t*, UKeyCode::kNamedKeyCount> kKeyNames{
    u"Backspace", u"Tab",    u"Clear",   u"Return",     u"Pause",    u"Esc",          u"Space",
    u"Next",      u"End",    u"Home",    u"Left Arrow", u"Up Arrow", u"Right Arrow",  u"Down Arrow",
    u"PgUp",      u"PgDown", u"Select",  u"Print",      u"Enter",    u"Print Screen", u"Insert",
    u"Del",       u"Help",   u"Pad 0",   u"Pad 1",      u"Pad 2",    u"Pad 3",        u"Pad 4",
    u"Pad 5",     u"Pad 6",  u"Pad 7",   u"Pad 8",      u"Pad 9",    u"Pad *",        u"Pad +",
    u"Separator", u"Pad -",  u"Pad .",   u"Pad /",      u"F1",       u"F2",           u"F3",
    u"F4",        u"F5",     u"F6",      u"F7",         u"F8",       u"F9",           u"F10",
    u"F11",       u"F12",    u"NumLock", u"Scroll",     u"Shift",    u"Ctrl",         u"Alt",
    u"Equals",    u"AppKey", u"Play",    u"Stop",       u"Prev",     u"Next",         u"VolUp",
    u"VolDown",   u"F13",    u"F14",     u"F15"};

// The modifiers in the order of the text form.
constexpr std::array<std::uint8_t, 4> kModifierOrder{UKeyCode::kControl, UKeyCode::kMeta, UKeyCode::kAlt,
                                                     UKeyCode::kShift};
// Runs parallel to kModifierOrder: modifierName finds the bit's index there and uses it here, so
// both must be reordered together.
constexpr std::array<const char16_t*, 4> kModifierNames{u"Ctrl", u"Meta", u"Alt", u"Shift"};
// Further names read for a modifier (the names other systems give the keys).
constexpr struct
{
    std::uint8_t bit;
    const char16_t* name;
} kModifierAlternatives[] = {
    {UKeyCode::kAlt, u"Option"}, {UKeyCode::kControl, u"Command"}, {UKeyCode::kMeta, u"Control"}};

// The translated names; the English ones until the start-up procedure ran.
std::array<String, UKeyCode::kNamedKeyCount> translatedKeyNames;
std::array<String, 4> translatedModifierNames;
bool translatedNamesLoaded = false;

// Knows upper-case letters alone; callers upper-case the character first.
bool isDigitOrLetter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

const char16_t* nameOfKey(std::uint8_t key, bool translated)
{
    if (key < 1 || key > UKeyCode::kNamedKeyCount)
        return nullptr;
    if (translated && translatedNamesLoaded)
        return translatedKeyNames[key - 1].text16();
    return kKeyNames[key - 1];
}

bool contains(std::u16string_view text, const char16_t* name)
{
    // An empty name is refused because find would report it at position 0 of any text, and a blank
    // translation would then set its modifier for every key text.
    return name && *name && text.find(name) != std::u16string_view::npos;
}

// The translation of "<name>[Key]", cut at its first "[Key]".
void translateName(const char16_t* name, String& into)
{
    String source(name);
    source.append16(u"[Key]");
    const std::u16string_view translation(Translator::translate(source.text16()));
    // If the translation carries no "[Key]", find returns npos and substr keeps the whole text.
    into.assign16(translation.data(),
                  static_cast<std::int32_t>(translation.substr(0, translation.find(u"[Key]")).size()));
}

bool loadNamesProcedure()
{
    UKeyCode::loadTranslatedNames();
    return true;
}

OneTimeProcedure loadNames(true, loadNamesProcedure, "UKeyCode", 50);
} // namespace

std::uint32_t UKeyCode::toInt() const
{
    // Ctrl+Shift+A has modifiers 0x05, key 0x91 and no character, which packs to 0x05910000.
    return (static_cast<std::uint32_t>(modifiers) << 24) | (static_cast<std::uint32_t>(virtualKey) << 16) |
           character;
}

void UKeyCode::fromInt(std::uint32_t packed)
{
    modifiers = static_cast<std::uint8_t>(packed >> 24);
    virtualKey = static_cast<std::uint8_t>(packed >> 16);
    character = static_cast<char16_t>(packed & 0xFFFF);
}

void UKeyCode::normalize()
{
    // Taken before the character is upper-cased, for the Shift test at the end. Shift with "?"
    // loses the Shift, as "?" has no other case; Shift with "a" becomes key 0x91 with Shift kept,
    // because a key is then set.
    const char16_t lower = toLower16(character);
    character = toUpper16(character);
    if (virtualKey == 0 && isDigitOrLetter(character))
        virtualKey = static_cast<std::uint8_t>(character + kCharacterKeyOffset);
    if (virtualKey != 0)
        character = 0;
    // A character without a lower-case form (punctuation) is typed with the
    // Shift already; the Shift does not tell it apart.
    if (modifiers == kShift && virtualKey == 0 && character != 0 && lower == character)
        modifiers = 0;
}

bool UKeyCode::equals(const UKeyCode& other) const
{
    UKeyCode a = *this;
    UKeyCode b = other;
    a.normalize();
    b.normalize();
    return a.character == b.character && a.virtualKey == b.virtualKey && a.modifiers == b.modifiers;
}

void UKeyCode::toString(String& text, bool translated, bool onlyModifiers) const
{
    text.assign16(u"");
    UKeyCode key = *this;
    key.normalize();
    bool wroteModifier = false;
    for (std::uint8_t bit : kModifierOrder)
    {
        if (!(key.modifiers & bit))
            continue;
        if (wroteModifier)
            text.appendChar16(u'+');
        text.append16(modifierName(bit, translated));
        wroteModifier = true;
    }
    // Leaves before the joining "+", so the result reads "Ctrl+Shift" without a trailing plus.
    if (onlyModifiers)
        return;
    if (wroteModifier)
        text.appendChar16(u'+');
    // Undoes the offset added by normalize: 0x91 - 0x50 = 0x41, the letter "A". The last branch
    // also discards modifiers already written, since they name no key stroke by themselves.
    if (key.virtualKey >= kFirstCharacterKey)
        text.appendChar16(static_cast<char16_t>(key.virtualKey - kCharacterKeyOffset));
    else if (const char16_t* name = nameOfKey(key.virtualKey, translated))
        text.append16(name);
    else if (key.virtualKey == 0 && key.character != 0)
        text.appendChar16(key.character);
    else
        text.assign16(u"");
}

void UKeyCode::parse(const char16_t* source, bool translated)
{
    *this = UKeyCode();
    if (!source)
        return;
    const std::u16string_view text(source);
    // Each name is searched in the whole text, so the modifiers may stand in any order.
    for (std::size_t i = 0; i < kModifierOrder.size(); ++i)
        if (contains(text, modifierName(kModifierOrder[i], translated)))
            modifiers |= kModifierOrder[i];
    // Alternatives are English, so they are skipped for translated text. "Command" reads as
    // kControl and "Control" as kMeta.
    if (!translated)
        for (const auto& alternative : kModifierAlternatives)
            if (contains(text, alternative.name))
                modifiers |= alternative.bit;

    std::u16string_view keyText = text;
    if (modifiers != 0)
    {
        std::size_t plus = text.rfind(u'+');
        if (plus == std::u16string_view::npos)
            modifiers = 0; // "Shift" alone is the Shift key, not a modifier
        else
        {
            // A "+" at the end is the key itself ("Ctrl++").
            if (plus + 1 == text.size() && plus > 0)
            {
                // In "Ctrl+Pad +" the last plus is at 9 and the one before it at 4, so the key
                // text becomes "Pad +". "Ctrl+" has no earlier plus, leaving an empty key text and
                // just the modifier.
                const std::size_t before = text.rfind(u'+', plus - 1);
                if (before != std::u16string_view::npos)
                    plus = before;
            }
            keyText = text.substr(plus + 1);
        }
    }

    // Full names are tried before single characters, otherwise "F1" would be read as the letter
    // "F". The match is case-sensitive.
    for (std::uint8_t key = 1; key <= kNamedKeyCount; ++key)
        if (keyText == nameOfKey(key, translated))
        {
            virtualKey = key;
            return;
        }
    if (keyText.empty())
        return;
    // The character stays beside the key here: "a" gives character "a" and key 0x91. normalize,
    // and with it equals, clears the character later.
    character = keyText.front();
    const char16_t upper = toUpper16(character);
    if (isDigitOrLetter(upper))
        virtualKey = static_cast<std::uint8_t>(upper + kCharacterKeyOffset);
}

const char16_t* UKeyCode::keyName(std::uint8_t key)
{
    return nameOfKey(key, false);
}

const char16_t* UKeyCode::modifierName(std::uint8_t bit, bool translated)
{
    // Expects exactly one bit; a combination matches no entry and gives null.
    for (std::size_t i = 0; i < kModifierOrder.size(); ++i)
        if (kModifierOrder[i] == bit)
            return translated && translatedNamesLoaded ? translatedModifierNames[i].text16()
                                                       : kModifierNames[i];
    return nullptr;
}

void UKeyCode::loadTranslatedNames()
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        translateName(kKeyNames[i], translatedKeyNames[i]);
    for (std::size_t i = 0; i < kModifierNames.size(); ++i)
        translateName(kModifierNames[i], translatedModifierNames[i]);
    // Set last, so lookups stay with the English names until both tables are filled.
    translatedNamesLoaded = true;
}
