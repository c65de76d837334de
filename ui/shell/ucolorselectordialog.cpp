/*
 * Builds and runs a modal colour dialog whose parts meet in updateFrom. The values and buttons
 * carry tags and have the dialog as their target; an edit is sorted by its tag and carried over to
 * the other values, the preview and the text. The channel values hold the colour that is finally
 * set, while baseColor keeps the proportions that the brightness row scales. A static initialiser
 * registers the dialog with UColorSelector, and runOwnColorDialog owns it for one run.
 */
#include "ui/shell/ucolorselectordialog.h"

#include "files/translatedtext.h"
#include "ui/controls/ucolorcell.h"
#include "ui/controls/ucolorcellarray.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/uslider.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/ucolorselector.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ucolorvalue.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvaluebox.h"

#include <algorithm>

namespace
{
// The dialog's window flags: caption, border and keyboard navigation.
constexpr std::uint32_t kDialogFlags = 0xD0;
// The own dialog's size.
const Rect kDialogFrame(0, 0, 400, 310);
constexpr std::int32_t kLabelWidth = 50;
constexpr std::int32_t kBoxLeft = 55;
constexpr std::int32_t kSliderLeft = 110;
constexpr std::int32_t kPreviewWidth = 100;
constexpr std::int32_t kPreviewHeight = 50;
constexpr std::int32_t kFullChannel = 0xFF00;

// The constant exists for its initialiser, which registers the runner during static
// initialisation; its value is not read.
[[maybe_unused]] const bool installed = []
{
    UColorSelector::setOwnDialogRunner(runOwnColorDialog);
    return true;
}();

std::int32_t metric(UScheme* scheme, const char* name)
{
    return scheme ? scheme->getMetric(UScheme::schemeMetricIndex(name)) : 0;
}

// A 16-bit channel on the 0..255 scale of the dialog's values, rounded.
std::int32_t toByte(std::uint32_t channel)
{
    // Multiplying by 255 and dividing by 0xFF00 amounts to dividing by 256, and half the divisor
    // is added to round. 0x8000 gives 128, which channelColor turns back into 0x8000, and 0x80C0
    // gives 129.
    return static_cast<std::int32_t>((channel * 255 + kFullChannel / 2) / kFullChannel);
}

std::uint16_t maxChannel(const RgbColor& color)
{
    return std::max({color.red, color.green, color.blue});
}

// The new value's reference belongs to the dialog, whose destructor gives it back.
UIntValue* newByteValue(UColorSelectorDialog* target, std::int32_t tag)
{
    auto* value = new UIntValue(0, 255);
    value->setTarget(target, tag, false);
    return value;
}
} // namespace

UColorSelectorDialog::UColorSelectorDialog(const Rect& frame, UColorSelector& selector)
    : UModalDialog(frame, kDialogFlags, nullptr), selector(selector), baseColor(UColor::standard(UColor::kWhite)),
      brightness(newByteValue(this, kBrightness)),
      channels{newByteValue(this, kChannel), newByteValue(this, kChannel), newByteValue(this, kChannel)},
      standardIndex(new UIntValue(0, UColor::kStandardCount - 1)), colorValue(new UColorValue)
{
    static const TranslatedText titleText("Color Selector");
    static const TranslatedText standardText("Standard Colors");
    static const TranslatedText valueText("Value");
    static const TranslatedText redText("Red");
    static const TranslatedText greenText("Green");
    static const TranslatedText blueText("Blue");
    static const TranslatedText okText("OK");
    static const TranslatedText applyText("Apply");
    static const TranslatedText cancelText("Cancel");
    setTitle(titleText.text());
    standardIndex->setTarget(this, kStandardColor, false);
    colorValue->setTarget(this, kColorText, false);

    UScheme* scheme = getScheme();
    const std::int32_t m = metric(scheme, "margin");
    const std::int32_t f = metric(scheme, "datafieldheight");
    const std::int32_t bh = metric(scheme, "buttonheight");
    const std::int32_t bw = metric(scheme, "buttonwidth");
    const std::int32_t width = frame.width();
    const std::int32_t height = frame.height();

    auto* content = new UFrame(Rect(m, m, width - m, height - 2 * m - bh), UFrame::kGroupFrame, nullptr);
    const std::int32_t contentWidth = width - 2 * m;
    content->addView(new ULabel(Rect(m, m, width - 3 * m, m + f), standardText.text(), ULabel::kAlignLeft, 0));
    // The array's second row holds one cell more than the first; the array
    // is as wide as that row's cells, so that its last cell lies inside.
    const std::int32_t longerRow = UColor::kStandardCount - UColorCellArray::kFirstRowCount;
    // With 33 colours the longer row has 17 cells. At a width of 400 and a margin of 10, each cell
    // is 360 / 17 = 21 wide and the array 357, and the remainder stays free on the right.
    const std::int32_t cellWidth = (width - 4 * m) / longerRow;
    standardColors = new UColorCellArray(Rect(m, m + f, m + longerRow * cellWidth, m + 3 * f), standardIndex);
    content->addView(standardColors);
    addRow(content, 0, valueText.text(), brightness);
    addRow(content, 1, redText.text(), channels[0]);
    addRow(content, 2, greenText.text(), channels[1]);
    addRow(content, 3, blueText.text(), channels[2]);

    const UColor& start = selector.getColor();
    const std::int32_t previewLeft = m + (contentWidth - kPreviewWidth) / 2;
    // The last row's box ends at 5 * m + 7 * f + 6, so the preview starts 2 * m - 6 below it. A
    // change to the spacing in addRow has to be matched here.
    const std::int32_t previewTop = 7 * m + 7 * f;
    auto* previewFrame = new UFrame(
        Rect(previewLeft, previewTop, previewLeft + kPreviewWidth, previewTop + kPreviewHeight),
        UFrame::kGroupFrame, nullptr);
    preview = new UColorCell(Rect(0, 0, kPreviewWidth - 6, kPreviewHeight - 6), start, 0, 0);
    previewFrame->addView(preview);
    content->addView(previewFrame);

    // The colour as text in the frame's bottom right corner, inside its
    // border.
    colorValue->setColor(start);
    Rect inside;
    content->getSizeRect(inside);
    content->addView(new UTextEdit(
        Rect(inside.right - m - bw, inside.bottom - m - bh, inside.right - m, inside.bottom - m), 3,
        colorValue, nullptr));
    addView(content);

    // Right to left along the bottom: Cancel, OK (the default), Apply.
    std::int32_t right = width - m;
    const std::int32_t buttonTop = height - m - bh;
    addButton(cancelText.text(), kCancel, Rect(right - bw, buttonTop, right, buttonTop + bh));
    // The right edge moves left by one button and one margin each time. With a width of 400, a
    // margin of 10 and buttons 80 wide, Cancel spans 310 to 390, OK 220 to 300 and Apply 130 to
    // 210.
    right -= bw + m;
    addButton(okText.text(), kOk, Rect(right - bw, buttonTop, right, buttonTop + bh));
    right -= bw + m;
    addButton(applyText.text(), kApply, Rect(right - bw, buttonTop, right, buttonTop + bh));

    brightness->setValue(toByte(maxChannel(start)));
    channels[0]->setValue(toByte(start.red));
    channels[1]->setValue(toByte(start.green));
    channels[2]->setValue(toByte(start.blue));
}

UColorSelectorDialog::~UColorSelectorDialog()
{
    for (UValue* value : {static_cast<UValue*>(brightness), static_cast<UValue*>(channels[0]),
                          static_cast<UValue*>(channels[1]), static_cast<UValue*>(channels[2]),
                          static_cast<UValue*>(standardIndex), static_cast<UValue*>(colorValue)})
    {
        // The target is cleared first: a value that is still held elsewhere after the release must
        // not go on pointing at a destroyed dialog.
        value->setTarget(nullptr, value->getTag(), false);
        value->release();
    }
}

void UColorSelectorDialog::addRow(UView* content, std::int32_t row, const char16_t* title, UIntValue* value)
{
    UScheme* scheme = getScheme();
    const std::int32_t m = metric(scheme, "margin");
    const std::int32_t f = metric(scheme, "datafieldheight");
    const std::int32_t contentWidth = getWidth() - 2 * m;
    const std::int32_t labelTop = 3 * m + 3 * f + row * (m + f);
    // The label keeps to its column, left of the value box.
    content->addView(new ULabel(Rect(0, labelTop, kLabelWidth, labelTop + f), title, ULabel::kAlignLeft, 0));
    const std::int32_t top = 2 * m + 3 * f + 6 + row * (m + f);
    // The box and the slider share one value, so an edit in either arrives in updateFrom under the
    // same tag.
    content->addView(new UValueBox(Rect(kBoxLeft, top, kSliderLeft, top + f), UValueBox::kBorder, value, u""));
    auto* slider = new USlider(Rect(kSliderLeft, top, contentWidth - m, top + f), USlider::kBorder, value);
    slider->setAttachment(kAttachLeft | kAttachRight);
    content->addView(slider);
}

void UColorSelectorDialog::addButton(const char16_t* title, std::int32_t tag, const Rect& frame)
{
    UScheme* scheme = getScheme();
    UView* made = scheme ? scheme->createStandardControl(UScheme::kPushButton, frame, 0, nullptr, title) : nullptr;
    // Without a scheme, or when it makes no control, the button is left out and the dialog is
    // built without it.
    if (!made)
        return;
    auto* button = static_cast<UControl*>(made);
    button->setTarget(this, tag);
    button->setAttachment(kAttachRight | kAttachBottom);
    addView(button);
    if (tag == kOk)
        setDefaultButton(button);
}

UColor UColorSelectorDialog::channelColor() const
{
    // A value of 0 to 255 becomes a multiple of 256, at most 0xFF00, which fits the 16 bits.
    auto channel = [this](std::int32_t index)
    { return static_cast<std::uint16_t>(channels[index]->getValue() * 256); };
    return UColor(channel(0), channel(1), channel(2));
}

void UColorSelectorDialog::showInPreview(const UColor& color, bool withText)
{
    // The pointer is null until the constructor has made the cell.
    if (preview)
        preview->setColor(color);
    if (withText)
        colorValue->setColor(color);
}

void UColorSelectorDialog::setBaseColor(const UColor& color)
{
    // Black has no proportions to scale, as each product would stay 0 at any brightness. With
    // white in its place the row runs through greys.
    baseColor = color == UColor::standard(UColor::kBlack) ? UColor::standard(UColor::kWhite) : color;
}

void UColorSelectorDialog::takeColor(const UColor& color, bool fromText)
{
    // The rows get the colour rounded to whole steps, while the preview gets it as given; OK and
    // Apply read the rows. A colour that came from the text leaves the text as the user typed it.
    brightness->setValue(toByte(maxChannel(color)));
    channels[0]->setValue(toByte(color.red));
    channels[1]->setValue(toByte(color.green));
    channels[2]->setValue(toByte(color.blue));
    showInPreview(color, !fromText);
    setBaseColor(color);
}

void UColorSelectorDialog::scaleBaseColor()
{
    const std::uint16_t largest = maxChannel(baseColor);
    // The brightness is on the scale 0..255 and the divisor on the 16-bit one, so the products
    // land on 0..255 directly. A base of 0xFF00, 0x8000, 0 at brightness 128 gives 128, 64, 0. The
    // base itself is not changed, so going down to 0 and up again brings the proportions back.
    const double factor = largest == 0 ? 0.0 : static_cast<double>(brightness->getValue()) / largest;
    auto scaled = [factor](std::uint16_t channel) { return static_cast<std::int32_t>(factor * channel + 0.5); };
    channels[0]->setValue(scaled(baseColor.red));
    channels[1]->setValue(scaled(baseColor.green));
    channels[2]->setValue(scaled(baseColor.blue));
    showInPreview(channelColor(), true);
}

void UColorSelectorDialog::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = changed && changed->isTypeOf("UValue", true) ? static_cast<UValue*>(changed) : nullptr;
    if (!value || message != 1)
    {
        UModalDialog::updateFrom(changed, message);
        return;
    }
    switch (value->getTag())
    {
    case kStandardColor:
        takeColor(UColor::standard(standardIndex->getValue()), false);
        break;
    case kBrightness:
        scaleBaseColor();
        break;
    case kChannel:
    {
        // The three channels can share one tag because all of them are read again here. The result
        // becomes the new base, and the brightness follows the largest channel.
        const UColor color = channelColor();
        showInPreview(color, true);
        setBaseColor(color);
        brightness->setValue(toByte(maxChannel(color)));
        break;
    }
    case kColorText:
    {
        RgbColor typed;
        colorValue->getColor(typed);
        takeColor(UColor(typed), true);
        break;
    }
    case kOk:
    case kApply:
        // The selector changes at once, for Apply too, so a later Cancel closes the dialog without
        // undoing it and hasApplied stays true.
        selector.setColor(channelColor());
        applied = true;
        // OK closes through the same call as Cancel; the applied flag tells the two apart.
        if (value->getTag() == kOk)
            cancel();
        break;
    case kCancel:
        cancel();
        break;
    default:
        UModalDialog::updateFrom(changed, message);
        break;
    }
}

bool runOwnColorDialog(UColorSelector& selector)
{
    auto* dialog = new UColorSelectorDialog(kDialogFrame, selector);
    dialog->runModal();
    // Read before the release, which may destroy the dialog.
    const bool applied = dialog->hasApplied();
    dialog->release();
    return applied;
}
