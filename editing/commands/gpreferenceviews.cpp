// The views of the preferences: the control of each kind of value
// preference, and the page view of a page of value preferences, as the
// preference editor shows them.

#include "editing/commands/gpathpreference.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"

#include "base/urect.h"
#include "editing/commands/gpreferenceentry.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "ui/controls/upathselectorview.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/upassworddisplay.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uframe.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/uvalue.h"
#include "ui/values/uvaluebox.h"
#include "ui/values/uview.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kSliderFlags = 0x408;
constexpr std::int32_t kLabelFont = 3;
constexpr std::int32_t kLabelColor = 20;
constexpr std::uint32_t kValueDisplayStyle = 514;

// The fallback covers three cases: no current scheme, a name without an index, and a metric that
// is zero or negative.
std::int32_t metric(const char* name, std::int32_t fallback)
{
    const UScheme* scheme = UScheme::getCurrent();
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    const std::int32_t value = scheme && index >= 0 ? scheme->getMetric(index) : 0;
    return value > 0 ? value : fallback;
}

// Answers null without a scheme, so callers must test the result before adding it to a parent.
UView* standardControl(std::int32_t type, const Rect& frame, std::uint32_t style, UValue* value,
                       const char16_t* title)
{
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->createStandardControl(type, frame, style, value, title) : nullptr;
}

ULabel* smallLabel(const Rect& frame, const char16_t* text)
{
    auto* label = new ULabel(frame, text, 0, ULabel::kFitWidth);
    if (const UScheme* scheme = UScheme::getCurrent())
    {
        UFont font = scheme->getFont(kLabelFont);
        font.setColor(scheme->getColor(kLabelColor));
        label->setFont(font);
    }
    return label;
}
} // namespace

UView* GPreferenceValue::createView(const URect& frame)
{
    // The controls work on the edit value, so what the user changes stays out of the live value
    // until apply, except for buttons.
    UValue* value = beginEdit();
    const String& title = getName();
    const std::int32_t titleWidth = 2 * labelWidth;
    // With a labelWidth of 80 the title takes 160: a frame 400 wide leaves 240 for the display,
    // and one 170 wide would leave 10, which is raised to 20.
    const std::int32_t displayWidth = std::max(frame.width() - titleWidth, 20);
    switch (kind)
    {
    case kCheckBox:
        return standardControl(UScheme::kCheckBox,
                               Rect(frame.left, frame.top, frame.right, frame.top + metric("checkboxheight", 16)), 0,
                               value, title.text16());
    case kTextEdit:
    {
        auto* edit = new UTextEdit(frame, 1, value, title.text16(), displayWidth);
        if (!getUnit().isEmpty())
            edit->setSuffix(getUnit().text16());
        return edit;
    }
    case kOptionMenu:
        return new UOptionMenu(frame, 0x10001, value, title.text16(), displayWidth);
    case kValueBox:
        return new UValueBox(Rect(frame.left, frame.top, frame.left + labelWidth + 80, frame.bottom), 1, value,
                             title.text16());
    case kSlider:
    {
        // The parts are placed relative to the holder, so their coordinates start at 0 and not at
        // the frame's corner.
        auto* holder = new UView(frame);
        const std::int32_t height = frame.height();
        ULabel* minimum = smallLabel(Rect(0, 0, 30, height), u"min");
        holder->addView(minimum);
        // The position comes from the label's actual frame, which may differ from the width of 30
        // asked for.
        const std::int32_t sliderLeft = minimum->getFrame().right + 4;
        const std::int32_t sliderRight = sliderLeft + titleWidth;
        if (UView* slider =
                standardControl(UScheme::kSlider, Rect(sliderLeft, 0, sliderRight, height), kSliderFlags, value, nullptr))
            holder->addView(slider);
        ULabel* maximum = smallLabel(Rect(sliderRight + 4, 0, sliderRight + 34, height), u"max");
        holder->addView(maximum);
        const std::int32_t nameLeft = maximum->getFrame().right + 8;
        // The name is left out when less than labelWidth remains for it. If both labels keep a
        // width of 30 and labelWidth is 80, the slider spans 34 to 194, the name starts at 236,
        // and the frame must be at least 316 wide.
        if (nameLeft + labelWidth <= frame.width())
            holder->addView(smallLabel(Rect(nameLeft, 0, frame.width(), height), title.text16()));
        return holder;
    }
    case kFramedSlider:
    {
        const std::int32_t margin = metric("margin", 5);
        const std::int32_t height = frame.height();
        // The group is taller than the frame passed in: with a margin of 5 and a height of 18 it
        // is 38 high, and the slider lies from 10 to 28. Callers that stack views must use the
        // resulting frame.
        auto* group = new UFrame(Rect(frame.left, frame.top, frame.right, frame.top + height + 4 * margin), 3,
                                 title.text16());
        if (UView* slider = standardControl(UScheme::kSlider,
                                            Rect(margin, 2 * margin, margin + titleWidth, 2 * margin + height),
                                            kSliderFlags, value, nullptr))
            group->addView(slider);
        // The display is bound to the same value as the slider, so it shows the number that the
        // slider sets.
        group->addView(new UTextDisplay(Rect(2 * margin + titleWidth, 2 * margin,
                                             2 * margin + titleWidth + labelWidth, 2 * margin + height),
                                        kValueDisplayStyle, value, nullptr));
        return group;
    }
    case kButton:
        return standardControl(UScheme::kPushButton,
                               Rect(frame.left, frame.top, frame.left + metric("buttonwidth", 80),
                                    frame.top + metric("buttonheight", 20)),
                               0, value, title.text16());
    case kPassword:
        return new UPasswordDisplay(frame, 0, value, title.text16(), displayWidth);
    default:
        return nullptr;
    }
}

UView* GPathPreference::createView(const URect& frame)
{
    static TranslatedText browse("Browse...");
    // The height is two button heights, whatever the bottom of the frame says; the callers read
    // the real size from the view.
    const std::int32_t height = 2 * metric("buttonheight", 20);
    // The selector works on a copy, so it does not write into the preference's own path object.
    auto* shown = new FNPath(*path);
    control = new UPathSelectorView(Rect(frame.left, frame.top, frame.right, frame.top + height), kSelectorStyle,
                                    shown, getName().text16(), browse.text(), nullptr);
    shown->release();
    return control;
}

UView* GPreferenceManager::buildPageView(GPreferenceEntry* page, const Rect& area)
{
    if (!page)
        return nullptr;
    const std::int32_t margin = metric("margin", 5);
    // A page without a preference of its own gets a stack of its entries' controls; otherwise its
    // own preference makes the whole view, further down.
    if (!page->getPreference())
    {
        // The value preferences directly on the page, by sort key; equal
        // keys keep the tree's order.
        std::vector<GPreference*> shown;
        for (GPreferenceEntry* entry : page->getEntries())
        {
            GPreference* preference = entry->getPreference();
            if (!preference || !preference->isValuePreference())
                continue;
            // The search stops at the first key that is greater, so a preference goes behind those
            // with an equal key. Keys arriving as B, A, B end up as A, B, B, with the two B in
            // their order of arrival.
            const auto later = std::find_if(shown.begin(), shown.end(), [preference](GPreference* taken) {
                return taken->getSortKey().compare(0, preference->getSortKey()) > 0;
            });
            shown.insert(later, preference);
        }
        auto* container = new UView(Rect(0, 0, area.width(), area.height()));
        std::int32_t top = margin;
        std::int32_t right = 0;
        bool built = false;
        for (GPreference* preference : shown)
        {
            // The height is only a proposal, since some kinds make a taller view.
            URect frame(margin, top, area.width() - margin, top + metric("datafieldheight", 18));
            UView* view = preference->createView(frame);
            // A kind without a control, or a missing scheme, leaves no gap, because top has not
            // moved yet.
            if (!view)
                continue;
            // Only a preference that really produced a view is marked as touched.
            preference->setTouched(true);
            container->addView(view);
            // The next row starts below the real bottom of the view. With a margin of 5 and a
            // field height of 18, a text field spans 5 to 23 and the next one starts at 28, while
            // a framed slider reaches 43 and moves it to 48.
            top = view->getFrame().bottom + margin;
            right = std::max(right, view->getFrame().right);
            built = true;
        }
        if (built)
        {
            // The container grows with its content: at least as wide as the area, wider if a view
            // reaches further right, and as high as the stack, which may exceed the area.
            container->setFrame(Rect(0, 0, std::max(right + margin, area.width()), top), false);
            return container;
        }
        // No view was added, so the empty container is dropped and the caller gets null, as for a
        // missing page.
        container->release();
        return nullptr;
    }
    GPreference* own = page->getPreference();
    // This view keeps the area's own position, unlike the container above, which starts at 0, 0.
    UView* view = own->createView(URect(area.left, area.top, area.right, area.bottom));
    if (view)
        own->setTouched(true);
    return view;
}
