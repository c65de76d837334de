#include "base/onetimeprocedure.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/overlayfocusnavigation.h"
#include "ui/controls/overlaypopuphost.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const kPanel = "<template name=\"options\" size=\"0,0,80,40\">"
                           "<view name=\"inside\" size=\"0,0,80,40\"/>"
                           "</template>"
                           "<template name=\"t\" size=\"0,0,200,100\">"
                           "<control class=\"PopupOverlayGadget\" name=\"good\" template=\"options\""
                           " maskcolor=\"#102030\" size=\"10,10,20,20\"/>"
                           "<control class=\"PopupOverlayGadget\" name=\"empty\" template=\"nothing\""
                           " size=\"40,10,20,20\"/>"
                           "</template>";

// Records what the shell would show: the content's size and the gadget's
// value while the popup runs.
class RecordingHost : public OverlayPopupHost
{
public:
    RecordingHost() { install(this); }
    ~RecordingHost() override { install(nullptr); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    void runPopup(UPopupOverlayGadget& gadget, UView* content) override
    {
        contentWidths.push_back(content->getFrame().width());
        valuesWhileOpen.push_back(gadget.getValue());
        mask = gadget.getMaskColor();
        content->release();
    }

    std::vector<std::int32_t> contentWidths;
    std::vector<std::int32_t> valuesWhileOpen;
    RgbColor mask;
};
} // namespace

// Pressing the gadget shows its template's view in the popup and springs
// back when the popup has closed; a template that builds nothing shows
// nothing and springs back too.
TEST(PopupOverlayGadget, APressRunsThePopupOfItsTemplateAndSpringsBack)
{
    // The control classes register at start-up.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    ViewTestHost host(200, 100);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kPanel)) << wizard.getErrorText().text8();
    UIWizard* previous = UIWizard::current();
    UIWizard::setCurrent(&wizard);
    RecordingHost popups;
    UIViewBuilder builder(wizard);
    UView* panel = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(panel);
    host.add(panel);
    ASSERT_EQ(panel->getSubViews().size(), 2u);
    auto* good = dynamic_cast<UPopupOverlayGadget*>(panel->getSubViews()[0]);
    auto* empty = dynamic_cast<UPopupOverlayGadget*>(panel->getSubViews()[1]);
    ASSERT_TRUE(good && empty);

    EXPECT_TRUE(host.click({15, 15}));
    host.runIdle();
    EXPECT_EQ(popups.contentWidths, std::vector<std::int32_t>({80}));
    EXPECT_EQ(popups.valuesWhileOpen, std::vector<std::int32_t>({1}));
    EXPECT_EQ(good->getValue(), 0);
    EXPECT_EQ(popups.mask.red, 0x10 << 8);
    EXPECT_EQ(popups.mask.blue, 0x30 << 8);

    EXPECT_TRUE(host.click({45, 15}));
    host.runIdle();
    EXPECT_EQ(popups.contentWidths.size(), 1u);
    EXPECT_EQ(empty->getValue(), 0);
    UIWizard::setCurrent(previous);
}

// The focus moves to the nearest control in the direction, measured to the
// middle of its facing edge; none beyond keeps it where it is.
TEST(OverlayFocusNavigation, MovesToTheNearestControlInTheDirection)
{
    // A 2 x 2 grid of controls and a wide one below.
    UView a(Rect(0, 0, 10, 10)), b(Rect(0, 0, 10, 10)), c(Rect(0, 0, 10, 10)), d(Rect(0, 0, 10, 10)),
        e(Rect(0, 0, 10, 10));
    OverlayFocusNavigation navigation;
    navigation.add(Rect(0, 0, 20, 10), &a);
    navigation.add(Rect(30, 0, 50, 10), &b);
    navigation.add(Rect(0, 20, 20, 30), &c);
    navigation.add(Rect(30, 20, 50, 30), &d);
    navigation.add(Rect(0, 40, 50, 50), &e);
    struct Case
    {
        UView* from;
        bool forward;
        std::int32_t axis;
        UView* to;
    };
    const Case cases[] = {
        {&a, true, OverlayFocusNavigation::kHorizontal, &b},
        {&b, true, OverlayFocusNavigation::kHorizontal, nullptr},
        {&b, false, OverlayFocusNavigation::kHorizontal, &a},
        {&a, true, OverlayFocusNavigation::kVertical, &c},
        {&d, true, OverlayFocusNavigation::kVertical, &e},
        {&e, false, OverlayFocusNavigation::kVertical, &c},
        {&a, false, OverlayFocusNavigation::kVertical, nullptr},
        {&a, true, 3, nullptr},
        {nullptr, true, OverlayFocusNavigation::kHorizontal, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(navigation.neighbour(c.from, c.forward, c.axis), c.to) << (&c - cases);
}
