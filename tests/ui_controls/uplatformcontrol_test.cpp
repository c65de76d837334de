/*
 * Checks platform check boxes, radio buttons and text buttons against a fake native side, covering
 * sizes, state and keys without real window controls. FakePlatform installs itself as the service,
 * so it is declared before any view that needs measuring or a native control. Opening a root view
 * makes its controls ask for their native parts, and closing it gives them back. Objects are
 * counted by hand: a view added to a parent goes with that parent, while a value made by a test is
 * released by the test. Tests that open a window close it, call forget, and then release the root.
 */
#include "base/fmessage.h"
#include "base/fstring.h"
#include "base/updatehandler.h"
#include "tests/ui_controls/fakenativecontrol.h"
#include "tests/ui_values/probeview.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/uplatformcheckbox.h"
#include "ui/controls/utextbutton.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Makes fake native controls with the view's title, measures titles as 7
// pixels a character and 15 high, and keeps the control it made last.
class FakePlatform : public PlatformControlService
{
public:
    FakePlatform() { PlatformControlService::install(this); }
    // Only uninstalls the service. A control still kept in last is not released here, so a test
    // that caused one to be made calls forget first.
    ~FakePlatform() override { PlatformControlService::install(nullptr); }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    IPlatformControl* createPlatformControl(UControl* view, const Rect& rect) override
    {
        auto* made = new FakeNativeControl;
        made->title = view->getTitle().text16();
        made->bounds = rect;
        ++made->count; // kept by the test too
        // Only the newest control is held, so the reference to the one before is given back before
        // the pointer is overwritten.
        if (last)
            last->release();
        last = made;
        return made;
    }
    bool measurePlatformButton(UControl* view, Rect& out) override
    {
        // "Always on" has 9 characters and so measures 63 by 15. The origin is 0, 0 because only
        // the size matters.
        out = Rect(0, 0, 7 * view->getTitle().length(), 15);
        return true;
    }
    // Gives back the test's own reference. Clearing the pointer makes a second call do nothing.
    void forget()
    {
        if (last)
            last->release();
        last = nullptr;
    }

    FakeNativeControl* last = nullptr;
};

// A root view that reports the class name UModalDialog, by which a check box can tell it from a
// plain window when Space is pressed.
class ModalDialogRoot : public URootView
{
public:
    DECLARE_CLASS_NAMES(UModalDialog, URootView)
    explicit ModalDialogRoot(const Rect& frame) : URootView(frame) {}
};
} // namespace

TEST(PlatformControl, GetsItsNativeControlWhenTheWindowOpensWithTheCurrentState)
{
    FakePlatform platform;
    auto* root = new URootView(Rect(0, 0, 300, 200));
    auto* group = new ProbeView(Rect(20, 30, 220, 130));
    root->addView(group);
    auto* value = new UIntValue(0, 1);
    // State and enabling are set before any native control exists, so the control has to be given
    // both when it is made and cannot rely on hearing of a change.
    value->setValue(1);
    value->setEnabled(false);
    auto* box = new UPlatformCheckBox(Rect(5, 6, 100, 26), value, u"Keep");
    group->addView(box);
    EXPECT_EQ(box->getNativeControl(), nullptr) << "the window is not open";
    root->open();
    ASSERT_NE(platform.last, nullptr);
    EXPECT_EQ(box->getNativeControl(), platform.last);
    EXPECT_EQ(platform.last->title, u"Keep");
    EXPECT_EQ(platform.last->shown, 1);
    EXPECT_FALSE(platform.last->enabled);
    // The group's origin 20, 30 plus the box's 5, 6 gives 25, 36. The width is 4 characters of 7,
    // or 28, in place of the 95 asked for; the bottom is 30 + 26 = 56.
    EXPECT_EQ(platform.last->bounds, Rect(25, 36, 25 + 28, 56));
    // The parent is flagged as well. Further down the group moves without changing size, and the
    // native bounds still have to follow.
    EXPECT_TRUE(group->hasFlag(UView::kAlwaysResized));

    // Changes are passed on as they happen.
    FakeNativeControl* native = platform.last;
    value->setEnabled(true);
    value->setValue(0);
    // The value's changes are delivered here before they are checked; the title and frame changes
    // below are checked without a delivery.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_TRUE(native->enabled);
    EXPECT_EQ(native->shown, 0);
    box->setTitle(u"Keep all");
    EXPECT_EQ(native->title, u"Keep all");
    // The group moves 20 to the right, so the left edge goes from 25 to 45. The width stays 28
    // although "Keep all" would measure 56.
    group->setFrame(Rect(40, 30, 240, 130), true);
    EXPECT_EQ(native->bounds, Rect(45, 36, 45 + 28, 56)) << "a new title does not resize";

    root->close();
    EXPECT_EQ(box->getNativeControl(), nullptr);
    // Closing gave back the view's reference. This must be read before forget, which drops the
    // last one and may end the object.
    EXPECT_EQ(native->count, 1u) << "only the test holds it";
    platform.forget();
    root->release();
    value->release();
}

TEST(PlatformControl, RadioButtonKeepsTheSideItIsAttachedTo)
{
    FakePlatform platform;
    struct Case
    {
        std::uint32_t attachment;
        // Attached on the right, 140 stays and the left edge becomes 140 - 63 = 77. With neither
        // side or both, the view is centred: (100 + 140 - 63) / 2 = 88 in whole numbers, and 88 +
        // 63 = 151.
        Rect expected;
    };
    // "On" measures 14 wide; "Always on" 63. The view starts 100 to 140.
    const Case cases[] = {
        {UView::kAttachLeft, Rect(100, 10, 163, 25)},
        {UView::kAttachRight, Rect(77, 10, 140, 25)},
        {0, Rect(88, 10, 151, 25)},
        {UView::kAttachLeft | UView::kAttachRight, Rect(88, 10, 151, 25)},
    };
    for (const Case& c : cases)
    {
        auto* radio = new UPlatformRadioButton(Rect(100, 10, 140, 25), nullptr, nullptr);
        radio->setAttachment(c.attachment);
        radio->setTitle(u"Always on");
        radio->sizeToFit(0, 0);
        EXPECT_EQ(radio->getFrame(), c.expected) << "attachment " << c.attachment;
        radio->release();
    }
    // No sizeToFit call is needed here: the constructor already widens the box from 40 to 63 for
    // its title.
    auto* box = new UPlatformCheckBox(Rect(100, 10, 140, 30), nullptr, u"Always on");
    EXPECT_EQ(box->getFrame(), Rect(100, 10, 163, 30)) << "a check box keeps its height";
    box->release();
}

TEST(PlatformControl, SpaceTogglesACheckBoxOnlyInAModalDialogAndSwitchesARadioButtonOn)
{
    UKeyCode space;
    space.virtualKey = UKeyCode::kSpace;
    auto* plain = new URootView(Rect(0, 0, 200, 100));
    auto* dialog = new ModalDialogRoot(Rect(0, 0, 200, 100));
    // All three controls share this value, so each key press can be judged by the same number.
    auto* value = new UIntValue(0, 1);
    auto* outside = new UPlatformCheckBox(Rect(0, 0, 50, 20), value, u"A");
    auto* inside = new UPlatformCheckBox(Rect(0, 0, 50, 20), value, u"B");
    auto* radio = new UPlatformRadioButton(Rect(0, 30, 50, 50), value, u"C");
    plain->addView(outside);
    dialog->addView(inside);
    plain->addView(radio);
    // In a plain window the key is reported as not handled, which leaves it free for other use,
    // and the value does not move.
    EXPECT_FALSE(outside->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(inside->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(inside->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 0);
    // The radio button sits in the plain window and still takes Space. The second press leaves the
    // value at 1, where a check box would have gone back to 0.
    EXPECT_TRUE(radio->onKeyDown(space));
    EXPECT_TRUE(radio->onKeyDown(space));
    EXPECT_EQ(value->getValue(), 1);
    plain->release();
    dialog->release();
    value->release();
}

TEST(PlatformControl, CheckBoxWithoutAValueGetsABooleanOne)
{
    auto* box = new UPlatformCheckBox(Rect(0, 0, 50, 20), nullptr, u"A");
    EXPECT_EQ(box->getMin(), 0);
    EXPECT_EQ(box->getMax(), 1);
    // Comparing the class name pins the exact class; a cast would accept derived values too.
    EXPECT_STREQ(box->getValueObject()->className(), "UValue");
    box->release();
}

TEST(TextButton, SizesToItsTitleAtLeastToTheSchemesButtonSizeOnTheSideItIsAttachedTo)
{
    FakePlatform platform;
    // The schemes must exist before the default one is asked for its metrics, and they are
    // released only after the last button is gone.
    UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    const std::int32_t minimumWidth = scheme->getMetric(UScheme::kButtonWidth);
    const std::int32_t minimumHeight = scheme->getMetric(UScheme::kButtonHeight);
    // The fake measures 7 pixels a character plus nothing: "OK" is far narrower than a button.
    struct Case
    {
        const char16_t* title;
        std::uint32_t attachment;
        std::int32_t left;
    };
    // The last case has 30 characters, 210 wide. Its expected left edge holds as long as the
    // scheme's minimum width is not above 210.
    const std::int32_t longWidth = 7 * 30;
    const Case cases[] = {
        {u"OK", UView::kAttachLeft, 100},
        {u"OK", UView::kAttachRight, 140 - minimumWidth},
        {u"OK", 0, (100 + 140 - minimumWidth) / 2},
        {u"OK", UView::kAttachLeft | UView::kAttachRight, (100 + 140 - minimumWidth) / 2},
        {u"A title of thirty characters..", UView::kAttachRight, 140 - longWidth},
    };
    for (const Case& c : cases)
    {
        // The frame starts only 4 high, so the height has to grow as well; the top stays at 10 in
        // every case.
        auto* button = new UTextButton(Rect(100, 10, 140, 14), nullptr, c.title, 0);
        button->setAttachment(c.attachment);
        button->sizeToFit(0, 0);
        const std::int32_t width =
            std::max(minimumWidth, 7 * static_cast<std::int32_t>(std::u16string(c.title).size()));
        EXPECT_EQ(button->getFrame(), Rect(c.left, 10, c.left + width, 10 + std::max(minimumHeight, 15)))
            << "attachment " << c.attachment;
        button->release();
    }
    // An empty frame sizes the button at once; a button without a title keeps its frame.
    auto* made = new UTextButton(Rect(), nullptr, u"OK", 0);
    // The width is already the minimum without a call to sizeToFit.
    EXPECT_EQ(made->getFrame().width(), minimumWidth);
    made->release();
    auto* untitled = new UTextButton(Rect(5, 5, 20, 9), nullptr, nullptr, 0);
    untitled->sizeToFit(0, 0);
    EXPECT_EQ(untitled->getFrame(), Rect(5, 5, 20, 9));
    untitled->release();
    UScheme::releaseApplicationSchemes();
}

TEST(TextButton, ReturnAndEnterPressItTheWheelDoesNothingAndItsNativeButtonFollowsTheDefaultLook)
{
    FakePlatform platform;
    auto* root = new URootView(Rect(0, 0, 300, 200));
    auto* value = new UIntValue(0, 3);
    auto* button = new UTextButton(Rect(10, 10, 90, 30), value, u"Go", 0);
    root->addView(button);
    root->open();
    ASSERT_EQ(button->getNativeControl(), platform.last);

    UKeyCode key;
    key.virtualKey = UKeyCode::kSpace;
    EXPECT_FALSE(button->onKeyDown(key));
    for (const std::uint8_t pressing : {UKeyCode::kReturn, UKeyCode::kEnter})
    {
        // Reset for each key, so that the second key has to press the button by itself. A press
        // sets the value to its maximum, here 3 and not 1.
        value->setValue(0);
        key.virtualKey = pressing;
        EXPECT_TRUE(button->onKeyDown(key));
        EXPECT_EQ(value->getValue(), 3) << "key " << int(pressing);
    }
    value->setEnabled(false);
    value->setValue(0);
    // The button learns that its value is disabled through this delivery. The key still holds
    // Enter from the loop, a key that did press the button a moment ago.
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_FALSE(button->onKeyDown(key)) << "a disabled button is not pressed";
    EXPECT_EQ(value->getValue(), 0);
    // Enabled again before the wheel is tried; otherwise a value left at 0 could be put down to
    // the disabled state.
    value->setEnabled(true);
    UpdateHandler::instance()->deliverDeferred(nullptr);

    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    EXPECT_EQ(button->receiveMessage(&wheel), 0);
    EXPECT_EQ(value->getValue(), 0);

    EXPECT_FALSE(button->getDefaultFlag());
    button->setDefaultFlag(true);
    EXPECT_TRUE(button->getDefaultFlag());
    // The native button is told once, at the time of the call, with no deferred delivery in
    // between.
    EXPECT_EQ(platform.last->styleUpdates, 1);

    UKeyCode access;
    EXPECT_FALSE(button->getAccessKey(access)) << "none until one is given";
    UKeyCode g;
    g.character = u'g';
    EXPECT_TRUE(button->setAccessKey(g));
    ASSERT_TRUE(button->getAccessKey(access));
    EXPECT_EQ(access.character, u'g');

    root->close();
    platform.forget();
    root->release();
    value->release();
}
