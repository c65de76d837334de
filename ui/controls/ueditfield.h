#pragma once

// UEditField: the single-line edit field a text edit opens over its value
// area while the user edits. It keeps the text, the caret and the
// selection, takes typed characters and the editing keys, keeps the caret
// in view by scrolling the text sideways, and draws itself into its
// control's content. The platform offers no native field on this host, so
// the field is drawn like every other view content.
//
// Keys: characters insert (replacing the selection); Backspace and Delete
// remove the selection or one character; Left, Right, Home and End move
// the caret, with Shift extending the selection; Control+A selects all.
// A maximum length (0: none) refuses what would make the text longer;
// shorter texts than the limit are never cut.
//
// Positions are UTF-16 units and never split a surrogate pair; every
// position handed in is clamped to the text.
//
// Threads: main thread only.

#include "base/rect.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ufont.h"

#include <cstdint>
#include <string>

class UDrawDevice;
struct UKeyCode;

class UEditField
{
public:
    enum class KeyResult
    {
        NotHandled,
        Handled,
        // The key changed the text.
        Changed,
    };

    // rect: where the field lies in its control's content coordinates.
    UEditField(const Rect& rect, const UFont& font, const UBrush& background, const char16_t* text);

    void setText(const char16_t* text);
    const std::u16string& getText() const { return text; }
    // Start and end in any order; the caret goes to end.
    void select(std::int32_t start, std::int32_t end);
    void selectAll() { select(0, length()); }
    std::int32_t getSelectionStart() const;
    std::int32_t getSelectionEnd() const;
    std::int32_t getCaret() const { return caret; }
    bool hasSelection() const { return anchor != caret; }
    // 0: no limit.
    void setMaxLength(std::int32_t limit);
    std::int32_t getMaxLength() const { return maxLength; }

    [[nodiscard]] KeyResult handleKey(const UKeyCode& key);
    // Puts the caret at the character boundary nearest to x (content
    // coordinates of the control), extending the selection when asked.
    void placeCaret(std::int32_t x, bool extend);

    const Rect& getRect() const { return rect; }
    void draw(UDrawDevice& device);

private:
    std::int32_t length() const { return static_cast<std::int32_t>(text.size()); }
    std::int32_t clampPosition(std::int32_t position) const;
    std::int32_t previousPosition(std::int32_t position) const;
    std::int32_t nextPosition(std::int32_t position) const;
    // The text's width up to the position.
    std::int32_t widthTo(std::int32_t position) const;
    void moveCaret(std::int32_t position, bool extend);
    void deleteSelection();
    bool insert(char16_t c);
    void scrollToCaret();

    Rect rect;
    UFont font;
    UBrush background;
    std::u16string text;
    std::int32_t caret = 0;
    // The other end of the selection; equal to caret without one.
    std::int32_t anchor = 0;
    std::int32_t maxLength = 0;
    // How far the text is scrolled left, in pixels.
    std::int32_t scroll = 0;
};
