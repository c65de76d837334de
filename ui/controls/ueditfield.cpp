/*
 * Keeps one line of UTF-16 text with a caret and an anchor, edits it from key codes and draws it
 * scrolled sideways. The selection is what lies between anchor and caret, in either order. Keys
 * and mouse positions go through moveCaret, insert or deleteSelection, and every path that changes
 * the text or the caret ends in scrollToCaret, so draw can use the scroll offset as it stands.
 * Nothing here asks for a redraw; that is left to the caller, who learns from handleKey's result
 * whether the text changed.
 */
#include "ui/controls/ueditfield.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr std::uint8_t kBackspace = 1;
// Letter keys come as their virtual key + 80.
constexpr std::uint8_t kKeyA = 'A' + 80;

// A character above U+FFFF takes two units, a high one followed by a low one: U+1F600 is D83D
// DE00. The position between the two is never a valid caret place.
bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

UEditField::UEditField(const Rect& rect, const UFont& font, const UBrush& background, const char16_t* initial)
    : rect(rect), font(font), background(background)
{
    this->font.setMode(0);
    setText(initial);
}

// Null empties the field. The maximum length is not applied here, only when a character is
// inserted.
void UEditField::setText(const char16_t* newText)
{
    text = newText ? newText : u"";
    caret = anchor = length();
    scrollToCaret();
}

// Rounds down when the position would split a pair. With "a" followed by one pair the length is 3:
// position 2 becomes 1, 9 becomes 3 and -4 becomes 0.
std::int32_t UEditField::clampPosition(std::int32_t position) const
{
    position = std::clamp(position, 0, length());
    if (position > 0 && position < length() && isLowSurrogate(text[static_cast<std::size_t>(position)]) &&
        isHighSurrogate(text[static_cast<std::size_t>(position - 1)]))
        --position;
    return position;
}

std::int32_t UEditField::previousPosition(std::int32_t position) const
{
    // One unit back may land inside a pair, and clampPosition then takes the second step: from 3
    // to 2 to 1 in the same text.
    return position <= 0 ? 0 : clampPosition(position - 1);
}

std::int32_t UEditField::nextPosition(std::int32_t position) const
{
    if (position >= length())
        return length();
    // clampPosition cannot be used here, as it rounds down: stepping from 1 to 2 would give 1
    // again, and the caret would never get past the pair.
    std::int32_t next = position + 1;
    if (next < length() && isLowSurrogate(text[static_cast<std::size_t>(next)]) &&
        isHighSurrogate(text[static_cast<std::size_t>(position)]))
        ++next;
    return next;
}

void UEditField::select(std::int32_t start, std::int32_t end)
{
    anchor = clampPosition(start);
    caret = clampPosition(end);
    scrollToCaret();
}

std::int32_t UEditField::getSelectionStart() const
{
    return std::min(anchor, caret);
}

std::int32_t UEditField::getSelectionEnd() const
{
    return std::max(anchor, caret);
}

// A negative limit counts as 0, no limit. Text already longer than the limit stays as it is.
void UEditField::setMaxLength(std::int32_t limit)
{
    maxLength = std::max(limit, 0);
}

std::int32_t UEditField::widthTo(std::int32_t position) const
{
    // The prefix is measured as one string. The highlight, the selected text, the caret and mouse
    // hits all use this width, so they agree with one another.
    return measureStringWidth(font, text.substr(0, static_cast<std::size_t>(position)).c_str());
}

void UEditField::moveCaret(std::int32_t position, bool extend)
{
    caret = clampPosition(position);
    if (!extend)
        anchor = caret;
    scrollToCaret();
}

// Erases nothing when there is no selection, which insert relies on. The scroll offset is left as
// it was, so the caller has to call scrollToCaret afterwards.
void UEditField::deleteSelection()
{
    const std::int32_t start = getSelectionStart();
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(getSelectionEnd() - start));
    caret = anchor = start;
}

bool UEditField::insert(char16_t c)
{
    // The limit is checked against the length after replacement, before anything is deleted, so a
    // refused character leaves the selection intact. With a limit of 5 and 5 units, 2 of them
    // selected, 3 are kept and the new one fits; with none selected, 6 is too long.
    const std::int32_t kept = length() - (getSelectionEnd() - getSelectionStart());
    if (maxLength > 0 && kept + 1 > maxLength)
        return false;
    deleteSelection();
    text.insert(static_cast<std::size_t>(caret), 1, c);
    caret = anchor = caret + 1;
    scrollToCaret();
    return true;
}

UEditField::KeyResult UEditField::handleKey(const UKeyCode& key)
{
    const bool shift = (key.modifiers & UKeyCode::kShift) != 0;
    const bool command = (key.modifiers & (UKeyCode::kControl | UKeyCode::kAlt)) != 0;
    switch (key.virtualKey)
    {
    case kBackspace:
    case UKeyCode::kDelete:
        if (!hasSelection())
        {
            // Without a selection the anchor moves one character away from the caret, which makes
            // a selection for deleteSelection to remove.
            if (key.virtualKey == kBackspace)
                anchor = previousPosition(caret);
            else
                anchor = nextPosition(caret);
            // At the start or end of the text there is nothing to delete, but the key still
            // belongs to the field.
            if (anchor == caret)
                return KeyResult::Handled;
        }
        deleteSelection();
        scrollToCaret();
        return KeyResult::Changed;
    case UKeyCode::kLeft:
    case UKeyCode::kRight:
        // Without Shift an arrow first closes the selection at its own side: with 2 to 5 selected,
        // Left goes to 2 and Right to 5, wherever the caret was.
        if (hasSelection() && !shift)
            moveCaret(key.virtualKey == UKeyCode::kLeft ? getSelectionStart() : getSelectionEnd(), false);
        else
            moveCaret(key.virtualKey == UKeyCode::kLeft ? previousPosition(caret) : nextPosition(caret),
                      shift);
        return KeyResult::Handled;
    case UKeyCode::kHome:
        moveCaret(0, shift);
        return KeyResult::Handled;
    case UKeyCode::kEnd:
        moveCaret(length(), shift);
        return KeyResult::Handled;
    case kKeyA:
        // Without Control the key goes on to the test below and can still be typed as a character.
        if (key.modifiers & UKeyCode::kControl)
        {
            selectAll();
            return KeyResult::Handled;
        }
        break;
    default:
        break;
    }
    // Keys with Control or Alt and control characters are left to others. Shift is not part of the
    // test, so capitals get through.
    if (command || key.character < 0x20 || key.character == 0x7F)
        return KeyResult::NotHandled;
    // A refused character is still the field's: it does not travel on.
    return insert(key.character) ? KeyResult::Changed : KeyResult::Handled;
}

void UEditField::placeCaret(std::int32_t x, bool extend)
{
    // Turns a content coordinate into a distance from the start of the text: with the field's left
    // at 10 and a scroll of 30, x = 25 gives 45.
    const std::int32_t target = x - rect.left + scroll;
    std::int32_t best = 0;
    std::int32_t bestDistance = std::abs(target);
    // Widths grow along the text: the nearest boundary is where the
    // distance stops shrinking.
    while (best < length())
    {
        const std::int32_t next = nextPosition(best);
        const std::int32_t distance = std::abs(widthTo(next) - target);
        // With boundaries at 0, 8 and 16 and a target of 11 the distances are 11, 3 and 5, so the
        // walk stops at 8. On a tie the earlier boundary wins.
        if (distance >= bestDistance)
            break;
        best = next;
        bestDistance = distance;
    }
    moveCaret(best, extend);
}

void UEditField::scrollToCaret()
{
    // One pixel is kept back for the caret line. In a field 100 wide the room is 99; a caret at
    // 150 gives a scroll of 51 and is drawn at 99, the last column inside.
    const std::int32_t room = std::max(rect.width() - 1, 1);
    const std::int32_t x = widthTo(caret);
    if (x - scroll > room)
        scroll = x - room;
    else if (x < scroll)
        scroll = x;
    // Text that fits again after a deletion comes back into view.
    scroll = std::max(0, std::min(scroll, widthTo(length()) - room));
}

void UEditField::draw(UDrawDevice& device)
{
    // The field draws only where its own rectangle and the current clip overlap, and the old clip
    // is put back at the end for whoever draws next.
    Rect savedClip;
    device.getClipRect(savedClip);
    Rect clip = rect;
    clip.left = std::max(clip.left, savedClip.left);
    clip.top = std::max(clip.top, savedClip.top);
    clip.right = std::min(clip.right, savedClip.right);
    clip.bottom = std::min(clip.bottom, savedClip.bottom);
    device.setClipRect(clip);
    device.setBrush(background);
    device.fillRect(rect);
    // The start of the text, which lies left of the field when scrolled; the clip cuts off what
    // sticks out.
    const std::int32_t origin = rect.left - scroll;
    if (hasSelection())
    {
        UBrush highlight(UColor::standard(UColor::kBlack));
        if (UScheme* scheme = UScheme::getCurrent())
            highlight = scheme->getBrush(UScheme::kSelect);
        device.setBrush(highlight);
        device.fillRect(Rect(origin + widthTo(getSelectionStart()), rect.top,
                             origin + widthTo(getSelectionEnd()), rect.bottom));
    }
    device.setFont(font);
    UFontMetrics metrics;
    measureFontMetrics(font, metrics);
    const std::int32_t baseline = rect.top + metrics.ascent;
    device.drawString(text.c_str(), Point(origin, baseline));
    if (hasSelection())
    {
        // The selected part again, light on the dark highlight.
        UFont selected(font);
        selected.setColor(UColor::standard(UColor::kWhite));
        device.setFont(selected);
        const std::int32_t start = getSelectionStart();
        const std::u16string part =
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(getSelectionEnd() - start));
        device.drawString(part.c_str(), Point(origin + widthTo(start), baseline));
    }
    const std::int32_t x = origin + widthTo(caret);
    device.setPen(UPen(font.getColor()));
    device.moveTo(Point(x, rect.top));
    device.lineTo(Point(x, rect.bottom - 1));
    device.setClipRect(savedClip);
}
