/*
 * Runs the life of an in-place text edit: opening a field over the value area, routing text and
 * keys while it is open, and closing it with or without a write. Mouse and focus events lead to
 * openEdit, which sets either nativeField or field; isEditing tests that pair, and most methods
 * branch on it. Every way out goes through closeEdit, which returns at once when nothing is open,
 * so Return, Escape and the focus loss that follows them can each call it. While a field is open,
 * getText and setText work on its text, and the base class's getText still gives the value's own.
 */
#include "ui/controls/utextedit.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/inplacetexteditor.h"
#include "ui/values/urootview.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
constexpr std::uint8_t kTab = 2;
constexpr std::uint8_t kReturn = 4;
constexpr std::uint8_t kEscape = 6;
// Unit codes of values that Up and Down step while the field is open.
constexpr std::int32_t kSteppedUnitLow = 2;
constexpr std::int32_t kSteppedUnitHigh = 3;

// The new object carries its creator's reference, which the caller must release once another
// holder has taken its own.
UValue* newTextValue(const char16_t* text)
{
    return new UStringValue(text);
}

// The scheme's brush of fields edited in place.
constexpr std::int32_t kInPlaceBrush = 28;

// Views of the value layer (a string list's row, a value box) have their
// text edited in a text edit over the cell, in their font and alignment.
UView* makeInPlaceEditor(const Rect& cell, const char16_t* text, const UFont& font, std::int32_t alignment,
                         CmObject* target)
{
    auto* edit = new UTextEdit(cell, 0, text, nullptr);
    edit->setFont(font);
    if (UScheme* scheme = edit->getScheme())
        edit->setBrush(scheme->getBrush(kInPlaceBrush));
    edit->setTextAlign(static_cast<std::uint8_t>(alignment));
    edit->setTarget(target, 0);
    return edit;
}

// The comma expression installs the maker and yields true, so the registration runs while this
// file's statics are initialised and needs no call from elsewhere.
const bool inPlaceEditorInstalled = (setInPlaceTextEditorMaker(makeInPlaceEditor), true);
} // namespace

UTextEdit::UTextEdit(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                     std::int32_t displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth)
{
    setWantsFocus(!hasStyle(kDoubleClick));
    if (!hasStyle(kSizeDisplay))
        sizeToFit(0, 0);
}

UTextEdit::UTextEdit(const Rect& frame, std::uint32_t style, const char16_t* text, const char16_t* title,
                     std::int32_t displayWidth)
    : UTextEdit(frame, style, newTextValue(text), title, displayWidth)
{
    // The display took its own reference.
    value->release();
}

// Both field pointers keep their null initialisers, so the copy shares neither the counted native
// field nor the drawn one.
UTextEdit::UTextEdit(const UTextEdit& other) : UTextDisplay(other), maxLength(other.maxLength) {}

// Text still in an open field is dropped here, because closeEdit is not called.
UTextEdit::~UTextEdit()
{
    releaseNativeField();
}

void UTextEdit::releaseNativeField()
{
    // Forgotten first: the field's native window may report its going.
    IPlatformTextEdit* closing = nativeField;
    // With the pointer already null, a closeEdit re-entered from the release finds no native field
    // and cannot release it twice.
    nativeField = nullptr;
    if (closing)
        closing->release();
}

void UTextEdit::setMaxLength(std::int32_t limit)
{
    // A negative limit becomes 0, which means no limit. An open drawn field gets the new limit at
    // once; a later one gets it in openEdit.
    maxLength = std::max(limit, 0);
    if (field)
        field->setMaxLength(maxLength);
}

void UTextEdit::setStyleFlags(std::uint32_t flags)
{
    UTextDisplay::setStyleFlags(flags);
    // The focus wish depends on the double-click bit, so it is worked out again once the new flags
    // are stored.
    setWantsFocus(!hasStyle(kDoubleClick));
}

void UTextEdit::setValueObject(UValue* newValue)
{
    // The call is dropped silently during an edit; the caller has to close the edit first.
    if (isEditing())
        return;
    UTextDisplay::setValueObject(newValue);
}

void UTextEdit::getText(String& out)
{
    if (nativeField)
        nativeField->getText(out);
    else if (field)
        out.assign16(field->getText().c_str());
    else
        UTextDisplay::getText(out);
}

void UTextEdit::setText(const char16_t* text)
{
    if (nativeField)
        nativeField->setText(text);
    else if (field)
    {
        field->setText(text);
        invalidate();
    }
    else
        setValueText(text);
}

void UTextEdit::setValueText(const char16_t* text)
{
    if (!value->isEnabled() || !text)
        return;
    // Asked once and kept, so that beginEdit and endEdit stay paired even if the answer changes
    // during setString.
    const bool gestures = value->hasEditGestures();
    if (gestures)
        value->beginEdit();
    value->setString(text);
    if (gestures)
        value->endEdit(true);
}

void UTextEdit::commitText()
{
    if (!hasStyle(kImmediate))
        return;
    String text;
    getText(text);
    // If this write comes back through updateFrom, the text there equals the field's and the field
    // is left alone.
    value->setString(text.text16());
}

bool UTextEdit::openEdit()
{
    if (isEditing() || !getWindow())
        return false;
    Rect area;
    getSizeRect(area);
    const std::int32_t inset = textInset();
    area.left += inset;
    // The right edge never passes the left: a width of 6 with an inset of 5 gives an empty area at
    // 5, not a negative width.
    area.right = std::max(area.left, area.right - inset);
    UFontMetrics metrics;
    measureFontMetrics(getFont(), metrics);
    const std::int32_t height = std::min(metrics.height, area.height());
    if (alignment & kAlignTop)
        area.bottom = area.top + height;
    else if (alignment & kAlignBottom)
        area.top = area.bottom - height;
    else
    {
        // Centres one line of text: in an area from 0 to 20 with a line height of 14, top becomes
        // 3 and bottom 17.
        area.top += (area.height() - height) / 2;
        area.bottom = area.top + height;
    }
    if (PlatformControlService* service = PlatformControlService::get())
    {
        // The native field is placed in window coordinates, while the drawn field below uses the
        // control's own. If the service returns no field, control falls through to the drawn one.
        Point origin;
        localToWindow(origin);
        Rect windowArea = area;
        windowArea.offsetByPoint(origin);
        nativeField = service->createPlatformTextEdit(this, windowArea);
        if (nativeField)
        {
            invalidate();
            return true;
        }
    }
    String text;
    UTextDisplay::getText(text);
    field = std::make_unique<UEditField>(area, getFont(), backgroundBrush(), text.text16());
    field->setMaxLength(maxLength);
    invalidate();
    return true;
}

void UTextEdit::closeEdit(bool commit, bool byReturn)
{
    if (!isEditing())
        return;
    // The text has to be read before the fields go, since getText then answers with the value's
    // text.
    String typed;
    getText(typed);
    const std::u16string text(typed.text16());
    bool write = commit;
    // Decides whether unchanged text is written. If the value shows "5" and the field holds "5",
    // losing the focus writes nothing, Return writes it unless "immediate" is set, and
    // "always-notify" writes it either way.
    if (write && !hasStyle(kAlwaysNotify) && (hasStyle(kImmediate) || !byReturn))
    {
        String shown;
        UTextDisplay::getText(shown);
        write = text != std::u16string(shown.text16());
    }
    // Both fields are gone before the write, so a notification from the value takes the display's
    // path in updateFrom and a nested closeEdit does nothing.
    releaseNativeField();
    field.reset();
    if (write)
        setValueText(text.c_str());
    changed(UValue::kChanged);
    invalidate();
}

void UTextEdit::updateFrom(CmObject* changedObject, std::int32_t message)
{
    // A value change while editing shows in the field; the field keeps
    // its text when the change only echoes what it wrote.
    if (isEditing() && changedObject == value && message == UValue::kChanged)
    {
        String text;
        UTextDisplay::getText(text);
        const std::u16string shown(text.text16());
        String current;
        getText(current);
        // Without "immediate" the field always takes the value's text, so typing not yet written
        // is replaced.
        if (!hasStyle(kImmediate) || shown != std::u16string(current.text16()))
            setText(shown.c_str());
        invalidate();
        return;
    }
    UTextDisplay::updateFrom(changedObject, message);
}

bool UTextEdit::drawContent(Rect& update)
{
    const bool result = UTextDisplay::drawContent(update);
    if (field && !hasStyle(kNoDraw))
    {
        // Drawn after the base content so that the field lies on top of it.
        UDrawPort port(this);
        field->draw(port);
    }
    return result;
}

bool UTextEdit::onMouseDown(Point& local)
{
    ViewDesktop& desktop = ViewDesktop::get();
    // Double clicks are the application shell's to report; until it does,
    // an edit that opens on a double click opens by the keyboard alone.
    if (hasStyle(kDoubleClick))
        return false;
    if (hasStyle(kNoFocusRightClick) && desktop.getLastMouseButton() == kRightButton)
        return false;
    if (nativeField)
        return true; // the native field has the click
    if (field)
    {
        field->placeCaret(local.x, (desktop.getModifiers() & UKeyCode::kShift) != 0);
        invalidate();
        return true;
    }
    // A control that already has the focus gets no new onFocusTaken, so it opens the field
    // directly; otherwise takeFocus leads there.
    if (desktop.getFocusView() == this)
        (void)openEdit();
    else
        takeFocus();
    if (field)
        field->placeCaret(local.x, false);
    return true;
}

void UTextEdit::postCloseWindow()
{
    URootView* window = getRootView();
    FMessenger* messenger = FMessenger::instance();
    if (window && messenger)
        messenger->post(window, new FMessage("closeWindow"));
}

bool UTextEdit::onKeyDown(UKeyCode& key)
{
    switch (key.virtualKey)
    {
    case kTab:
    case UKeyCode::kPageUp:
    case UKeyCode::kPageDown:
        // The window's key handling moves the focus or scrolls; a native
        // field would otherwise keep these keys.
        return ViewDesktop::get().dispatchKeyDown(key);
    case kReturn:
    case UKeyCode::kEnter:
    {
        // Closed before the window is asked, so the value is already written when the window
        // handles the key.
        closeEdit(true, true);
        URootView* window = getRootView();
        if (window && window->takesReturnFromTextEdits())
            return false;
        if (hasStyle(kCloseOnReturnEscape))
            postCloseWindow();
        else
            leaveFocus();
        return true;
    }
    case kEscape:
    {
        // The value is disabled while the edit ends, so nothing the focus
        // change does can write the dropped text.
        addRef();
        // Held in a local with its own reference, so the same object is restored below even if the
        // control lets go of it meanwhile.
        UValue* held = value;
        held->addRef();
        held->enableNotify(false);
        const bool wasEnabled = held->isEnabled();
        held->setEnabled(false);
        closeEdit(false, false);
        leaveFocus();
        // Restored while notification is still off, so dependents do not see the value being
        // switched off and on.
        held->setEnabled(wasEnabled);
        held->enableNotify(true);
        held->release();
        invalidate();
        if (hasStyle(kCloseOnReturnEscape))
            postCloseWindow();
        release();
        return true;
    }
    case UKeyCode::kUp:
    case UKeyCode::kDown:
    {
        // Only units 2 and 3 step the value; for others the key goes to the parent, or is
        // unhandled without one.
        const std::int32_t unit = value->getUnit();
        if (unit != kSteppedUnitLow && unit != kSteppedUnitHigh)
            return parent && parent->onKeyDown(key);
        if (key.virtualKey == UKeyCode::kUp)
            value->increment();
        else
            value->decrement();
        return true;
    }
    default:
        break;
    }
    if (!field)
        return false;
    const UEditField::KeyResult result = field->handleKey(key);
    if (result == UEditField::KeyResult::NotHandled)
        return false;
    if (result == UEditField::KeyResult::Changed)
        commitText();
    invalidate();
    return true;
}

void UTextEdit::onFocusTaken()
{
    if (!isEditing())
        (void)openEdit();
}

void UTextEdit::onFocusLost()
{
    closeEdit(true, false);
}

void UTextEdit::checkMouseOver()
{
    closeEdit(true, false);
    UTextDisplay::checkMouseOver();
}

bool UTextEdit::detached(UView* oldParent)
{
    // Ended before the base class handles the detaching, and without a write.
    closeEdit(false, false);
    return UTextDisplay::detached(oldParent);
}

std::int32_t UTextEdit::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    // Goes straight to UControl, because the text display's own handler ignores the wheel.
    if (message->isNamed("Wheel"))
        return UControl::receiveMessage(message);
    if (message->isNamed("SyncValue"))
    {
        if (isEditing())
        {
            String text;
            getText(text);
            value->setString(text.text16());
        }
        return 1;
    }
    if (isEditing() && message->isNamed("MenuCanSelect"))
    {
        const std::int64_t tag = message->getInt("Tag");
        // During an edit tags 8 to 15 are answered with 1, so 7 and 16 give 0.
        return tag >= 8 && tag <= 15 ? 1 : 0;
    }
    if (isEditing() && message->isNamed("MenuSelect"))
        return 1;
    return 0;
}
