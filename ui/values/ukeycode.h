#pragma once

// UKeyCode: one key stroke as the framework knows it, in four bytes: the
// character typed (0 for keys without one), the key in the framework's own
// numbering and the modifier keys held. Views receive key events as key
// codes, menus show them as shortcut texts, key commands store them and look
// them up, and descriptions and key command files give them as text.
//
// Key numbering: 0 none; 1 to 67 the named keys (keyName); 0x80 to 0x89 the
// digits "0" to "9" and 0x91 to 0xAA the letters "A" to "Z" (the upper-case
// character plus 0x50).
//
// Normal form: the character upper-cased; a digit or letter character moved
// into the key; no character beside a key; Shift dropped from a character
// that has no lower-case form (the character already implies it).
// Comparisons work on normalised copies.
//
// Text form: the modifier names in the order Ctrl, Meta, Alt, Shift, then the
// key's name or character, joined by "+" ("Ctrl+Shift+Left Arrow"). With
// `translated` the names are the language's, taken once at start-up by the
// start-up procedure "UKeyCode"; before it ran they are the English ones.
//
// Thread contract: a plain value, used on any thread. The translated names
// are written once on the main thread at start-up and only read afterwards.

#include <cstdint>

class String;

struct UKeyCode
{
    // Keys of the framework's numbering.
    static constexpr std::uint8_t kBackspace = 1;
    static constexpr std::uint8_t kTab = 2;
    static constexpr std::uint8_t kClear = 3;
    static constexpr std::uint8_t kReturn = 4;
    static constexpr std::uint8_t kPause = 5;
    static constexpr std::uint8_t kEscape = 6;
    static constexpr std::uint8_t kSpace = 7;
    static constexpr std::uint8_t kNext = 8;
    static constexpr std::uint8_t kEnd = 9;
    static constexpr std::uint8_t kHome = 10;
    static constexpr std::uint8_t kLeft = 11;
    static constexpr std::uint8_t kUp = 12;
    static constexpr std::uint8_t kRight = 13;
    static constexpr std::uint8_t kDown = 14;
    static constexpr std::uint8_t kPageUp = 15;
    static constexpr std::uint8_t kPageDown = 16;
    static constexpr std::uint8_t kEnter = 19;
    static constexpr std::uint8_t kInsert = 21;
    static constexpr std::uint8_t kDelete = 22;
    static constexpr std::uint8_t kHelp = 23;
    static constexpr std::uint8_t kF1 = 40;
    static constexpr std::uint8_t kF12 = 51;
    static constexpr std::uint8_t kShiftKey = 54;
    static constexpr std::uint8_t kCtrlKey = 55;
    static constexpr std::uint8_t kAltKey = 56;
    static constexpr std::uint8_t kF15 = 67;
    // The last named key.
    static constexpr std::uint8_t kNamedKeyCount = 67;
    // Digits and letters: the upper-case character plus this.
    static constexpr std::uint8_t kCharacterKeyOffset = 0x50;
    static constexpr std::uint8_t kFirstCharacterKey = 0x80;

    // Modifier bits.
    static constexpr std::uint8_t kShift = 0x01;
    static constexpr std::uint8_t kAlt = 0x02;
    static constexpr std::uint8_t kControl = 0x04;
    static constexpr std::uint8_t kMeta = 0x08;

    char16_t character = 0;
    std::uint8_t virtualKey = 0;
    std::uint8_t modifiers = 0;

    UKeyCode() = default;
    UKeyCode(char16_t character, std::uint8_t key, std::uint8_t modifiers)
        : character(character), virtualKey(key), modifiers(modifiers)
    {
    }

    void assign(const UKeyCode& other) { *this = other; }

    // Modifiers in bits 24-31, the key in bits 16-23, the character in 0-15.
    [[nodiscard]] std::uint32_t toInt() const;
    void fromInt(std::uint32_t packed);

    void normalize();
    // Compare the normal forms of both; the values themselves stay.
    [[nodiscard]] bool equals(const UKeyCode& other) const;
    [[nodiscard]] bool notEquals(const UKeyCode& other) const { return !equals(other); }

    // Writes the text form into text (emptied first). Without a key and
    // without a character the text is empty, unless only the modifiers are
    // asked for.
    void toString(String& text, bool translated = false, bool onlyModifiers = false) const;
    // Reads a text form. Text naming no key gives its first character (and
    // key 0 unless it is a digit or letter); the empty text gives all zero.
    void parse(const char16_t* text, bool translated = false);

    // The English name of a named key (1 to 67); null for any other key.
    [[nodiscard]] static const char16_t* keyName(std::uint8_t key);
    // The name of one modifier bit (English or translated); null for other
    // values.
    [[nodiscard]] static const char16_t* modifierName(std::uint8_t bit, bool translated = false);
    // Takes the translated names from the global translator (the start-up
    // procedure "UKeyCode" calls it; the translator must be loaded).
    static void loadTranslatedNames();
};
