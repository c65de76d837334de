/*
 * Exercises the classes that handle several values or controllers together: a container searched
 * by tag or name, a composite that passes messages to named controllers, a linker that carries a
 * source's position over to its targets, and an enabler that switches a group off and back. The
 * checks centre on what happens between the members, such as duplicate tags, a message coming back
 * to its sender, or a value that was already disabled. Targets are recorders, which show whether a
 * change counted as an edit.
 */
#include "ui/values/fcompositecontroller.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvaluecontainer.h"
#include "ui/values/uvalueenabler.h"
#include "ui/values/uvaluelinker.h"
#include "valuerecorder.h"

#include "base/fmessage.h"

#include <gtest/gtest.h>

TEST(UValueContainerTest, LookupsByTagAndName)
{
    ValueRecorder target;
    auto* container = new UValueContainer;
    UValue* first = container->addIntValue(0, 10, &target, 5, "Level");
    // Shares tag 5 with Level on purpose: a lookup by tag returns the value added first.
    container->addIntValue(0, 10, nullptr, 5, "Other");
    container->addFloatValue(0.0f, 1.0f, nullptr, 6, "Gain");
    EXPECT_EQ(container->getValueByTag(5), first);
    // Names are compared with case, and an empty name finds nothing.
    EXPECT_EQ(container->findValue("level"), nullptr);
    EXPECT_EQ(container->findValue(""), nullptr);
    // Level holds an integer. Asked for a float by tag it answers -1, while by name it answers 0.
    EXPECT_EQ(container->getFloat(5), -1.0f);
    EXPECT_EQ(container->getFloatByName("Level"), 0.0f);
    EXPECT_EQ(first->getTarget(), &target);
    container->release();
}

TEST(UValueContainerTest, ToggleReportsAnEdit)
{
    ValueRecorder target;
    auto* container = new UValueContainer;
    UValue* value = container->addIntValue(0, 10, &target, 1, "Count");
    value->setValue(5);
    // Any number other than 0 toggles to 0, and 0 toggles to 1, so the earlier 5 does not come
    // back. Both toggles are edits the target hears of; the plain setValue before them is not.
    container->toggle(1);
    EXPECT_EQ(value->getValue(), 0);
    container->toggle(1);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(target.messages.size(), 2u);
    container->release();
}

namespace
{
// A controller that sends every message back to the composite it sits in.
class Echo : public FController
{
public:
    std::int32_t handleMessage(FMessage* message) override
    {
        // Calls the composite again while it is still inside its own handleMessage. The nested
        // call must answer 0 instead of reaching this controller again, or the two would call each
        // other without end.
        inner = owner->handleMessage(message);
        return 2;
    }
    IController* getSubController(const char* name) override
    {
        return std::string(name) == "b" ? static_cast<IController*>(&child) : nullptr;
    }

    FCompositeController* owner = nullptr;
    // Starts at a number that neither handler returns, so the test can tell that the nested call
    // took place.
    std::int32_t inner = -5;
    FController child;
};
} // namespace

TEST(FCompositeControllerTest, ReentryAnswersZeroAndPathsResolve)
{
    auto* composite = new FCompositeController;
    auto* echo = new Echo;
    echo->owner = composite;
    composite->addController("a", echo);
    auto* message = new FMessage("Ping");
    EXPECT_EQ(composite->handleMessage(message), 2);
    EXPECT_EQ(echo->inner, 0);
    message->release();

    EXPECT_EQ(composite->getSubController("a.b"), nullptr);
    // Until now the dot was an ordinary character and no controller had that name. With path names
    // on, a leads to the echo, which is then asked for b. A name registered with a dot in it, such
    // as x.y, is still found whole.
    composite->setPathNames(true);
    EXPECT_EQ(composite->getSubController("a.b"), &echo->child);
    composite->addController("x.y", echo);
    EXPECT_EQ(composite->getSubController("x.y"), echo);
    echo->release();
    composite->release();
}

TEST(UValueLinkerTest, TargetsFollowTheSourcePosition)
{
    ValueRecorder target;
    UFloatValue source(0.0f, 1.0f);
    UIntValue wide(0, 100);
    UFloatValue unit(0.0f, 1.0f);
    wide.setTarget(&target, 1, false);
    unit.setTarget(&target, 2, false);
    source.setFloat(0.25f);
    {
        UValueLinker linker;
        linker.addTarget(&wide);
        linker.addTarget(&unit);
        // Setting the source brings the targets added before it into line at once: 0.25 becomes 25
        // on the range 0 to 100 and stays 0.25 on 0 to 1. Both count as edits, hence two messages.
        linker.setSource(&source);
        EXPECT_EQ(wide.getValue(), 25);
        EXPECT_FLOAT_EQ(unit.getFloat(), 0.25f);
        EXPECT_EQ(target.messages.size(), 2u);
    }
    // The linker is gone: the source's changes reach nobody.
    source.setFloat(0.5f);
    ValueRecorder::flush();
    EXPECT_EQ(wide.getValue(), 25);
}

TEST(UValueEnablerTest, RestoresOnlyWhatItChanged)
{
    UValue a, b, c;
    // b is disabled before the enabler sees it. restore must enable a and c, which the enabler
    // switched off, and leave b as it was.
    b.setEnabled(false);
    UValueEnabler enabler;
    for (UValue* value : {&a, &b, &c})
        enabler.addValue(value);
    enabler.setEnabled(false);
    EXPECT_FALSE(a.isEnabled());
    enabler.restore();
    EXPECT_TRUE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    EXPECT_TRUE(c.isEnabled());
}
