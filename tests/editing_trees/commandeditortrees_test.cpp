// The key command editor's trees: the commands by category with their keys
// and marks, and the macros with their steps, used by mouse and keys inside
// the editor's dialog content. The editor as the user sees it is written as
// "key_command_trees.png" beside the tests.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gcommandeditcontroller.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gmacrocommand.h"
#include "editing/trees/gcommandinformer.h"
#include "files/fattributes.h"
#include "editing/trees/gcommandtreeview.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeviewer.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
UKeyCode keyOf(const char16_t* text)
{
    UKeyCode key;
    key.parse(text, false);
    return key;
}

// The editor's content built from its template on the global manager, with
// two categories of test commands, in a host window.
class CommandTreesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        save = manager->registerCommandWithKey("Tree File", "Save", keyOf(u"Ctrl+S"));
        open = manager->getCommand("Tree File", "Open", nullptr);
        copy = manager->registerCommandWithKey("Tree Edit", "Copy", keyOf(u"Ctrl+C"));
        manager->setMacrosEnabled(true);
        controller = new GCommandEditController(manager);
        wizard = new UIWizard;
        ASSERT_TRUE(wizard->loadDescriptionText(GCommandEditController::kTemplateText));
        UIViewBuilder builder(*wizard);
        UView* content = builder.buildTemplate("KeyCommands", controller);
        ASSERT_NE(content, nullptr);
        host.add(content);
        ASSERT_NE(controller->getCommandTree(), nullptr) << "the tree library makes the trees";
        commands = dynamic_cast<GCommandTreeView*>(controller->getCommandTree()->getView());
        macros = dynamic_cast<GCommandTreeView*>(controller->getMacroTree()->getView());
        ASSERT_NE(commands, nullptr);
        ASSERT_NE(macros, nullptr);
        host.runIdle();
    }
    void TearDown() override
    {
        host.window().removeAllViews();
        if (controller)
            controller->release();
        if (wizard)
            wizard->release();
        for (const char* category : {"Tree File", "Tree Edit", GMacroCommand::kCategory})
        {
            for (const char* name : {"Save", "Open", "Copy"})
                manager->removeKeysOfCommand(category, name);
            manager->removeCategory(category);
        }
        manager->setMacrosEnabled(false);
    }

    // The row of the entry with the data object (below parent when given).
    std::int32_t rowOf(GCommandTreeView* view, CmObject* object)
    {
        GTreeViewer* viewer = view->getTreeViewer();
        for (std::int32_t i = 0; i < viewer->countRows(); ++i)
        {
            GTreeViewerBase::RowRef ref;
            ref.row = i;
            if (viewer->locateRow(ref) && ref.entry->getDataObject() == object)
                return i;
        }
        return -1;
    }
    // A point of the row in window coordinates, in the given column (-1:
    // on the name).
    Point rowPoint(GCommandTreeView* view, std::int32_t row, std::int32_t column = -1)
    {
        GTreeViewer* viewer = view->getTreeViewer();
        GTreeViewerBase::RowRef ref;
        ref.row = row;
        Rect rect;
        EXPECT_TRUE(viewer->locateRow(ref) && viewer->getRowRect(ref, rect));
        Point p(rect.left + viewer->iconWidthOf(ref.entry) + 30, (rect.top + rect.bottom) / 2);
        std::int32_t left = 0;
        std::int32_t right = 0;
        if (column >= 0 && viewer->columnRange(column, left, right))
            p.x = (left + right) / 2;
        viewer->localToWindow(p);
        return p;
    }
    void press(std::int32_t tag, std::int32_t value = 1)
    {
        UValue* button = controller->getValueByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        button->setValue(value);
        button->valueEdited();
        if (value == 1 && tag != GCommandEditController::kStorageFilter)
            button->setValue(0);
    }
    GCommandCategory* category(const char* name) { return manager->findCategory(name); }
    // The view below (or at) view whose title is the text; null when none.
    static UView* titled(UView* view, const char* text)
    {
        if (String(view->getTitle()).equals8(text))
            return view;
        for (UView* sub : view->getSubViews())
            if (UView* found = titled(sub, text))
                return found;
        return nullptr;
    }
    // The outermost view holding the macro tree: the window's root while
    // the macro part is shown, the part itself while it is hidden.
    UView* outermostOfMacros()
    {
        UView* view = macros;
        while (view->getParent())
            view = view->getParent();
        return view;
    }

    GCommandManager* manager = GCommandManager::instance();
    GCommand* save = nullptr;
    GCommand* open = nullptr;
    GCommand* copy = nullptr;
    ViewTestHost host{760, 620};
    GCommandEditController* controller = nullptr;
    UIWizard* wizard = nullptr;
    GCommandTreeView* commands = nullptr;
    GCommandTreeView* macros = nullptr;
};

// Categories open from the expand buttons; a click on a command focuses it
// in the editor (its keys listed), Down moves on to the next command, and a
// search focuses its match in the tree with its category opened.
TEST_F(CommandTreesFixture, ClicksKeysAndSearchFocusTheEditorsCommand)
{
    press(GCommandEditController::kCollapseAll);
    EXPECT_EQ(rowOf(commands, save), -1) << "collapsed, the commands are hidden";
    ASSERT_GE(rowOf(commands, category("Tree File")), 0);
    press(GCommandEditController::kExpandAll);
    const std::int32_t saveRow = rowOf(commands, save);
    ASSERT_GE(saveRow, 0);

    host.click(rowPoint(commands, saveRow));
    host.runIdle();
    EXPECT_EQ(controller->getFocusedCommand(), save);
    ASSERT_EQ(controller->getKeyTexts().size(), 1u);
    EXPECT_EQ(std::string(controller->getKeyTexts()[0].text8()), "Ctrl+S");

    host.key(UKeyCode::kDown);
    host.runIdle();
    EXPECT_EQ(controller->getFocusedCommand(), open);
    EXPECT_TRUE(controller->getKeyTexts().empty());

    press(GCommandEditController::kCollapseAll);
    controller->search(u"COPY");
    EXPECT_EQ(controller->getFocusedCommand(), copy);
    GTreeEntry* focus = commands->getTreeViewer()->getFocusEntry();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->getDataObject(), copy);
    EXPECT_TRUE(focus->getParentEntry()->hasFlags(GTreeEntry::kOpen));
}

// With the storage filter on the "Store" column appears; a click in it marks
// the command and a second click clears the mark.
TEST_F(CommandTreesFixture, TheStoreColumnMarksCommandsByClick)
{
    GTreeViewer* viewer = commands->getTreeViewer();
    press(GCommandEditController::kExpandAll);
    ASSERT_NE(viewer->getColumnList(), nullptr);
    EXPECT_EQ(viewer->getColumnList()->getCount(), 2);
    const std::uint32_t grid = GTreeViewerBase::kColumnLines | GTreeViewerBase::kRowLines;
    EXPECT_EQ(viewer->getStyle() & grid, 0u);
    const std::int32_t margins[2] = {viewer->getLeftMargin(), viewer->getTopMargin()};
    ASSERT_NE(margins[0], 0);
    press(GCommandEditController::kStorageFilter, 1);
    ASSERT_NE(viewer->getColumnList(), nullptr);
    ASSERT_EQ(viewer->getColumnList()->getCount(), 3);
    EXPECT_EQ(viewer->getStyle() & grid, grid) << "the marks sit in a grid";
    EXPECT_EQ(viewer->getLeftMargin(), 0);
    EXPECT_EQ(viewer->getTopMargin(), 0);
    EXPECT_EQ(std::string(String(viewer->getColumnList()->getColumnAt(2)->getName()).text8()), "Store");
    EXPECT_LE(viewer->getColumnList()->getTotalWidth(), commands->getClientWidth())
        << "the built-in template's tree shows every column whole";

    const Point store = rowPoint(commands, rowOf(commands, save), GCommandInformer::kStoreColumn);
    host.click(store);
    host.runIdle();
    EXPECT_TRUE(commands->isMarked(save));
    EXPECT_FALSE(commands->isMarked(open));
    host.writePng(u"key_command_trees.png");
    host.click(store);
    host.runIdle();
    EXPECT_FALSE(commands->isMarked(save));

    press(GCommandEditController::kStorageFilter, 0);
    EXPECT_EQ(viewer->getColumnList()->getCount(), 2);
    EXPECT_EQ(viewer->getStyle() & grid, 0u);
    EXPECT_EQ(viewer->getLeftMargin(), margins[0]);
    EXPECT_EQ(viewer->getTopMargin(), margins[1]);
}

// The macro part opens hidden; its button puts it back in its place below
// the button and takes it out again, and its title says which it will do.
TEST_F(CommandTreesFixture, TheMacroPartIsShownAndHiddenByItsButton)
{
    auto* button = dynamic_cast<UControl*>(titled(&host.window(), "Show Macros"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getValueObject(), controller->getValueByTag(GCommandEditController::kShowMacros));
    EXPECT_FALSE(controller->areMacrosShown());
    UView* part = outermostOfMacros();
    EXPECT_NE(part, &host.window()) << "the macro tree is not in the window";

    // The dialog's content grows by the part and shrinks again.
    UView* content = host.window().getSubViews().front();
    const std::int32_t hiddenHeight = content->getFrame().height();
    press(GCommandEditController::kShowMacros);
    host.runIdle();
    EXPECT_GE(content->getFrame().height(), hiddenHeight + part->getFrame().height());
    EXPECT_TRUE(controller->areMacrosShown());
    EXPECT_EQ(outermostOfMacros(), &host.window());
    EXPECT_EQ(String(button->getTitle()).text8(), std::string("Hide Macros"));
    ASSERT_EQ(part->getParent(), button->getParent());
    EXPECT_EQ(part->getParent()->getSubViewIndex(part), part->getParent()->getSubViewIndex(button) + 1)
        << "back at its place, right after the button";
    EXPECT_GE(part->getFrame().top, button->getFrame().bottom) << "laid out below the button";
    EXPECT_GT(part->getFrame().height(), 0);

    press(GCommandEditController::kShowMacros);
    host.runIdle();
    EXPECT_FALSE(controller->areMacrosShown());
    EXPECT_EQ(outermostOfMacros(), part);
    EXPECT_EQ(String(button->getTitle()).text8(), std::string("Show Macros"));
    EXPECT_EQ(content->getFrame().height(), hiddenHeight);
}

// While hidden, the macro part follows the window's size changes as its
// attachment asks: a right or bottom edge moves with the window, the
// opposite edge too unless it is attached as well. Shown, its parent lays
// it out and the editor leaves it alone.
TEST_F(CommandTreesFixture, AHiddenMacroPartFollowsTheWindowsSize)
{
    UView* part = outermostOfMacros();
    ASSERT_FALSE(controller->areMacrosShown());
    const Rect start = part->getFrame();
    Rect window;
    host.window().getSizeRect(window);
    // The window grew by 40 x 30 from this size.
    const Rect smaller(0, 0, window.width() - 40, window.height() - 30);
    const auto sized = [&]
    {
        FMessage message("MsgWindowSized");
        message.setObject("Window", &host.window(), false);
        message.setObject("OldSize", new URect(smaller), true);
        controller->receiveMessage(&message);
    };
    struct Case
    {
        std::uint32_t attachment;
        Rect moved; // left, top, right, bottom offsets
    };
    const Case cases[] = {
        {0, Rect(0, 0, 0, 0)},
        {UView::kAttachRight, Rect(40, 0, 40, 0)},
        {UView::kAttachLeft | UView::kAttachRight, Rect(0, 0, 40, 0)},
        {UView::kAttachBottom, Rect(0, 30, 0, 30)},
        {UView::kAttachTop | UView::kAttachBottom, Rect(0, 0, 0, 30)},
        {UView::kAttachAll, Rect(0, 0, 40, 30)},
    };
    for (const Case& c : cases)
    {
        part->setFrame(start, false);
        part->setAttachment(c.attachment);
        sized();
        const Rect expected(start.left + c.moved.left, start.top + c.moved.top, start.right + c.moved.right,
                            start.bottom + c.moved.bottom);
        EXPECT_EQ(part->getFrame(), expected) << std::hex << c.attachment;
    }

    part->setFrame(start, false);
    press(GCommandEditController::kShowMacros);
    const Rect shown = part->getFrame();
    sized();
    EXPECT_EQ(part->getFrame(), shown) << "a shown part is its parent's to lay out";
}

// A stored set holds everything without the storage filter; with it, only
// the marked commands under their categories, and nothing marked stores
// nothing.
TEST_F(CommandTreesFixture, TheStorageFilterStoresOnlyMarkedCommands)
{
    const auto categoryNames = [](FAttributes& set)
    {
        std::string names;
        while (FAttributes* category = set.nextSubAttributes("Categories"))
        {
            String name;
            category->getString("Name", name);
            names += std::string(name.text8()) + "(" + std::to_string(category->countList("Commands")) + ") ";
            category->release();
        }
        return names;
    };
    SharedRef<FAttributes> all(new FAttributes);
    ASSERT_TRUE(controller->storeAttributes(all));
    EXPECT_NE(categoryNames(*all).find("Tree Edit(1)"), std::string::npos);

    press(GCommandEditController::kStorageFilter, 1);
    SharedRef<FAttributes> none(new FAttributes);
    EXPECT_FALSE(controller->storeAttributes(none));

    press(GCommandEditController::kExpandAll);
    host.click(rowPoint(commands, rowOf(commands, save), GCommandInformer::kStoreColumn));
    host.runIdle();
    SharedRef<FAttributes> marked(new FAttributes);
    ASSERT_TRUE(controller->storeAttributes(marked));
    EXPECT_EQ(categoryNames(*marked), "Tree File(1) ");
}

// A new macro appears in the macro tree and is renamed in place; a step
// shows its category and title and cannot be renamed. Focusing a step in
// the tree makes the editor add after it.
TEST_F(CommandTreesFixture, MacrosAreNamedInPlaceAndTheirStepsListed)
{
    press(GCommandEditController::kShowMacros);
    press(GCommandEditController::kNewMacro);
    GMacroCommand* macro = controller->getFocusedMacro();
    ASSERT_NE(macro, nullptr);
    EXPECT_GE(rowOf(macros, macro), 0);
    EXPECT_NE(macros->getTreeViewer()->getEditControl(), nullptr) << "renaming starts at once";

    GTreeEntry* entry = macros->getTreeViewer()->getFocusEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(macros->getInformer()->renameObject(entry, String(u"Tidy Up")));
    EXPECT_EQ(std::string(String(macro->getTitle()).text8()), "Tidy Up");

    controller->focusCommand(save);
    press(GCommandEditController::kAddToMacro);
    controller->focusCommand(copy);
    press(GCommandEditController::kAddToMacro);
    ASSERT_EQ(macro->getSteps().size(), 2u);
    const std::int32_t stepRow = rowOf(macros, save);
    ASSERT_GE(stepRow, 0);
    String shown;
    GTreeViewerBase::RowRef ref;
    ref.row = stepRow;
    ASSERT_TRUE(macros->getTreeViewer()->locateRow(ref));
    ASSERT_TRUE(macros->getTree()->getEntryName(ref.entry, shown));
    EXPECT_EQ(std::string(shown.text8()), "Tree File - Save");
    EXPECT_FALSE(macros->getInformer()->renameObject(ref.entry, String(u"Renamed")));

    host.click(rowPoint(macros, stepRow));
    host.runIdle();
    EXPECT_EQ(controller->getFocusedMacro(), macro);
    controller->focusCommand(open);
    press(GCommandEditController::kAddToMacro);
    ASSERT_EQ(macro->getSteps().size(), 3u);
    EXPECT_EQ(macro->getSteps()[1], open) << "added after the focused step";
}
} // namespace

namespace
{
POINT screenPointOf(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

COLORREF pixelOf(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

// The editor in a native window with the platform's controls, over a
// category of more commands than the command tree shows at once, all
// opened, and the macro part shown.
class KeyCommandTreesPicture : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
        PlatformControlService::install(&MsPlatformControls::instance());
        save = manager->registerCommandWithKey("Picture File", "Save", keyOf(u"Ctrl+S"));
        manager->getCommand("Picture File", "Open", nullptr);
        for (int i = 1; i <= kMoreCommands; ++i)
            manager->getCommand("Picture File", ("Command " + std::to_string(i)).c_str(), nullptr);
        manager->registerCommandWithKey("Picture Edit", "Copy", keyOf(u"Ctrl+C"));
        manager->setMacrosEnabled(true);
        GMacroCommand* macro = manager->createMacro("Tidy Up", nullptr);
        ASSERT_NE(macro, nullptr);
        macro->addStep(save);
    }
    void TearDown() override
    {
        if (panel)
        {
            panel->closeNow();
            idle();
        }
        if (controller)
            controller->release();
        if (wizard)
            wizard->release();
        PlatformControlService::install(nullptr);
        setPlatformWindowFactory(previous);
        for (const char* category : {"Picture File", "Picture Edit", GMacroCommand::kCategory})
        {
            manager->removeKeysOfCommand(category, "Save");
            manager->removeKeysOfCommand(category, "Copy");
            manager->removeCategory(category);
        }
        manager->setMacrosEnabled(false);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    // Builds the editor from its template and shows it in a window titled
    // title.
    void open(const char16_t* title)
    {
        controller = new GCommandEditController(manager);
        wizard = new UIWizard;
        ASSERT_TRUE(wizard->loadDescriptionText(GCommandEditController::kTemplateText));
        UView* content = nullptr;
        {
            UIViewBuilder builder(*wizard);
            content = builder.buildTemplate("KeyCommands", controller);
        }
        ASSERT_NE(content, nullptr);
        panel = new UPanel(Rect(50, 50, 50 + content->getFrame().width() + 20, 50 + content->getFrame().height() + 20),
                           0, title);
        panel->addView(content);
        UValue* showMacros = controller->getValueByTag(GCommandEditController::kShowMacros);
        showMacros->setValue(1);
        showMacros->valueEdited();
        commands = static_cast<GCommandTreeView*>(controller->getCommandTree()->getView());
        commands->openAll(true);
        controller->getMacroTree()->openAll(true);
        UValue* filter = controller->getValueByTag(GCommandEditController::kStorageFilter);
        filter->setValue(1);
        filter->valueEdited();
        panel->show();
        settle();
    }
    // The window paints itself into a picture named after its title.
    void writePicture()
    {
        setenv("QF_SCREENSHOT_DIR", ".", 1);
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        settle();
        unsetenv("QF_SCREENSHOT_DIR");
    }
    void settle()
    {
        idle();
        panel->invalidateAll();
        pump();
        idle();
        pump();
    }
    HWND window() const { return panel->getPlatformHandle(); }
    HWND verticalBar() const
    {
        auto* bar = dynamic_cast<UPlatformControl*>(commands->getVBar());
        auto* native = bar ? dynamic_cast<MsControl*>(bar->getNativeControl()) : nullptr;
        return native ? native->getHandle() : nullptr;
    }
    std::int32_t firstVisibleRow() const { return commands->getTreeViewer()->yToRow(commands->getScrollY()); }
    // A point of the command's row in the Store column, in the panel's
    // client coordinates.
    Point storePoint(GCommand* command)
    {
        GTreeViewer* viewer = commands->getTreeViewer();
        GTreeEntry* entry = nullptr;
        for (std::int32_t i = 0; i < viewer->countRows() && !entry; ++i)
        {
            GTreeViewerBase::RowRef ref;
            ref.row = i;
            if (viewer->locateRow(ref) && ref.entry->getDataObject() == command)
                entry = ref.entry;
        }
        EXPECT_NE(entry, nullptr);
        std::int32_t left = 0;
        std::int32_t right = 0;
        EXPECT_TRUE(viewer->columnRange(GCommandInformer::kStoreColumn, left, right));
        const std::int32_t row = viewer->rowOfEntry(entry);
        Point p((left + right) / 2, viewer->rowToY(row) + viewer->getRowHeight() / 2);
        viewer->localToWindow(p);
        return p;
    }

    static constexpr int kMoreCommands = 40;
    GCommandManager* manager = GCommandManager::instance();
    GCommand* save = nullptr;
    PlatformWindowFactory previous = nullptr;
    GCommandEditController* controller = nullptr;
    UIWizard* wizard = nullptr;
    UPanel* panel = nullptr;
    GCommandTreeView* commands = nullptr;
};

// The command list is longer than the tree: the tree has a native
// vertical bar beside its columns, whose arrow moves the first visible row
// on by a line and whose thumb, dragged down, moves it further. Written as
// "Key Commands scrolled.png" into the working folder.
TEST_F(KeyCommandTreesPicture, TheCommandTreeScrollsByItsBar)
{
    open(u"Key Commands scrolled");
    GTreeViewer* viewer = commands->getTreeViewer();
    ASSERT_GT(viewer->countRows() * viewer->getRowHeight(), commands->getClientHeight());
    EXPECT_LE(viewer->getColumnList()->getTotalWidth(), commands->getClientWidth())
        << "every column shows whole beside the bar";
    HWND bar = verticalBar();
    ASSERT_NE(bar, nullptr) << "a native scroll bar";
    ASSERT_TRUE(IsWindowVisible(bar));
    RECT area{};
    GetClientRect(bar, &area);
    const int width = area.right;
    ASSERT_EQ(firstVisibleRow(), 0);

    win32::injectClick(screenPointOf(bar, width / 2, area.bottom - width / 2));
    settle();
    UScrollValue* scroller = asScrollValue(commands->getVScroller());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(commands->getScrollY(), scroller->getLineStep()) << "the down arrow scrolls a line";
    const std::int32_t byArrow = firstVisibleRow();
    EXPECT_GT(byArrow, 0);

    commands->scrollToY(0);
    settle();
    ASSERT_EQ(firstVisibleRow(), 0);
    const POINT thumb = screenPointOf(bar, width / 2, width + 3);
    win32::injectMouseButton(thumb, win32::MouseButton::Left, true);
    pump();
    win32::injectMouseMove(POINT{thumb.x, thumb.y + 60});
    pump();
    win32::injectMouseButton(POINT{thumb.x, thumb.y + 60}, win32::MouseButton::Left, false);
    settle();
    EXPECT_GT(firstVisibleRow(), byArrow) << "dragging the thumb scrolls further";
    writePicture();
}

// A click in the Store column marks the command with a bar that stands out
// from the row, in a light and in a dark scheme: written as "Key
// Commands.png" and "Key Commands in a dark scheme.png" into the working
// folder.
TEST_F(KeyCommandTreesPicture, TheStoreMarkShowsInLightAndDarkSchemes)
{
    UScheme* scheme = UScheme::getDefault();
    ASSERT_NE(scheme, nullptr);
    constexpr std::int32_t kListBack = 28;
    constexpr std::int32_t kListSelect = 30;
    constexpr std::int32_t kListFont = 9;
    // The list's colours and font come back however the test ends.
    struct Restore
    {
        UScheme* scheme;
        UColor back;
        UColor select;
        UFont font;
        ~Restore()
        {
            scheme->setColor(kListBack, back);
            scheme->setColor(kListSelect, select);
            scheme->setFont(kListFont, font);
        }
    } const saved{scheme, scheme->getColor(kListBack), scheme->getColor(kListSelect), scheme->getFont(kListFont)};
    const UFont& savedFont = saved.font;
    struct Case
    {
        const char16_t* title;
        bool dark;
    };
    for (const Case& c : {Case{u"Key Commands", false}, Case{u"Key Commands in a dark scheme", true}})
    {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        if (c.dark)
        {
            scheme->setColor(kListBack, RgbColor(0x2800, 0x2800, 0x3000));
            scheme->setColor(kListSelect, RgbColor(0x3000, 0x7800, 0xD800));
            UFont light(savedFont);
            light.setColor(RgbColor(0xE000, 0xE000, 0xE000));
            scheme->setFont(kListFont, light);
        }
        open(c.title);
        controller->focusCommand(save);
        settle();
        const Point mark = storePoint(save);
        POINT screen{mark.x, mark.y};
        ClientToScreen(window(), &screen);
        const COLORREF before = pixelOf(window(), mark.x, mark.y);
        win32::injectClick(screen);
        settle();
        EXPECT_TRUE(commands->isMarked(save));
        const COLORREF after = pixelOf(window(), mark.x, mark.y);
        EXPECT_EQ(before, scheme->getColor(kListBack).toColorRef()) << "an empty cell shows the row";
        EXPECT_EQ(after, scheme->getColor(kListSelect).toColorRef()) << "the mark is drawn in the selection colour";
        writePicture();
        panel->closeNow();
        idle();
        panel = nullptr;
        controller->release();
        controller = nullptr;
        wizard->release();
        wizard = nullptr;
    }
}
} // namespace
