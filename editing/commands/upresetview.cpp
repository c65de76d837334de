#include "editing/commands/upresetview.h"

#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "files/translator.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uframe.h"
#include "ui/values/uvalue.h"

#include <tuple>

namespace
{
std::int32_t metricAt(std::int32_t index, std::int32_t fallback)
{
    const UScheme* scheme = UScheme::getDefault();
    const std::int32_t value = scheme ? scheme->getMetric(index) : 0;
    return value > 0 ? value : fallback;
}

// The view's width; its height follows from the frame's title and the
// controls (see the constructor).
Rect viewFrame(const Point& position, bool inRow)
{
    const std::int32_t m0 = metricAt(0, 5);
    const std::int32_t width = inRow ? 4 * m0 + 248 : 100;
    return Rect(position.x, position.y, position.x + width, position.y);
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
    // The controls lie in the frame's content, below its title.
    const std::int32_t width = frame->getWidth();
    Rect menuFrame;
    Rect storeFrame;
    Rect removeFrame;
    if (inRow)
    {
        menuFrame = Rect(m0, m0, m0 + 88, m0 + m1);
        storeFrame = Rect(menuFrame.right + m0, m0, menuFrame.right + m0 + 78, m0 + m1);
        removeFrame = Rect(storeFrame.right + m0, m0, storeFrame.right + m0 + 78, m0 + m1);
    }
    else
    {
        menuFrame = Rect(m0, m0, width - m0, m0 + m3);
        storeFrame = Rect(m0, menuFrame.bottom + m0, width - m0, menuFrame.bottom + m0 + m1);
        removeFrame = Rect(m0, storeFrame.bottom + m0, width - m0, storeFrame.bottom + m0 + m1);
    }
    // A bordered field like the other value fields, so that the preset's
    // name reads in the window's text colour.
    frame->addView(new UPresetOptionMenu(menuFrame, UTextDisplay::kBorder | UTextDisplay::kNoTitle, value));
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
    // The frame, and this view with it, as tall as the title and the
    // controls below it.
    frame->setContentSize(Rect(0, 0, width, removeFrame.bottom + m0), false);
    Rect own = getFrame();
    own.bottom = own.top + frame->getFrame().height();
    setFrame(own, false);
}

UPresetView::~UPresetView()
{
    value->release();
}

void UPresetView::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* button = dynamic_cast<UValue*>(changed);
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
