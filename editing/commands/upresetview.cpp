/*
 * Lays out a preset menu and two buttons in a frame and turns button presses into storing or
 * removing presets. The constructor sizes everything from the default scheme's metrics and makes
 * itself the target of both buttons. Their changes come back through updateFrom, which tells them
 * apart by tag and calls the preset list value. The view holds a reference on that value from
 * construction to destruction.
 */
#include "editing/commands/upresetview.h"

#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "files/translator.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uframe.h"
#include "ui/values/uvalue.h"

#include <tuple>

namespace
{
// A missing scheme and a metric of zero or less both lead to the fallback, so sizes stay positive.
std::int32_t metricAt(std::int32_t index, std::int32_t fallback)
{
    const UScheme* scheme = UScheme::getDefault();
    const std::int32_t value = scheme ? scheme->getMetric(index) : 0;
    return value > 0 ? value : fallback;
}

Rect viewFrame(const Point& position, bool inRow)
{
    const std::int32_t m0 = metricAt(0, 5);
    const std::int32_t m1 = metricAt(1, 20);
    const std::int32_t m3 = metricAt(3, 18);
    // Has to leave room for the constructor's layout. With the fallbacks 5, 20 and 18 a row is 268
    // wide and its last button ends at 259; stacked, the height is 97 and the last button ends at
    // 84.
    const std::int32_t width = inRow ? 4 * m0 + 248 : 100;
    const std::int32_t height = inRow ? m1 + m0 + 20 : m0 + 2 * m1 + m3 + 34;
    return Rect(position.x, position.y, position.x + width, position.y + height);
}
} // namespace

UPresetView::UPresetView(const Point& position, UPresetListValue* value, bool inRow)
    : UView(viewFrame(position, inRow)), value(value)
{
    value->addRef();
    const std::int32_t m0 = metricAt(0, 5);
    const std::int32_t m1 = metricAt(1, 20);
    const std::int32_t m3 = metricAt(3, 18);
    const Rect bounds(0, 0, getFrame().width(), getFrame().height());
    auto* frame = new UFrame(bounds, 3, Translator::translate(u"Presets"));
    addView(frame);
    Rect menuFrame;
    Rect storeFrame;
    Rect removeFrame;
    const std::int32_t top = 16;
    if (inRow)
    {
        menuFrame = Rect(m0, top, m0 + 88, top + m1);
        storeFrame = Rect(menuFrame.right + m0, top, menuFrame.right + m0 + 78, top + m1);
        removeFrame = Rect(storeFrame.right + m0, top, storeFrame.right + m0 + 78, top + m1);
    }
    else
    {
        menuFrame = Rect(m0, top, bounds.right - m0, top + m3);
        storeFrame = Rect(m0, menuFrame.bottom + m0, bounds.right - m0, menuFrame.bottom + m0 + m1);
        removeFrame = Rect(m0, storeFrame.bottom + m0, bounds.right - m0, storeFrame.bottom + m0 + m1);
    }
    auto* menu = new UPresetOptionMenu(menuFrame, UTextDisplay::kLed, value);
    // The LED look writes in the scheme's data-field text colour, which the
    // standard schemes make as dark as the LED background: the preset's
    // name is lit in the LED colour instead, as the menu's arrow is.
    UFont lit = menu->getFont();
    lit.setColor(UTextDisplay::getLedColor());
    menu->setFont(lit);
    frame->addView(menu);
    // The scheme makes the buttons, so without one the view has only its menu.
    if (UScheme* scheme = UScheme::getDefault())
    {
        for (const auto& [tag, title, place] :
             {std::tuple{kStore, u"Store", storeFrame}, std::tuple{kRemove, u"Remove", removeFrame}})
        {
            if (UView* button =
                    scheme->createStandardControl(UScheme::kPushButton, place, 0, nullptr, Translator::translate(title)))
            {
                if (auto* control = dynamic_cast<UControl*>(button))
                    control->setTarget(this, tag);
                frame->addView(button);
            }
        }
    }
}

UPresetView::~UPresetView()
{
    value->release();
}

void UPresetView::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* button = dynamic_cast<UValue*>(changed);
    // A button reports both press and release; only a value above its minimum is a press, so each
    // click acts once.
    if (!button || button->getValue() <= button->getMin())
    {
        UView::updateFrom(changed, message);
        return;
    }
    if (button->getTag() == kStore)
        value->storePreset(nullptr);
    else if (button->getTag() == kRemove)
        value->removeCurrentPreset();
}
