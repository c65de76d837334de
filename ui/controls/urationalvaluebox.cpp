/*
 * Joins a text field and two up/down controls into one editor for a fraction. The field works
 * directly on the box's value, while each up/down control has an integer of its own that must be
 * kept in step. refresh copies the fraction into those integers, and updateFrom turns a change of
 * either into an edit of the fraction. getRational finds the fraction, directly or through a
 * proxy, and both paths do nothing to it when there is none.
 */
#include "ui/controls/urationalvaluebox.h"

#include "base/sharedref.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urationalvalue.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/uvalueproxy.h"

namespace
{
// The given value with a reference for the caller, else a new rational
// value; the box drops that reference once its base holds its own.
UValue* referencedOrNew(UValue* given)
{
    if (!given)
        return new URationalValue;
    given->addRef();
    return given;
}

// One part's up/down control: an integer of the part's range in whole steps
// that reports to the box under the tag.
UValueBox* makePartControl(const Rect& frame, std::uint32_t style, URationalValueBox* box, std::int32_t tag,
                           std::int32_t minimum, std::uint32_t attachment)
{
    // The minimum is 0 for the numerator and 1 for the denominator, so stepping cannot produce a
    // zero denominator. The tag set below is how updateFrom tells the two parts apart.
    SharedRef<UIntValue> part(new UIntValue(minimum, URationalValueBox::kLargestPart));
    part->setStepwise(true);
    part->setTarget(box, tag, false);
    auto* control = new UValueBox(frame, style, part);
    control->setAttachment(attachment);
    return control;
}
} // namespace

URationalValueBox::URationalValueBox(const Rect& frame, std::uint32_t style, const char16_t* title,
                                     UValue* value)
    : UTextDisplay(frame, style, referencedOrNew(value), title)
{
    // Uses the member because the parameter of the same name may be null. The sub-views must be
    // built before refresh, which writes to them.
    this->value->release();
    buildSubViews();
    refresh();
}

URationalValueBox::URationalValueBox(const URationalValueBox& other) : UTextDisplay(other)
{
    // The sub-view pointers start as null in the copy, so it builds its own set instead of sharing
    // the other box's.
    buildSubViews();
    refresh();
}

void URationalValueBox::buildSubViews()
{
    const std::int32_t w = frame.width();
    const std::int32_t h = frame.height();
    const bool led = hasStyle(kLed);
    // The width kept free at each side. In a box 60 wide and 15 high, the plain look puts the
    // field at x 9 to 51, with the controls at 0 to 10 and 51 to 61, so the left one overlaps the
    // field by a pixel. With kLed the field spans 7 to 53 and the controls fit exactly.
    const std::int32_t c = led ? 7 : 9;
    const std::uint32_t partStyle = led ? 0x101 : 0x1;

    denominatorControl = makePartControl(led ? Rect(w - c, 0, w, h) : Rect(w - 9, 0, w + 1, h + 1), partStyle,
                                         this, kDenominatorTag, 1, kAttachRight | kAttachTop | kAttachBottom);
    numeratorControl = makePartControl(led ? Rect(0, 0, 7, h) : Rect(0, 0, 10, h + 1), partStyle, this,
                                       kNumeratorTag, 0, kAttachLeft | kAttachTop | kAttachBottom);
    textField = new UTextEdit(Rect(c, 0, w - c, h), style & ~kBorder, value, title.text16());
    textField->setAttachment(kAttachAll);
    textField->setTextAlign(0);
    addView(denominatorControl);
    addView(numeratorControl);
    addView(textField);
}

URationalValue* URationalValueBox::getRational() const
{
    UValue* source = value;
    // A proxy is followed to its final source; if that is no URationalValue either, the result is
    // null.
    if (auto* proxy = dynamic_cast<UValueProxy*>(source))
        source = proxy->getFinalSource();
    return dynamic_cast<URationalValue*>(source);
}

void URationalValueBox::refresh()
{
    URationalValue* rational = getRational();
    if (!rational)
        return;
    const bool enabled = rational->isEnabled();
    setEnabled(enabled);
    // While the fraction is disabled the up/down controls keep their last numbers.
    if (!enabled)
        return;
    // These changes can come back through updateFrom, where they equal the fraction's parts and
    // cause no edit. Going from 3/4 to 5/8, the numerator control gets 5 when the fraction already
    // holds 5.
    numeratorControl->getValue()->setValue(rational->getNumerator());
    denominatorControl->getValue()->setValue(rational->getDenominator());
}

void URationalValueBox::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    URationalValue* rational = getRational();
    auto* part = dynamic_cast<UValue*>(changed);
    // The change may be reported by the fraction itself or by the proxy that stands as the box's
    // value.
    if (rational && (changed == rational || changed == value) && message == UValue::kChanged)
    {
        refresh();
        invalidate();
        return;
    }
    // The tag alone is not enough: the sender must also be the value of one of this box's own
    // controls.
    if (rational && part && message == UValue::kChanged &&
        (part->getTag() == kNumeratorTag || part->getTag() == kDenominatorTag) &&
        (part == numeratorControl->getValue() || part == denominatorControl->getValue()))
    {
        const bool numerator = part->getTag() == kNumeratorTag;
        const std::int32_t entered = part->getValue();
        // The part not being stepped is taken from the fraction, not from its control. At 3/4,
        // stepping the denominator to 5 edits the ratio to 3 and 5.
        if (entered != (numerator ? rational->getNumerator() : rational->getDenominator()))
        {
            if (numerator)
                rational->editRatio(entered, rational->getDenominator());
            else
                rational->editRatio(rational->getNumerator(), entered);
            // The fraction may have normalised the part.
            part->setValue(numerator ? rational->getNumerator() : rational->getDenominator());
        }
        return;
    }
    UTextDisplay::updateFrom(changed, message);
}

bool URationalValueBox::drawContent(Rect& update)
{
    // Skips UTextDisplay's drawing, since the text is shown by the field.
    return UView::drawContent(update);
}

bool URationalValueBox::drawBackground(Rect& update)
{
    (void)update;
    return true;
}

void URationalValueBox::setStyleFlags(std::uint32_t flags)
{
    UTextDisplay::setStyleFlags(flags);
    // The field exists only once buildSubViews has run. The border bit is removed here just as it
    // is there, so a later style change does not give the field a border.
    if (textField)
        textField->setStyleFlags(flags & ~kBorder);
}

void URationalValueBox::setFont(const UFont& newFont)
{
    UTextDisplay::setFont(newFont);
    if (textField)
        textField->setFont(newFont);
}

void URationalValueBox::setTextAlign(std::uint8_t flags)
{
    // buildSubViews starts the field with alignment 0; a call here changes the box and the field
    // together.
    UTextDisplay::setTextAlign(flags);
    if (textField)
        textField->setTextAlign(flags);
}

void URationalValueBox::setBrush(const UBrush& newBrush)
{
    // Only the text field follows the box's brush; the up/down controls are not told.
    UTextDisplay::setBrush(newBrush);
    if (textField)
        textField->setBrush(newBrush);
}
