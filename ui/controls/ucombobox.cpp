/*
 * Joins a text field and an arrow button into one control that holds two values: the text being
 * edited, and a menu value supplying the choices. The arrow or the down key leads to openPopup,
 * and an accepted choice is copied by copyChoice from the menu value into the text value. The
 * field is built on that same text value or handed in ready-made, and can be replaced through
 * setTextEdit.
 */
#include "ui/controls/ucombobox.h"

#include "ui/controls/utextedit.h"
#include "ui/controls/uupdownbox.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/controls/uoptionmenu.h"

UComboBox::UComboBox(const Rect& frame, std::uint32_t editFlags, UValue* textValue, UValue* menu,
                     const char16_t* title, std::int32_t textWidth)
    : UControl(frame, title, textValue, 0), menuValue(menu)
{
    if (menuValue)
        menuValue->addRef();
    addArrow();
    setTextEdit(new UTextEdit(Rect(0, 0, 0, 0), editFlags, value, title, textWidth));
}

UComboBox::UComboBox(const Rect& frame, UValue* textValue, UValue* menu, UView* field)
    : UControl(frame, nullptr, textValue, 0), menuValue(menu)
{
    if (menuValue)
        menuValue->addRef();
    addArrow();
    setTextEdit(field);
}

UComboBox::UComboBox(const UComboBox& other)
    : UControl(other), menuValue(other.menuValue), textEdit(other.textEdit), comboFlags(other.comboFlags)
{
    if (menuValue)
        menuValue->addRef();
    if (textEdit)
        textEdit->addRef();
}

UComboBox::~UComboBox()
{
    if (menuValue)
        menuValue->release();
    if (textEdit)
        textEdit->release();
}

void UComboBox::addArrow()
{
    Rect whole;
    getSizeRect(whole);
    auto* arrow = new UUpDownBox(Rect(whole.right - kArrowWidth, whole.top, whole.right, whole.bottom - 1),
                                 UUpDownBox::kDown, nullptr);
    // Presses reach updateFrom under this tag, which is how the arrow is told apart from other
    // values.
    arrow->setTarget(this, kArrowTag);
    arrow->setAttachment(kAttachRight);
    addView(arrow);
}

void UComboBox::setTextEdit(UView* view)
{
    // Two references are dropped for an old field that is still a child, but only the control's
    // own if it was already taken out. The new view's incoming reference becomes the child's, so a
    // caller who keeps using it needs another. Null leaves the control without a field.
    if (textEdit)
    {
        if (textEdit->getParent() == this)
        {
            removeView(textEdit);
            textEdit->release();
        }
        textEdit->release();
    }
    textEdit = view;
    if (!textEdit)
        return;
    // One reference as a child, one of the control's own.
    textEdit->addRef();
    placeTextEdit();
    addView(textEdit);
}

void UComboBox::placeTextEdit()
{
    Rect area;
    getSizeRect(area);
    area.right -= kArrowWidth;
    textEdit->setFrame(area, false);
    // Held at both sides, the field widens with the control while the arrow keeps to the right
    // edge.
    textEdit->setAttachment(kAttachLeft | kAttachRight);
}

void UComboBox::setFont(const UFont& font)
{
    // A field handed in may be of another type; it is then left alone, as the cast would be
    // invalid.
    if (textEdit && textEdit->isTypeOf("UTextDisplay", true))
        static_cast<UTextDisplay*>(textEdit)->setFont(font);
}

void UComboBox::setTextAlign(std::uint8_t alignment)
{
    if (textEdit && textEdit->isTypeOf("UTextEdit", true))
        static_cast<UTextEdit*>(textEdit)->setTextAlign(alignment);
}

void UComboBox::copyChoice()
{
    String text;
    menuValue->toString(text);
    value->setText(text.text16(), (comboFlags & kNotifyTargetOnSelect) != 0);
}

std::int32_t UComboBox::openPopup()
{
    if (!menuValue)
        return -1;
    // The popup opens at the control's bottom-left corner.
    Rect whole;
    getSizeRect(whole);
    Point below(whole.left, whole.bottom);
    // Both may close what holds the control.
    addRef();
    std::int32_t chosen = -1;
    void* asked = nullptr;
    if (menuValue->queryInterface(IMenuPopupSelector::iid, &asked) == 0 && asked)
    {
        // The value's own popup sets the choice itself.
        auto* selector = static_cast<IMenuPopupSelector*>(asked);
        // The value is compared because the popup changes it directly. Picking the current entry
        // again therefore yields -1 and copies nothing. The result counts from the minimum: with a
        // minimum of 10, choosing 12 returns 2.
        const std::int32_t before = menuValue->getValue();
        Point inWindow = below;
        localToWindow(inWindow);
        if (selector->runPopup(inWindow, this) && menuValue->getValue() != before)
            chosen = menuValue->getValue() - menuValue->getMin();
        selector->release();
    }
    else
    {
        // This popup takes its position in screen coordinates, the one above in window
        // coordinates.
        localToScreen(below);
        chosen = UOptionMenu::popupMenu(below, menuValue, false, false);
    }
    if (chosen >= 0)
        copyChoice();
    release();
    return chosen;
}

void UComboBox::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed != value && changed->isTypeOf("UValue", true))
    {
        auto* changedValue = static_cast<UValue*>(changed);
        // Only a nonzero arrow value opens the popup, so its return to zero doesn't open it again.
        // Changes of other foreign values end here, while the control's own value goes on to
        // UControl.
        if (changedValue->getTag() == kArrowTag && changedValue->getValue() != 0)
            openPopup();
        return;
    }
    UControl::updateFrom(changed, message);
}

bool UComboBox::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey == UKeyCode::kDown)
    {
        // The key counts as handled even when no popup could open.
        openPopup();
        return true;
    }
    return UControl::onKeyDown(key);
}

void UComboBox::onFocusTaken()
{
    // The control passes the focus on, so that typing goes to the field.
    if (textEdit)
        textEdit->takeFocus();
}
