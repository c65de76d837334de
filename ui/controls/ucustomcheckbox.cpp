/*
 * Draws the box part of three kinds of check box, leaving everything else to UCheckBoxBase. The
 * two square kinds share drawSquareBox and pass in the mark to draw; the radio button builds its
 * ring and dot from arcs. All read the on, pressed and enabled states at drawing time and keep
 * none themselves. Without a scheme nothing is drawn.
 */
#include "ui/controls/ucustomcheckbox.h"

#include "ui/graphics/uphysicaldrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

#include <numbers>

namespace
{
constexpr std::int32_t kBoxSize = UCustomCheckBox::kBoxSize;
// drawStandard types of the box.
constexpr std::int32_t kDataField = 7;
constexpr std::int32_t kPanelField = 8;

// The box at the left, centred vertically.
Rect boxRect(UView& view)
{
    // A view 20 high gives (20 - 13) / 2 = 3, so the box runs from 3 to 16. In a view lower than
    // 13 the top turns negative and the box sticks out on both sides.
    const std::int32_t top = (view.getHeight() - kBoxSize) / 2;
    return Rect(0, top, kBoxSize, top + kBoxSize);
}

// The square box of the check boxes, with the mark drawn by mark when on.
template <class Mark> void drawSquareBox(UCheckBoxBase& box, UDrawDevice& device, Mark mark)
{
    UScheme* scheme = box.getScheme();
    if (!scheme)
        return;
    Rect r = boxRect(box);
    const bool plain = box.getValueObject()->isEnabled() && !box.isPressed();
    scheme->drawStandard(device, r, plain ? kDataField : kPanelField, nullptr);
    if (!box.isOn())
        return;
    // Leaves 13 - 2 * 3 = 7 pixels a side for the mark, clear of the box's edge.
    r.inset(3);
    mark(*scheme, r, scheme->getColor(UScheme::kDataFieldFore));
}

// Keeps the pen of a filled circle for its outline while it lives.
class PieOutline
{
public:
    // The setting is static, shared by whatever draws next, so the earlier state is put back
    // rather than simply switched off.
    PieOutline() : previous(UPhysicalDrawDevice::pieOutline()) { UPhysicalDrawDevice::setPieOutline(true); }
    ~PieOutline() { UPhysicalDrawDevice::setPieOutline(previous); }
    // A copy would restore the setting a second time, at the end of its own life.
    PieOutline(const PieOutline&) = delete;
    PieOutline& operator=(const PieOutline&) = delete;

private:
    bool previous;
};
} // namespace

// While the base's constructor runs, virtual calls do not reach this class's getBoxSize, so the
// size is taken again here.
UCustomCheckBox::UCustomCheckBox(const Rect& frame, UValue* value, const char16_t* title)
    : UCheckBoxBase(frame, value, title)
{
    // The base measured without the box.
    sizeToFit(0, 0);
}

UCustomCheckBox::~UCustomCheckBox() = default;

void UCustomCheckBox::drawBox(UDrawDevice& device)
{
    drawSquareBox(*this, device,
                  [&](UScheme& scheme, const Rect& r, const UColor& color)
                  { scheme.drawCheckMark(device, r, color); });
}

UCrossCheckBox::UCrossCheckBox(const Rect& frame, UValue* value, const char16_t* title)
    : UCheckBoxBase(frame, value, title)
{
}

UCrossCheckBox::~UCrossCheckBox() = default;

void UCrossCheckBox::drawBox(UDrawDevice& device)
{
    drawSquareBox(*this, device,
                  [&](UScheme& scheme, const Rect& r, const UColor& color)
                  { scheme.drawCross(device, r, color); });
}

UCustomRadioButton::UCustomRadioButton(const Rect& frame, UValue* value, const char16_t* title)
    : UCheckBoxBase(frame, value, title)
{
    addCheckFlags(kRadio);
}

UCustomRadioButton::~UCustomRadioButton() = default;

void UCustomRadioButton::drawBox(UDrawDevice& device)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    // Has to outlive both fillArc calls; its destructor also covers the early return of an
    // unchecked button.
    PieOutline outline;
    constexpr float kFullCircle = 2 * std::numbers::pi_v<float>;
    const Rect box = boxRect(*this);
    const bool plain = value->isEnabled() && !isPressed();
    if (plain)
        device.setBrush(scheme->getBrush(UScheme::kDataFieldBack));
    else if (UBrush* background = getStyle())
        device.setBrush(*background);
    device.setPen(scheme->getPen(UScheme::kFrameBottom));
    device.fillArc(box, 0, kFullCircle);
    // The lower right of the ring in the lighter colour, for depth.
    Rect savedClip;
    device.getClipRect(savedClip);
    Rect lower = box;
    // With the box at 0, 3 to 13, 16 the clip starts at 3, 6, so the second ring replaces just the
    // part to the right of and below that point.
    lower.offset(3, 3);
    device.setClipRect(lower);
    device.setPen(scheme->getPen(UScheme::kFrameTop));
    device.frameArc(box, 0, kFullCircle);
    // Restored before the return below, or later drawing on the device would stay clipped.
    device.setClipRect(savedClip);
    if (!isOn())
        return;
    Rect dot = box;
    // 13 - 2 * 4 leaves a dot 5 pixels across.
    dot.inset(4);
    device.setBrush(scheme->getBrush(isPressed() ? UScheme::kDataFieldBack : UScheme::kDataFieldFore));
    device.setPen(scheme->getPen(UScheme::kFrameBottom));
    device.fillArc(dot, 0, kFullCircle);
}
