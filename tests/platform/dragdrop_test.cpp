/*
 * Runs whole drags through DoDragDrop on injected mouse and key input and checks what the targets,
 * the source and the caller are told. The fixture registers two targets and presses the left
 * button first, since the source answers a drop as soon as no button is held. While the drag runs,
 * the source is asked whether to go on and injects the next step; the drag's loop reads that input
 * and calls the targets, which write to one shared log. A script must therefore be in place before
 * the drag starts.
 */
#include "windowtesting.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace windowtesting;
using win32::injectKey;
using win32::injectMouseButton;
using win32::injectMouseMove;
using win32::MouseButton;

namespace
{

// With no border or caption the client area fills the window, so b's child at 10..50 lies at
// 310..350 across and 110..150 down on the screen.
constexpr DWORD kTop = WS_POPUP | WS_VISIBLE;

// Not counted objects on the test's stack: they record and never go.
class RecordingTarget final : public IDropTarget
{
public:
    RecordingTarget(std::string name, std::vector<std::string>& log, DWORD answer)
        : name(std::move(name)), log(log), answer(answer)
    {
    }

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override
    {
        EXPECT_NE(data, nullptr);
        return record("enter", keys, point, effect);
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override
    {
        return record("over", keys, point, effect);
    }
    HRESULT DragLeave() override
    {
        log.push_back(name + " leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override
    {
        return record("drop", keys, point, effect);
    }

    std::string name;
    // Shared by both targets, so that the order between one's leave and the other's enter can be
    // compared.
    std::vector<std::string>& log;
    // The effect answered; with Ctrl held a move in its place when it allows one.
    DWORD answer;
    // Starts at one for the test's own hold; a registration makes it two.
    ULONG references = 1;

private:
    // Logs one call, such as "a over 160,150 left", with the point in screen coordinates, and
    // narrows the effect to what this target takes.
    HRESULT record(const char* what, DWORD keys, POINTL point, DWORD* effect)
    {
        log.push_back(name + " " + what + " " + std::to_string(point.x) + "," + std::to_string(point.y) +
                      ((keys & MK_CONTROL) ? " ctrl" : "") + ((keys & MK_LBUTTON) ? " left" : ""));
        // The effect comes in as what the source allows and goes out as the answer: copy or move
        // (3) with a wanted move (2) gives 2. A refusing target goes on refusing with Ctrl held.
        DWORD wanted = answer;
        if (wanted != DROPEFFECT_NONE && (keys & MK_CONTROL))
            wanted = DROPEFFECT_MOVE;
        *effect &= wanted;
        return S_OK;
    }
};

// The source of the drags: the usual rule (Escape cancels, a held button
// goes on, else drop); each time it is asked it injects the script's next
// input, so that the loop reads the input one step at a time.
class ScriptedSource final : public IDropSource
{
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the fixture owns the object, so nothing is counted or deleted.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        // Asked before the script is looked at, so once the button is up the drag ends and steps
        // still queued do not run.
        if (!(keys & (MK_LBUTTON | MK_RBUTTON)))
            return DRAGDROP_S_DROP;
        if (!script.empty())
        {
            // Taken out of the queue before it runs, so each step runs once and the next question
            // finds the one after it.
            std::function<void()> step = std::move(script.front());
            script.pop_front();
            step();
        }
        else if (++idle > 1000)
        {
            // The fixture's timer wakes the loop: a drag the script cannot end fails instead of hanging.
            ADD_FAILURE() << "the drag did not end with its script";
            return DRAGDROP_S_CANCEL;
        }
        return S_OK;
    }
    HRESULT GiveFeedback(DWORD effect) override
    {
        // Kept in order, so that a test can compare the effect shown at each point of the drag.
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    std::deque<std::function<void()>> script;
    std::vector<DWORD> feedback;
    // Questions asked since the script ran out. The source serves several drags in one test, so
    // this is set back before each of them.
    int idle = 0;
};

// Any data object: the targets here only pass it on.
class EmptyData final : public IDataObject
{
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// Two windows side by side, each with a target: "a" at 100..200 refuses,
// "b" at 300..400 copies; b has a child without a target of its own.
class DragDrop : public WindowTest
{
protected:
    void SetUp() override
    {
        a = windows.create(u"A", kTop, {100, 100, 200, 200});
        b = windows.create(u"B", kTop, {300, 100, 400, 200});
        bChild = windows.create(u"", WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, b);
        ASSERT_EQ(RegisterDragDrop(a, &targetA), S_OK);
        ASSERT_EQ(RegisterDragDrop(b, &targetB), S_OK);
        pump();
        // Has neither window nor callback: its messages go to the thread's queue and keep the
        // drag's loop turning when no input is left.
        watchdog = SetTimer(nullptr, 0, 10, nullptr);
        // The drag starts with the left button down over a.
        injectMouseButton(POINT{150, 150}, MouseButton::Left, true);
        // The press has to be read before a drag starts, as GetKeyState follows the input this
        // thread has read.
        pump();
    }
    void TearDown() override
    {
        KillTimer(nullptr, watchdog);
        RevokeDragDrop(a);
        RevokeDragDrop(b);
        // A test may end with the button still down, as one that never drags does; it is let go so
        // that the next test starts with it up.
        if (GetKeyState(VK_LBUTTON) < 0)
            injectMouseButton(POINT{0, 0}, MouseButton::Left, false);
        WindowTest::TearDown();
    }

    HRESULT drag(DWORD& effect)
    {
        return DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    }

    RecordingClass windows{u"DragWindows"};
    std::vector<std::string> log;
    RecordingTarget targetA{"a", log, DROPEFFECT_NONE};
    RecordingTarget targetB{"b", log, DROPEFFECT_COPY};
    ScriptedSource source;
    EmptyData data;
    HWND a = nullptr;
    HWND b = nullptr;
    HWND bChild = nullptr;
    UINT_PTR watchdog = 0;
};

} // namespace

TEST_F(DragDrop, TheTargetsUnderThePointerAreToldEnterOverLeaveAndDropInOrder)
{
    source.script = {
        [] {
            injectMouseMove(POINT{160, 150});
        },
        [] {
            injectMouseMove(POINT{320, 130});
        }, // over b's child: b's target
        [] {
            injectMouseMove(POINT{380, 180});
        },
        [] {
            injectMouseButton(POINT{380, 180}, MouseButton::Left, false);
        },
    };
    // A value no drag here answers, so a result left unwritten would show.
    DWORD effect = 0xFF;
    EXPECT_EQ(drag(effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // Letting go is first told to b as a move without the left button, and only then as the drop.
    const std::vector<std::string> expected = {
        "a enter 150,150 left", "a over 160,150 left", "a leave",        "b enter 320,130 left",
        "b over 380,180 left",  "b over 380,180",      "b drop 380,180",
    };
    EXPECT_EQ(log, expected);
    // One entry for each enter and over, none for leave or drop: two over a, which refuses, then
    // three over b.
    const std::vector<DWORD> feedback = {DROPEFFECT_NONE, DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY,
                                         DROPEFFECT_COPY};
    EXPECT_EQ(source.feedback, feedback);
    EXPECT_EQ(targetA.references, 2u) << "only the registrations hold the targets";
    EXPECT_EQ(targetB.references, 2u);
}

TEST_F(DragDrop, TheOutcomeFollowsTheSourceAndTheTargetUnderThePointer)
{
    struct Case
    {
        const char* what;
        std::vector<std::function<void()>> script;
        HRESULT answer;
        DWORD effect;
        // The last line of the log, which tells a drop from a leave.
        std::string last;
    };
    const Case cases[] = {
        {"released over a refusing target",
         {[] {
             injectMouseButton(POINT{150, 150}, MouseButton::Left, false);
         }},
         DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE,
         "a leave"},
        {"released over no window",
         {[] {
              // Lies in the gap between a, which ends at 200, and b, which starts at 300.
              injectMouseMove(POINT{250, 150});
          },
          [] {
              injectMouseButton(POINT{250, 150}, MouseButton::Left, false);
          }},
         DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE,
         "a leave"},
        {"Escape over an accepting target",
         {[] {
              injectMouseMove(POINT{350, 150});
          },
          [] { injectKey(VK_ESCAPE, true); }},
         DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE,
         "b leave"},
        {"released with Ctrl held",
         {[] {
              injectMouseMove(POINT{350, 150});
          },
          [] { injectKey(VK_CONTROL, true); },
          [] {
              injectMouseButton(POINT{350, 150}, MouseButton::Left, false);
          }},
         DRAGDROP_S_DROP,
         DROPEFFECT_MOVE,
         "b drop 350,150 ctrl"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        source.idle = 0;
        // Copied, because the source empties its queue as it goes.
        source.script.assign(c.script.begin(), c.script.end());
        // The first case uses the press made by SetUp. After the Escape case the button is still
        // held, so the last case starts where the pointer was left, over b.
        if (GetKeyState(VK_LBUTTON) >= 0)
        {
            injectMouseButton(POINT{150, 150}, MouseButton::Left, true);
            pump();
        }
        DWORD effect = 0xFF;
        EXPECT_EQ(drag(effect), c.answer);
        EXPECT_EQ(effect, c.effect);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.last);
        // Escape and Ctrl are pressed but not released by the scripts; left down, they would carry
        // over into the next case.
        for (int key : {VK_ESCAPE, VK_CONTROL})
            if (GetKeyState(key) < 0)
                injectKey(key, false);
        pump();
    }
}

TEST_F(DragDrop, AWindowHasOneTargetUntilItIsRevoked)
{
    RecordingTarget other{"other", log, DROPEFFECT_COPY};
    EXPECT_EQ(RegisterDragDrop(a, &other), DRAGDROP_E_ALREADYREGISTERED);
    // A refused registration keeps no reference to the target.
    EXPECT_EQ(other.references, 1u);
    EXPECT_EQ(targetA.references, 2u);
    EXPECT_EQ(RevokeDragDrop(a), S_OK);
    // Revoking gives back the reference the registration took.
    EXPECT_EQ(targetA.references, 1u);
    EXPECT_EQ(RevokeDragDrop(a), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, &other), DRAGDROP_E_INVALIDHWND);
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_COPY, &effect), E_INVALIDARG);
}
