/*
 * Exercises the basic value, which is an on/off switch, and its integer form: storing and limiting
 * numbers, converting them to text and positions, and reporting what happened. Reports take two
 * routes. Changes go to dependents and wait for ValueRecorder::flush unless immediate notification
 * is on, while edits reach the target during the call itself. Recorders registered as dependents
 * are locals, so a test removes them before they go, except where the value's own destruction is
 * being tested.
 */
#include "ui/values/iplugvaluelistener.h"
#include "ui/values/ivalueeditobserver.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uplugtarget.h"
#include "valuerecorder.h"

#include "platform/win32/wintypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct Observer : IValueEditObserver
{
    void valueEdited(UValue*) override { ++edits; }
    int edits = 0;
};

struct Listener : IPlugValueListener, IPlugEditGesture
{
    // Hands out the gesture interface only while withGestures is true; any other id gets null and
    // E_NOINTERFACE. The cast is needed because the pointer leaves as void* and must already point
    // to the right base.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlugEditGesture::iid && withGestures)
        {
            *obj = static_cast<IPlugEditGesture*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the listener is a local of its test and is not freed by
    // references.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void valueChanged(IValue2*, std::int32_t) override {}
    void valueEdited(IValue2*, std::int32_t tag) override { edits.push_back(tag); }
    void beginEdit(IValue2*) override { ++begins; }
    void endEdit(IValue2*) override { ++ends; }

    bool withGestures = true;
    std::vector<std::int32_t> edits;
    int begins = 0;
    int ends = 0;
};
} // namespace

TEST(UValueTest, SwitchStoresOnlyChangesOfItsState)
{
    UValue value;
    ValueRecorder recorder;
    value.addDependent(&recorder);
    value.setValue(5);
    EXPECT_EQ(value.getValue(), 1);
    ValueRecorder::flush();
    // A switch stores any nonzero number as 1, so 5 was a change but 7 is not. The flush in
    // between delivers the first report on its own, so a second could not be merged into it.
    value.setValue(7);
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages, std::vector<std::int32_t>{1});
    value.removeDependent(&recorder);
}

TEST(UValueTest, SuspendedChangesAreNeverReported)
{
    UIntValue value(0, 10);
    ValueRecorder recorder;
    value.addDependent(&recorder);
    value.enableNotify(false);
    // A change made while notification is off is dropped, not saved up: turning it on again and
    // flushing delivers nothing.
    value.setValue(3);
    value.enableNotify(true);
    ValueRecorder::flush();
    EXPECT_TRUE(recorder.messages.empty());
    value.removeDependent(&recorder);
}

TEST(UValueTest, ImmediateNotificationOnlyOnTheMainThread)
{
    UIntValue value(0, 10);
    value.setImmediateNotify(true);
    ValueRecorder recorder;
    value.addDependent(&recorder);
    value.setValue(1);
    EXPECT_EQ(recorder.messages.size(), 1u);
    // A change from another thread waits for the main thread's flush.
    std::thread([&] { value.setValue(2); }).join();
    EXPECT_EQ(recorder.messages.size(), 1u);
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages.size(), 2u);
    value.removeDependent(&recorder);
}

// The loader thread switches a status value while the window enables and
// disables it: neither change may undo the other's, whichever thread's
// comes between the other's reading and writing of the flags.
TEST(UValueTest, AnotherThreadsSwitchingKeepsTheMainThreadsEnabledState)
{
    auto* value = new UValue;
    // With notification off, the many switches in the loop do not leave change messages behind.
    value->enableNotify(false);
    constexpr int kRounds = 200000;
    std::atomic<int> switchesLost{0};
    std::atomic<bool> started{false};
    std::thread loader(
        [&]
        {
            started.store(true);
            for (int i = 0; i < kRounds; ++i)
            {
                value->setValue(i % 2);
                // Only this thread switches the value, so a different answer means the other
                // thread wrote back an old copy of the flags. That happens if one reads the flags,
                // the other stores its bit, and the first then writes what it had read.
                if (value->getValue() != i % 2)
                    ++switchesLost;
            }
        });
    int enabledLost = 0;
    // Waits until the loader is running, so that the two loops overlap instead of following each
    // other.
    while (!started.load())
        std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i)
    {
        value->setEnabled(i % 2 == 0);
        if (value->isEnabled() != (i % 2 == 0))
            ++enabledLost;
    }
    loader.join();
    EXPECT_EQ(enabledLost, 0);
    EXPECT_EQ(switchesLost.load(), 0);
    value->release();
}

TEST(UValueTest, DestructionTellsDependentsAndDropsQueuedChanges)
{
    ValueRecorder recorder;
    {
        UIntValue value(0, 10);
        value.addDependent(&recorder);
        // The change is still queued when the value is destroyed. The recorder must receive only
        // the destruction message, 2, and no report from a value that no longer exists.
        value.setValue(4);
    }
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages, std::vector<std::int32_t>{2});
}

TEST(UValueTest, ConstrainWrapsOrClamps)
{
    struct Case
    {
        std::int32_t minimum, maximum;
        bool wrapping;
        std::int32_t in, out;
    };
    // Wrapping counts round the range: 0 to 9 holds ten numbers, so 25 becomes 5 and -1 becomes 9.
    // INT32_MIN leaves a remainder of -8, and adding 10 gives 2. A range of a single number always
    // yields that number.
    const Case cases[] = {{0, 9, true, 10, 0},        {0, 9, true, -1, 9},       {0, 9, true, 25, 5},
                          {5, 5, true, 7, 5},         {0, 9, false, 12, 9},      {0, 9, false, -3, 0},
                          {0, 9, true, INT32_MIN, 2}, {0, 9, true, INT32_MAX, 7}};
    for (const Case& c : cases)
    {
        UIntValue value(c.minimum, c.maximum);
        value.setWrapping(c.wrapping);
        EXPECT_EQ(value.constrain(c.in), c.out) << c.in;
    }
}

TEST(UValueTest, NormalizedPositions)
{
    UValue flag;
    // A switch turns on only at the full 1.0; 0.999 is not rounded up.
    flag.setNormalized(0.999f);
    EXPECT_EQ(flag.getValue(), 0);
    flag.setNormalized(1.0f);
    EXPECT_EQ(flag.getValue(), 1);
    UIntValue steps(0, 3);
    // Cutting off 0.25 times 3 would give 0, but the expected step is 1.
    steps.setNormalized(0.25f);
    EXPECT_EQ(steps.getValue(), 1);
    // Minimum and maximum are equal, so there is no width to divide by, and the position is 0.
    UIntValue single(4, 4);
    EXPECT_EQ(single.getNormalized(), 0.0f);
}

TEST(UValueTest, TextAtAValueNotifiesNobody)
{
    UValue value;
    ValueRecorder recorder;
    value.addDependent(&recorder);
    String text;
    // Asking for the text of 1 while the value is 0 must leave no trace: the number stays 0 and no
    // change is queued.
    value.toStringAt(1, text);
    EXPECT_TRUE(text.equals16(u"On"));
    EXPECT_EQ(value.getValue(), 0);
    ValueRecorder::flush();
    EXPECT_TRUE(recorder.messages.empty());
    value.removeDependent(&recorder);
}

TEST(UValueTest, EndEditReportsByFlags)
{
    ValueRecorder target;
    UValue value;
    value.setTarget(&target, 3, false);
    value.setEditGestures(true);
    value.endEdit(false);
    EXPECT_TRUE(target.messages.empty());
    value.setEditGestures(false);
    value.setOption(1, false);
    // "endEdit always reports" is a flag other Parts set directly.
    struct Reporting : UValue
    {
        void always() { setFlag(kEndEditReports, true); }
    } reporting;
    reporting.setTarget(&target, 3, false);
    reporting.always();
    // With this flag set, even endEdit(false) reports to the target, once.
    reporting.endEdit(false);
    EXPECT_EQ(target.messages.size(), 1u);
}

TEST(UValueTest, PlugTargetHearsGesturesInsteadOfEdits)
{
    Listener listener;
    UValue value;
    value.setEditGestures(true);
    value.setPlugTarget(static_cast<IPlugValueListener*>(&listener), 9);
    EXPECT_TRUE(value.getFlags() & UValue::kSendsEditMessages);
    // Beginning a gesture is not an edit; the listener's edits stay empty until the number is
    // edited.
    value.beginEdit();
    EXPECT_EQ(listener.begins, 1);
    EXPECT_TRUE(listener.edits.empty());
    value.editIntValue(1);
    EXPECT_EQ(listener.edits, std::vector<std::int32_t>{9});
    // The gesture ends with endEdit on the listener and adds no second edit, so the single entry
    // with tag 9 remains.
    value.endEdit(true);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.edits.size(), 1u);
}

TEST(UValueTest, SetTextWithoutTellingTheTarget)
{
    ValueRecorder target;
    Observer observer;
    UValue::setEditObserver(&observer);
    UIntValue value(0, 100);
    value.setTarget(&target, 1, false);
    // With false only the target is passed over: the number changes and the edit observer is still
    // called. The target stays set for later edits.
    value.setText(u"42", false);
    EXPECT_EQ(value.getValue(), 42);
    EXPECT_TRUE(target.messages.empty());
    EXPECT_EQ(observer.edits, 1);
    EXPECT_EQ(value.getTarget(), &target);
    // The observer is static and shared by all values, so it must be cleared before the local one
    // goes out of scope.
    UValue::setEditObserver(nullptr);
}

TEST(UValueTest, GetTextBufferRules)
{
    UIntValue value(0, 1000);
    value.setValue(123);
    char16_t buffer[8] = {u'x', u'x', u'x', u'x'};
    // The size counts the closing zero: 1 leaves room for nothing else, and 3 cuts 123 down to 12.
    std::int32_t size = 1;
    value.getText(buffer, &size);
    EXPECT_EQ(buffer[0], 0);
    size = 3;
    value.getText(buffer, &size);
    EXPECT_EQ(std::u16string(buffer), u"12");
    // A null buffer asks for the size needed: three digits and the closing zero make 4.
    std::int32_t needed = 0;
    value.getText(nullptr, &needed);
    EXPECT_EQ(needed, 4);
}

TEST(UValueTest, InterfacesAnswerTheirParts)
{
    UValue value;
    void* part = nullptr;
    for (const FUID* id : {&IValue2::iid, &IValue::iid, &IParameter::iid})
    {
        ASSERT_EQ(value.queryInterface(*id, &part), S_OK);
        EXPECT_EQ(part, static_cast<IValue2*>(&value));
        // A successful query adds a reference, which is given back here before the next id is
        // tried.
        value.release();
    }
}
