/*
 * Checks that a window layout records the open windows of its factories and puts them back later,
 * making closed ones anew and closing windows it does not know. Panels are made, capture() turns
 * the desktop into states and a front-to-back order, the desktop is disturbed, and restore() is
 * judged by positions, order and the factories' counts of windows made. Other tests send a layout
 * through attributes, a clone and binary streams, old and cut ones included. The last one has a
 * plug-in's factory, registered through the host service, go through the same capture and restore.
 */
#include "base/classfactory.h"
#include "base/sharedref.h"
#include "base/fobjectstreamarchive.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "ui/shell/uplugwindowmanager.h"
#include "ui/shell/uwindowlayout.h"
#include "windowlayouttest.h"

namespace
{
using UWindowLayoutTest = WindowLayoutTest;

TEST_F(UWindowLayoutTest, RestoringBringsBackClosedWindowsAtTheirPlacesAndClosesTheOthers)
{
    PanelFactory* tools = factory("Tools");
    PanelFactory* mixer = factory("Mixer");
    tools->makePanel(Rect(40, 30, 140, 110));
    mixer->makePanel(Rect(300, 200, 400, 280));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    ASSERT_EQ(layout->countStates(), 2);

    EXPECT_TRUE(desktop().closeAll());
    PanelFactory* other = factory("Other");
    other->makePanel(Rect(0, 0, 50, 50));
    ASSERT_TRUE(layout->restore(0));

    ASSERT_EQ(windowsOf("Tools").size(), 1u);
    ASSERT_EQ(windowsOf("Mixer").size(), 1u);
    EXPECT_EQ(positionOf(windowsOf("Tools")[0]), Point(40, 30));
    EXPECT_EQ(positionOf(windowsOf("Mixer")[0]), Point(300, 200));
    // The mixer was in front when captured and is again.
    EXPECT_EQ(desktop().getWindows().front(), windowsOf("Mixer")[0]);
    // A window of a factory not in the layout is closed when its factory
    // accepts it.
    EXPECT_TRUE(windowsOf("Other").empty());
    // makePanel() leaves the count alone, so the sum of 2 means one window made by each factory
    // during restore().
    EXPECT_EQ(tools->made + mixer->made, 2);
}

TEST_F(UWindowLayoutTest, AWindowThatIsStillOpenIsReusedNotMadeTwice)
{
    PanelFactory* tools = factory("Tools");
    tools->makePanel(Rect(40, 30, 140, 110));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    UWindow* open = windowsOf("Tools")[0];
    // One state is put into a given window first, then the whole layout is restored. Neither may
    // ask the factory for a window, so the pointer stays the same and the count stays 0.
    ASSERT_TRUE(layout->restoreWindow(0, open));
    ASSERT_TRUE(layout->restore(0));
    ASSERT_EQ(windowsOf("Tools").size(), 1u);
    EXPECT_EQ(windowsOf("Tools")[0], open);
    EXPECT_EQ(tools->made, 0);
}

TEST_F(UWindowLayoutTest, ALayoutFromALargerScreenIsScaledDownAndASmallerOneIsNot)
{
    const Rect screen = desktop().getScreenRect();
    PanelFactory* sizable = factory("Sizable", UWindow::kSizable);
    PanelFactory* fixed = factory("Fixed");
    sizable->makePanel(Rect(400, 300, 600, 400));
    fixed->makePanel(Rect(200, 100, 300, 150));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));

    struct Case
    {
        const char* name;
        std::int32_t factor; // the captured screen is this many times the screen
        Point sizablePlace, sizableSize, fixedPlace, fixedSize;
    };
    // The factory makes its windows 100 by 80; a window that is not sizable
    // keeps that size.
    const Case cases[] = {
        {"twice as large", 2, Point(200, 150), Point(100, 50), Point(100, 50), Point(100, 80)},
        {"the same", 1, Point(400, 300), Point(200, 100), Point(200, 100), Point(100, 80)},
    };
    // At factor 2 the sizable panel's place (400, 300) becomes (200, 150) and its size 200 by 100
    // becomes 100 by 50, while the fixed panel's place (200, 100) becomes (100, 50). At factor 1
    // the stored numbers are used as they are.
    for (const Case& c : cases)
    {
        // Only the recorded screen size changes between the cases. The captured states stay as
        // they were, so both cases start from the same coordinates.
        layout->setScreenSize(screen.width() * c.factor, screen.height() * c.factor);
        EXPECT_TRUE(desktop().closeAll());
        ASSERT_TRUE(layout->restore(0)) << c.name;
        UWindow* big = windowsOf("Sizable")[0];
        UWindow* small = windowsOf("Fixed")[0];
        Point size;
        EXPECT_EQ(positionOf(big), c.sizablePlace) << c.name;
        big->getSize(size);
        EXPECT_EQ(size, c.sizableSize) << c.name;
        EXPECT_EQ(positionOf(small), c.fixedPlace) << c.name;
        small->getSize(size);
        EXPECT_EQ(size, c.fixedSize) << c.name;
    }
}

TEST_F(UWindowLayoutTest, AChildIsStoredAfterItsParentEvenWhenItLiesBehindIt)
{
    PanelFactory* parents = factory("Parent");
    PanelFactory* children = factory("Child");
    // The child is made first, linked and then raised, so the desktop lists child, parent from
    // front to back. Storing the states in that order would put the child ahead of the parent it
    // belongs to.
    UPanel* child = children->makePanel(Rect(0, 0, 50, 50));
    UPanel* parent = parents->makePanel(Rect(0, 0, 80, 80));
    parent->addChildWindow(child);
    desktop().moveToFront(child);
    ASSERT_EQ(desktop().getWindows().front(), child);
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    ASSERT_EQ(layout->countStates(), 2);
    EXPECT_TRUE(layout->getState(0)->getFactoryID().equals8("Parent"));
    EXPECT_TRUE(layout->getState(1)->getFactoryID().equals8("Child"));
    // The front-to-back order still names the child first.
    ASSERT_EQ(layout->getZOrder().size(), 2u);
    // The order holds state indices, front window first. The child is state 1, so the list starts
    // with 1.
    EXPECT_EQ(layout->getZOrder()[0], 1);
    parent->removeChildWindow(child);
}

TEST_F(UWindowLayoutTest, AnEmptyLayoutOrOneDuringARestoreRestoresAndClosesNothing)
{
    PanelFactory* tools = factory("Tools");
    tools->makePanel(Rect(0, 0, 100, 80));
    SharedRef<UWindowLayout> empty(new UWindowLayout);
    // The open panel belongs to no state of the empty layout, so restore() has to give up before
    // it closes windows it does not know.
    EXPECT_FALSE(empty->restore(0));
    EXPECT_EQ(windowsOf("Tools").size(), 1u);

    SharedRef<UWindowLayout> captured(new UWindowLayout);
    ASSERT_TRUE(captured->capture(0));
    // Setting the flag by hand stands for a restore already under way, during which another one is
    // refused. It belongs to the desktop, not to the layout, and is therefore cleared again right
    // after the call.
    desktop().setDesktopFlag(UDesktop::kRestoringLayout, true);
    EXPECT_FALSE(captured->restore(0));
    desktop().setDesktopFlag(UDesktop::kRestoringLayout, false);
    EXPECT_EQ(tools->made, 0);
}

TEST_F(UWindowLayoutTest, TheAttributeFormKeepsEveryFieldAndACloneIsDeep)
{
    PanelFactory* tools = factory("Tools");
    tools->makePanel(Rect(40, 30, 140, 110));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    layout->setName(u"Mixing");
    layout->setID(3);
    layout->setFlag(UWindowLayout::kLocked, true);
    layout->setScreenSize(1600, 1200);

    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(layout->storeAttributes(stored));
    SharedRef<UWindowLayout> read(new UWindowLayout);
    ASSERT_TRUE(read->restoreAttributes(stored));
    EXPECT_TRUE(read->getName().equals16(u"Mixing"));
    EXPECT_EQ(read->getID(), 3);
    EXPECT_TRUE(read->isLocked());
    EXPECT_TRUE(read->hasFlag(UWindowLayout::kCaptured));
    EXPECT_EQ(read->getScreenWidth(), 1600);
    EXPECT_EQ(read->getScreenHeight(), 1200);
    ASSERT_EQ(read->countStates(), 1);
    Rect place;
    FString id;
    ASSERT_TRUE(read->getStateRect(0, place, id));
    // A window that is not sizable stores no size: 10 by 10 stands in.
    EXPECT_EQ(place, Rect(40, 30, 50, 40));
    EXPECT_TRUE(id.equals8("Tools"));

    SharedRef<UWindowLayout> copy(static_cast<UWindowLayout*>(read->clone()));
    read->setName(u"Changed");
    ASSERT_EQ(copy->countStates(), 1);
    // The state objects and the inner states they hold must both be separate, or a change made
    // through one layout would show in the other.
    EXPECT_NE(copy->getState(0), read->getState(0));
    EXPECT_NE(copy->getState(0)->getState(), read->getState(0)->getState());
    EXPECT_TRUE(copy->getName().equals16(u"Mixing"));
}

// Reads a layout from the beginning of the stream, wherever writing left the position. The
// archive's second argument is false for reading and true for writing.
bool readLayout(UWindowLayout& layout, FMemoryStream& stream)
{
    stream.seek(0, 0);
    FObjectStreamArchive archive(&stream, false);
    return layout.readBinary(archive);
}

TEST_F(UWindowLayoutTest, TheBinaryFormKeepsEveryFieldAndAShortStreamFails)
{
    factory("Tools")->makePanel(Rect(40, 30, 140, 110));
    factory("Mixer")->makePanel(Rect(200, 30, 300, 110));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    layout->setName(u"Mixing");
    layout->setFlag(UWindowLayout::kLocked, true);
    layout->setScreenSize(1600, 1200);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FObjectStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(layout->writeBinary(archive));
    }

    SharedRef<UWindowLayout> read(new UWindowLayout);
    ASSERT_TRUE(readLayout(*read, *stream));
    EXPECT_TRUE(read->getName().equals16(u"Mixing"));
    EXPECT_EQ(read->getFlags(), layout->getFlags());
    EXPECT_EQ(read->getScreenWidth(), 1600);
    EXPECT_EQ(read->getScreenHeight(), 1200);
    EXPECT_EQ(read->getZOrder(), layout->getZOrder());
    ASSERT_EQ(read->countStates(), 2);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        Rect place, expected;
        FString id, expectedID;
        ASSERT_TRUE(read->getStateRect(i, place, id));
        ASSERT_TRUE(layout->getStateRect(i, expected, expectedID));
        EXPECT_EQ(place, expected);
        EXPECT_TRUE(id.equals(expectedID));
    }

    // Every cut through the stream is noticed.
    const std::int64_t whole = stream->getSize();
    // Tries each shorter prefix, from no bytes up to one byte less than the whole, so a read whose
    // failure goes unnoticed would turn up as a success. The full length is left out because it
    // reads well, as shown above.
    for (std::int64_t length = 0; length < whole; ++length)
    {
        SCOPED_TRACE(length);
        SharedRef<FMemoryStream> cut(new FMemoryStream);
        ASSERT_EQ(cut->writeRaw(stream->getData(), length), length);
        SharedRef<UWindowLayout> partial(new UWindowLayout);
        EXPECT_FALSE(readLayout(*partial, *cut));
    }
}

// Old layouts by hand: version, name, states and what follows them.
TEST_F(UWindowLayoutTest, OldBinaryLayoutsAreReadAndImpossibleCountsRefused)
{
    // The parts a stream is built from. legacyBytes is the size written ahead of each state's old
    // window data, and zOrderEntries is -1 when not even the count of the order is written.
    struct Case
    {
        const char* what;
        std::int32_t version;
        std::int32_t states;
        std::int32_t legacyBytes;
        std::int32_t zOrderEntries;
        bool readable;
    };
    // The version 3 case gives this stream: 3, the byte order word 1, the name Old, the count 2,
    // twice Tools with 5 bytes of data, the count 2 with the entries 0 and 1, then the flags. The
    // version 0 case stops after its one state with 3 bytes.
    const Case cases[] = {
        {"version 0 ends after the states", 0, 1, 3, -1, true},
        {"version 1 counts as captured", 1, 1, 0, 1, true},
        {"version 3 carries a byte order", 3, 2, 5, 2, true},
        {"more Z-order entries than states", 2, 1, 0, 2, false},
        {"too many states", 2, 1001, 0, 0, false},
        {"an oversized block of old window data", 2, 1, 0x100000, 0, false},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        SharedRef<FMemoryStream> stream(new FMemoryStream);
        bool written = stream->writeInt32(each.version);
        if (each.version == 3)
            written = written && stream->writeInt16(std::int16_t{1});
        written = written && String("Old").write(*stream) && stream->writeInt32(each.states);
        // At most two states are written, even when the count says 1001, because that count is
        // itself a reason to refuse the stream.
        for (std::int32_t i = 0; i < std::min(each.states, 2); ++i)
        {
            written = written && String("Tools").write(*stream) && stream->writeInt32(each.legacyBytes);
            // The oversized block is refused before its data is read.
            const std::size_t bytes = each.legacyBytes < 16 ? static_cast<std::size_t>(each.legacyBytes) : 0;
            const std::vector<char> data(bytes);
            written = written && stream->writeRaw(data.data(), static_cast<std::int64_t>(data.size())) ==
                                     static_cast<std::int64_t>(data.size());
        }
        if (each.zOrderEntries >= 0)
        {
            written = written && stream->writeInt32(each.zOrderEntries);
            for (std::int32_t i = 0; i < each.zOrderEntries; ++i)
                written = written && stream->writeInt32(i);
        }
        if (each.version >= 2)
            written = written && stream->writeInt16(UWindowLayout::kLocked);
        ASSERT_TRUE(written);

        SharedRef<UWindowLayout> read(new UWindowLayout);
        ASSERT_EQ(readLayout(*read, *stream), each.readable);
        if (!each.readable)
            continue;
        EXPECT_TRUE(read->getName().equals8("Old"));
        ASSERT_EQ(read->countStates(), each.states);
        // An old state names its factory but holds nothing to restore.
        EXPECT_TRUE(read->getState(0)->getFactoryID().equals8("Tools"));
        EXPECT_EQ(read->getState(0)->getState(), nullptr);
        EXPECT_EQ(read->getZOrder().size(), static_cast<std::size_t>(std::max(each.zOrderEntries, 0)));
        // Version 1 has no flags word, and the reader gives it kCaptured. Version 3 takes its
        // flags from the stream, here kLocked alone, and version 0 ends up with neither.
        EXPECT_EQ(read->hasFlag(UWindowLayout::kCaptured), each.version == 1);
        EXPECT_EQ(read->isLocked(), each.version >= 2);
    }
}
} // namespace

namespace
{
// A plug-in's window factory: its windows are panels named by its ID, made
// with a controller of their own, which is what it hands back.
class PlugMixerFactory : public FObject, public IPlugWindowFactory
{
public:
    // Passing these three on to FObject gives both bases one reference count and one answer to
    // interface queries.
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    const char* getID() override { return "PlugMixer"; }
    // 0 means that the window can be stored. The test turns storable off to see the window dropped
    // from a capture.
    std::int32_t canStore(IWindow*, std::int32_t) override { return storable ? 0 : 1; }
    // Hands back the controller, so the caller has to find the window through it. The settings
    // name equals getID(), which ties the panel to this factory.
    FUnknown* createWindow(std::int32_t) override
    {
        auto* controller = new RecordingController;
        auto* panel = new UPanel(Rect(0, 0, 100, 80), UWindow::kTitle, nullptr);
        panel->setSettingsName("PlugMixer");
        panel->setController(controller);
        panel->show();
        return static_cast<IController*>(controller);
    }
    bool storable = true;
};

TEST_F(UWindowLayoutTest, APlugInsFactoryRegisteredThroughTheHostServiceTakesPartInLayouts)
{
    // Creating the service and querying it each give a reference, so both pointers are released at
    // the end of the test.
    FUnknown* service = ClassFactory::instance()->createByClassID(IPlugWindowManager::iid);
    ASSERT_NE(service, nullptr);
    void* found = nullptr;
    ASSERT_EQ(service->queryInterface(IPlugWindowManager::iid, &found), 0);
    auto* windows = static_cast<IPlugWindowManager*>(found);
    SharedRef<PlugMixerFactory> plug(new PlugMixerFactory);
    ASSERT_EQ(windows->registerFactory(plug), 0);

    // Asked through the manager, the factory yields the window itself, although the plug-in
    // returned only a controller.
    UWindow* made = manager().findFactoryByID("PlugMixer")->createWindow(0);
    ASSERT_NE(made, nullptr);
    made->setPosition(Point(60, 70));
    SharedRef<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->capture(0));
    ASSERT_EQ(layout->countStates(), 1);
    EXPECT_TRUE(desktop().closeAll());
    ASSERT_TRUE(layout->restore(0));
    ASSERT_EQ(windowsOf("PlugMixer").size(), 1u);
    EXPECT_EQ(positionOf(windowsOf("PlugMixer")[0]), Point(60, 70));

    // A window the plug-in does not store is left out.
    plug->storable = false;
    // Capturing again replaces the earlier state instead of adding to it, and it succeeds even
    // when no window is left to store.
    ASSERT_TRUE(layout->capture(0));
    EXPECT_EQ(layout->countStates(), 0);

    EXPECT_EQ(windows->unregisterFactory(plug), 0);
    EXPECT_EQ(windows->unregisterFactory(plug), 1);
    EXPECT_EQ(manager().findFactoryByID("PlugMixer"), nullptr);
    windows->release();
    service->release();
}
} // namespace
