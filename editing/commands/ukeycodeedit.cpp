/*
 * Turns key presses into a stored key and its displayed text. onKeyDown filters out the keys the
 * dialog needs, stores the rest through setKey and then announces the change, while the focus
 * callbacks only switch the background brush.
 */
#include "editing/commands/ukeycodeedit.h"

#include "base/fstring.h"
#include "ui/graphics/uscheme.h"

namespace
{
// Keys that keep their usual role in the dialog, with their modifiers.
struct KeptKey
{
    std::uint8_t key;
    std::uint8_t modifiers;
};
constexpr KeptKey kKeptKeys[] = {
    {UKeyCode::kTab, 0}, {UKeyCode::kTab, UKeyCode::kShift}, {UKeyCode::kPageUp, 0}, {UKeyCode::kPageDown, 0},
    {UKeyCode::kF1, 0},  {UKeyCode::kShiftKey, 0},           {UKeyCode::kCtrlKey, 0}, {UKeyCode::kAltKey, 0},
};
} // namespace

// The brush is copied from the style here, before any focus colour is applied, so it can be put
// back later.
UKeyCodeEdit::UKeyCodeEdit(const Rect& frame, std::uint32_t style)
    : UTextDisplay(frame, style | kBorder | kNoTitle, nullptr, nullptr), unfocused(*getStyle())
{
    setWantsFocus(true);
}

void UKeyCodeEdit::applyColors(bool focused)
{
    UScheme* scheme = getScheme();
    const std::int32_t selection = UScheme::schemeColorIndex("select");
    // Without a scheme, or without a "select" colour in it, the field keeps its unfocused brush
    // even with the focus.
    setBrush(focused && scheme && selection >= 0 ? UBrush(scheme->getColor(selection)) : unfocused);
    invalidate();
}

void UKeyCodeEdit::onFocusTaken()
{
    applyColors(true);
}

void UKeyCodeEdit::onFocusLost()
{
    applyColors(false);
}

bool UKeyCodeEdit::onMouseDown(Point&)
{
    takeFocus();
    return true;
}

void UKeyCodeEdit::setKey(const UKeyCode& newKey)
{
    key = newKey;
    String text;
    key.toString(text, true, false);
    setText(text.text16());
}

bool UKeyCodeEdit::onKeyDown(UKeyCode& pressed)
{
    if (pressed.character == 0 && (pressed.virtualKey == UKeyCode::kShiftKey ||
                                   pressed.virtualKey == UKeyCode::kCtrlKey || pressed.virtualKey == UKeyCode::kAltKey))
        return false;
    // Modifiers must match exactly: plain Tab is left to the dialog, but Tab with Ctrl is taken as
    // a key.
    for (const KeptKey& kept : kKeptKeys)
        if (pressed.virtualKey == kept.key && pressed.modifiers == kept.modifiers)
            return false;
    UKeyCode taken = pressed;
    // Letters are stored as capitals, so c becomes 'c' - 'a' + 'A' = 'C'. Characters outside a to
    // z stay as they are.
    if (taken.character >= u'a' && taken.character <= u'z')
        taken.character = static_cast<char16_t>(taken.character - u'a' + u'A');
    setKey(taken);
    // Announced after setKey, so that a listener reading getKey finds the new key.
    changed(1);
    return true;
}
