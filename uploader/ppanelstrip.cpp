/*
 * Builds a column of buttons from the studio's panel entries and turns a press back into an entry
 * index. The constructor creates and measures the buttons, evens out their widths, then fits the
 * window around the column. The link between the two halves is the tag, kFirstTag plus the index,
 * which updateFrom reverses.
 */
#include "uploader/ppanelstrip.h"

#include "files/translatedtext.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/udesktop.h"
#include "ui/values/uframe.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uvalue.h"
#include "uploader/ppanelentry.h"
#include "uploader/pstudio.h"

#include <algorithm>

namespace
{
const TranslatedText devicesTitle("Devices");

constexpr std::uint32_t kStripStyle =
    UWindow::kRememberLocation | UWindow::kBorder | UWindow::kTitle | UWindow::kCloseButton;
constexpr std::int32_t kMargin = 2;
constexpr std::int32_t kBelowScreenTop = 100;
} // namespace

PPanelStrip::PPanelStrip() : UPanel(Rect(0, 400, 100, 800), kStripStyle, devicesTitle.text())
{
    PStudio* studio = PStudio::instance();
    const std::int32_t count = studio ? studio->countPanelEntries() : 0;
    UScheme* scheme = getScheme();
    const std::int32_t buttonHeight = scheme ? scheme->getMetric(UScheme::kButtonHeight) : 20;
    UDesktop* desktop = UDesktop::get();
    const Rect screen = desktop ? desktop->getScreenRect() : Rect(0, 0, 1024, 768);

    auto* column = new URowColumn(Rect(0, 0, getFrame().width(), getFrame().height()), URowColumnLayout::kVertical);
    column->setMarginAndSpacing(kMargin, kMargin);
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        PPanelEntry* entry = studio->getPanelEntry(i);
        UView* made = scheme ? scheme->createStandardControl(UScheme::kPushButton, Rect(0, 0, 100, buttonHeight), 0,
                                                             nullptr, entry->getName().text16())
                             : nullptr;
        auto* button = dynamic_cast<UControl*>(made);
        if (!button)
        {
            // A control of another type is given back, and its entry gets no button. The later
            // tags do not shift, since they follow the entry index and not the button's place.
            if (made)
                made->release();
            continue;
        }
        button->sizeToFit(0, 0);
        button->setTarget(this, kFirstTag + i);
        widest = std::max(widest, button->getFrame().width());
        column->addView(button);
    }
    // A second pass is needed because the widest button is known only after all have been fitted
    // to their titles.
    for (UView* button : column->getSubViews())
    {
        Rect frame = button->getFrame();
        frame.right = frame.left + widest;
        button->setFrame(frame, false);
    }
    column->sizeToFit(kMargin, kMargin);
    Rect columnFrame = column->getFrame();
    columnFrame.moveTo(Point(0, 0));
    column->setFrame(columnFrame, false);

    // Added before the column, so that the frame lies behind the buttons.
    addView(new UFrame(columnFrame, UFrame::kDialogFrame, nullptr));
    addView(column);
    setSize(Point(columnFrame.width(), columnFrame.height()));
    // On a 1024 pixel wide screen starting at 0, a column 120 wide is placed at x 904, y 100.
    setPosition(Point(screen.right - columnFrame.width(), screen.top + kBelowScreenTop));
    show();
}

void PPanelStrip::updateFrom(CmObject* changed, std::int32_t message)
{
    (void)message;
    if (!changed || !changed->isTypeOf("UValue", true))
        return;
    // The type test above makes this cast valid. Tag 1002 opens entry 2.
    const std::int32_t tag = static_cast<UValue*>(changed)->getTag();
    if (tag < kFirstTag)
        return;
    if (PStudio* studio = PStudio::instance())
        static_cast<void>(studio->openPanel(tag - kFirstTag));
}
