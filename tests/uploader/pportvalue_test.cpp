// The port chooser's value: its menu (filter, order, separators, the
// current partner), how it follows the own port's connection through the
// registry, the partners' text, its popup run by the shell's popup loop,
// and the popup's rows as drawn.

#include "uploader/pportvalue.h"

#include "base/sharedref.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "tests/uploader/popuploop.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenuitem.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/values/viewdesktop.h"
#include "uploader/pdevice.h"
#include "uploader/pdevicetree.h"
#include "uploader/pportkinds.h"
#include "uploader/pportregistry.h"
#include "uploader/pportselectiondef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Ports of the test's own type, so that ports other tests leave registered
// never reach these menus.
constexpr const char* kType = "portvaluetest";

template <class Base> class KindPort : public Base
{
public:
    // The sub-type is kept as a pointer and must outlive the port; the tests pass literals.
    KindPort(CmObject* owner, const char* name, const char* subType) : Base(owner, name), subType(subType) {}
    CmObject* clone() const override { return nullptr; }
    const char* getType() const override { return kType; }
    const char* getSubType() const override { return subType; }

private:
    const char* subType;
};
using SinkPort = KindPort<PMultiInput>;
using SourcePort = KindPort<PMultiOutput>;

std::string text8(const String& text)
{
    // The result is copied out before the temporary FString is destroyed.
    return FString(text).text8();
}

// Two devices under the root of a tree, Beta before Alpha, though Alpha's
// ports are registered first; sink ports of several sub-types, and two
// ports without an owner; the own port is a source port.
class PortValueTest : public ::testing::Test
{
protected:
    PortValueTest()
    {
        // The extra references go with the nodes to the tree, while the fixture's SharedRef
        // members keep their own.
        beta->addRef();
        alpha->addRef();
        tree.getRootNode()->addChild(beta);
        tree.getRootNode()->addChild(alpha);
        aFirst = addTo(alpha, "A-first", "system");
        aSecond = addTo(alpha, "A-second", "system");
        aExtern = addTo(alpha, "A-extern", "extern");
        aAlias = addTo(alpha, "A-alias", "alias");
        aVirtual = addTo(alpha, "A-virtual", "virtual");
        bOne = addTo(beta, "B-one", "system");
        // Loose-2 is registered first, so that keeping the registry's order can be told apart from
        // sorting by name.
        for (const char* name : {"Loose-2", "Loose-1"})
        {
            // No device owns these ports: the fixture holds their references and has to unregister
            // and release them itself.
            loose.push_back(new SinkPort(nullptr, name, "side"));
            PPortRegistry::instance().registerPort(loose.back());
        }
        // "alias" is missing from this list on purpose. The value adds it on its own, which the
        // menu test checks.
        filter.excludedSubTypes.assign8("virtual|proxy");
    }
    ~PortValueTest() override
    {
        for (PPort* port : loose)
        {
            // Unregistering comes before the release, because the registry must not be left with a
            // pointer to a deleted port.
            PPortRegistry::instance().unregisterPort(port);
            port->release();
        }
    }

    static PPort* addTo(PDevice* device, const char* name, const char* subType)
    {
        auto* port = new SinkPort(device, name, subType);
        // The device takes charge of the port from here on. The fixture keeps the pointer for
        // comparisons and never releases it.
        device->addInput(port, true);
        return port;
    }

    static std::vector<std::string> menuTexts(PPortValue& value)
    {
        // The list reflects the menu as it stands, so prepareMenu has to be called first; before
        // it, or after releaseMenu, the result is empty.
        std::vector<std::string> texts;
        for (std::int32_t row = 0; row < value.countMenuItems(); ++row)
            texts.push_back(text8(value.getMenuItem(row)->getTitle()));
        return texts;
    }

    PDeviceTree tree;
    SharedRef<PDevice> alpha{new PDevice("Alpha", nullptr)};
    SharedRef<PDevice> beta{new PDevice("Beta", nullptr)};
    PPort* aFirst;
    PPort* aSecond;
    PPort* aExtern;
    PPort* aAlias;
    PPort* aVirtual;
    PPort* bOne;
    std::vector<PPort*> loose;
    // The fixture does not register this port, so it is not offered in the menus itself and does
    // not count for the highest index.
    SharedRef<PPort> own{new SourcePort(nullptr, "own", "system")};
    // The filter asks for both directions, so that the value has to narrow it to the side the own
    // port can connect to.
    PPortFilter filter{PPortFilter::kBothDirections, kType};
};

TEST_F(PortValueTest, MenuOrdersPortsAndSeparatesTheirGroups)
{
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    // The value works on its own version of the filter, with "alias" appended and the direction
    // replaced.
    EXPECT_EQ(text8(value->getFilter().excludedSubTypes), "virtual|proxy|alias");
    EXPECT_EQ(value->getFilter().direction, PPortFilter::kSinkPorts) << "a source port is offered sink ports";
    value->prepareMenu();
    // Sub-types by their rank, then Beta before Alpha by their places in
    // the tree, then each device's list; the loose ports compare equal and
    // keep the registry's order. Excluded sub-types are missing.
    EXPECT_EQ(menuTexts(*value),
              (std::vector<std::string>{"Not Connected", "~-~", "B-one", "A-first", "A-second", "~-~",
                                        "A-extern", "~-~", "Loose-2", "Loose-1"}));
    EXPECT_TRUE(value->getMenuItem(1)->isSeparator());
    // A row's tag is the port's index in the registry, which is also what the value holds when
    // that port is chosen. Rows and values are therefore different numbers.
    EXPECT_EQ(value->getMenuItem(2)->getTag(), bOne->getIndex());
    EXPECT_EQ(value->portAtRow(3), aFirst);
    // Row 0 is "Not Connected" and row 1 a separator; neither stands for a port, so both give
    // null.
    EXPECT_EQ(value->portAtRow(0), nullptr);
    EXPECT_EQ(value->portAtRow(1), nullptr);
    EXPECT_EQ(value->getMin(), 0);
    // The range runs from 0, which means not connected, to the highest index in the registry. It
    // does not depend on which ports the filter lets through.
    EXPECT_EQ(value->getMax(), loose[1]->getIndex()) << "the port registered last";

    value->releaseMenu();
    EXPECT_EQ(value->countMenuItems(), 0);
}

TEST_F(PortValueTest, WithoutMatchingPortsTheMenuIsNotConnectedAlone)
{
    PPortFilter none(PPortFilter::kBothDirections, "no-such-type");
    // An own port is optional. Without one, and with no match, the menu has a single row and no
    // separator after it, and that row is where the popup starts.
    SharedRef<PPortValue> value(new PPortValue(nullptr, none));
    value->prepareMenu();
    EXPECT_EQ(menuTexts(*value), std::vector<std::string>{"Not Connected"});
    EXPECT_EQ(value->startingRow(), 0);
}

TEST_F(PortValueTest, TheCurrentPartnerIsOfferedEvenOutsideTheFilter)
{
    // A-virtual has an excluded sub-type, so it would be missing if it were not the partner.
    // Leaving it out would give the popup no row for the current value.
    ASSERT_TRUE(own->connect(aVirtual));
    // The value is made after the connection, so it has to read the partner from the own port at
    // once; no notification will tell it.
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    EXPECT_EQ(value->getValue(), aVirtual->getIndex());
    value->prepareMenu();
    const std::vector<std::string> texts = menuTexts(*value);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "A-virtual"), texts.end());
    EXPECT_EQ(value->portAtRow(value->startingRow()), aVirtual);
    own->disconnectAll();
}

TEST_F(PortValueTest, TheValueFollowsTheOwnPortsConnectionThroughTheRegistry)
{
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    EXPECT_EQ(value->getValue(), 0);
    String text;
    value->toString(text);
    EXPECT_EQ(text8(text), "Not Connected");

    ASSERT_TRUE(own->connect(bOne));
    // Nobody sets the value here: the change of the own port's connection reaches it through the
    // registry.
    EXPECT_EQ(value->getValue(), bOne->getIndex());
    value->toString(text);
    EXPECT_EQ(text8(text), "B-one");
    // The text is asked for an index other than the current one, which stays B-one's.
    value->toStringAt(aFirst->getIndex(), text);
    EXPECT_EQ(text8(text), "A-first");

    // The partner leaves the registry: nothing is connected any more.
    beta->removeInput(bOne);
    // Removing the port from its device ends the link and the value falls back to 0. The test does
    // not touch bOne after this.
    EXPECT_EQ(value->getValue(), 0);

    // A value of another type's port does not follow this type's changes.
    SharedRef<PPort> otherOwn(new PMultiOutput(nullptr, "other"));
    SharedRef<PPortValue> other(new PPortValue(otherOwn, filter));
    // 77 is a marker. Its own port has no partner, so a value that reacted to the change below
    // would replace the marker with 0.
    other->setValue(77);
    ASSERT_TRUE(own->connect(aFirst));
    EXPECT_EQ(other->getValue(), 77);
    EXPECT_EQ(value->getValue(), aFirst->getIndex());
    own->disconnectAll();

    // A copy is not told.
    SharedRef<PPortValue> copy(static_cast<PPortValue*>(value->clone()));
    // The copy was made while nothing was connected and holds 0. It is not a client of the
    // registry, so the new connection changes the original and leaves the copy at 0.
    ASSERT_TRUE(own->connect(aSecond));
    EXPECT_EQ(value->getValue(), aSecond->getIndex());
    EXPECT_EQ(copy->getValue(), 0);
    own->disconnectAll();
}

TEST_F(PortValueTest, ARenamedPortRepaintsTheChoosers)
{
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    ValueRecorder recorder;
    value->addDependent(&recorder);
    // A-first is not the value's partner: a rename matters to every chooser that might list the
    // port, not just to the one connected to it.
    ASSERT_TRUE(aFirst->setUserName(u"Renamed"));
    // The message arrives deferred, so it has to be delivered before the recorder is looked at.
    // One rename must give exactly one message.
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages, std::vector<std::int32_t>{UValue::kChanged});
    // The recorder is destroyed before the value and has to be taken off first. The second rename
    // then goes unrecorded.
    value->removeDependent(&recorder);
    aFirst->setUserName(u"");
}

TEST_F(PortValueTest, PartnersTextNamesThreeAndCountsTheRest)
{
    const struct
    {
        // A null text stands for the case without partners, in which the function returns false
        // and leaves the caller's string alone. Otherwise up to three names are shown, each with a
        // space after its bracket: five partners give s1 to s3 and a count of 5 - 3 = 2.
        int partners;
        const char* text;
    } cases[] = {
        {0, nullptr},
        {1, "[ s1 ] "},
        {3, "[ s1 ] [ s2 ] [ s3 ] "},
        {4, "[ s1 ] [ s2 ] [ s3 ] (+1)..."},
        {5, "[ s1 ] [ s2 ] [ s3 ] (+2)..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.partners);
        SharedRef<PPort> port(new PMultiInput(nullptr, "port"));
        std::vector<PPort*> sources;
        for (int i = 1; i <= c.partners; ++i)
        {
            std::string name(1, 's');
            name.append(std::to_string(i));
            sources.push_back(new PMultiOutput(nullptr, name.c_str()));
            EXPECT_TRUE(port->connect(sources.back()));
        }
        // A text that is not empty shows the difference between leaving the string alone and
        // clearing it.
        String text(u"untouched");
        EXPECT_EQ(PPortValue::connectionsText(text, port), c.text != nullptr);
        EXPECT_EQ(text8(text), c.text ? c.text : "untouched");
        // The links go first, then the references to the sources, which no device owns.
        port->disconnectAll();
        for (PPort* source : sources)
            source->release();
    }
}

// The popup run as the shell runs it (PopupLoop).
class PortPopupTest : public PortValueTest
{
protected:
    PortPopupTest() { value->setTarget(&target, 7, false); }
    // The target is declared after the value and is therefore destroyed before it, so the value
    // must let go of it here.
    ~PortPopupTest() override { value->setTarget(nullptr, 0, false); }

    static UPopupWindow* popup() { return PopupLoop::popup(); }
    static void press(std::uint8_t code) { PopupLoop::press(code); }
    // The popup's matrix view.
    static UMatrixView* matrix() { return static_cast<UMatrixView*>(popup()->getSubViews().at(0)); }
    // A press and release at the point (the popup's coordinates).
    static void click(Point p)
    {
        // The pointer is brought to the point before the press: a move, then the mouse state and
        // location that the popup can ask for while it handles the press. The windows have no real
        // mouse behind them.
        popup()->onMouseMove(p);
        ViewDesktop::get().setMouseState(UView::kLeftButton, 0, 0);
        popup()->setMouseLocation(p);
        popup()->onMouseDown(p);
    }
    // The middle of a row's first cell, in the popup's coordinates.
    static Point rowPoint(std::int32_t row)
    {
        // The cell's rectangle is in the coordinates of the cell area, and localToWindow converts
        // the point in place. This works only while a popup is open, since the matrix belongs to
        // it.
        Rect cell;
        matrix()->getCellRect(0, row, cell);
        Point p(cell.left + 5, (cell.top + cell.bottom) / 2);
        matrix()->getCellArea()->localToWindow(p);
        return p;
    }
    // Runs the popup at the screen point with the step as the user. A
    // popup still open after the user's step is a failure, ended with
    // Escape.
    bool run(const Point& where, std::function<void()> user)
    {
        // The loop calls this on each of its turns. The counter lets the user's step run on the
        // first turn only; a second turn means the popup did not close, and Escape then keeps the
        // test from hanging.
        loop.setUser(
            [user = std::move(user), turns = 0]() mutable
            {
                if (turns++ == 0)
                    return user();
                ADD_FAILURE() << "the popup stayed open";
                press(UKeyCode::kEscape);
            });
        // The call does not return until the popup has closed; the user's step runs inside it.
        const bool chosen = value->runPopup(where, nullptr);
        // The step may refer to local variables of the calling test, so it must not stay installed
        // after they are gone.
        loop.setUser(nullptr);
        return chosen;
    }

    // The loop is declared before the value and the target, so the test platform is installed
    // before they are made and removed after they are gone.
    PopupLoop loop;
    SharedRef<PPortValue> value{new PPortValue(own, filter)};
    ValueRecorder target;
};

TEST_F(PortPopupTest, KeysAndClicksChooseAPortOrNothing)
{
    // The menu: Not Connected, ~-~, B-one, A-first, A-second, ~-~,
    // A-extern, ~-~, Loose-2, Loose-1; it starts on A-second, the partner.
    struct Case
    {
        const char* name;
        // The action runs inside the popup's loop, where popup() and matrix() are valid.
        std::function<void()> act;
        const char* chosen; // null: nothing chosen
    };
    // Traced by rows from the start at 4: Down skips the separator at 5 and lands on 6, A-extern.
    // Up goes to 3, then 2, then over the separator at 1 to row 0. End goes to row 9, Loose-1. A
    // key that moves the selection chooses nothing yet; Return or Enter does.
    const Case cases[] = {
        {"Down steps over the separator", [] { press(UKeyCode::kDown), press(UKeyCode::kReturn); },
         "A-extern"},
        {"Up thrice reaches Not Connected",
         [] { press(UKeyCode::kUp), press(UKeyCode::kUp), press(UKeyCode::kUp), press(UKeyCode::kEnter); },
         "Not Connected"},
        {"End", [] { press(UKeyCode::kEnd), press(UKeyCode::kReturn); }, "Loose-1"},
        {"Escape after a move", [] { press(UKeyCode::kDown), press(UKeyCode::kEscape); }, nullptr},
        {"a click on a port", [] { click(rowPoint(3)); }, "A-first"},
        {"a click on a separator", [] { click(rowPoint(5)); }, nullptr},
        {"a click below the rows",
         []
         {
             // The point lies two pixels under the last row, so it hits no row and must not be
             // taken for the nearest one.
             Rect last;
             matrix()->getCellRect(0, matrix()->getRowCount() - 1, last);
             Point below(last.left + 5, last.bottom + 2);
             matrix()->getCellArea()->localToWindow(below);
             click(below);
         },
         nullptr},
        {"a press outside the popup", [] { click(Point(-30, -30)); }, nullptr},
        {"the chooser closes it (its option menu goes)", [this] { value->closePopup(); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(own->connect(aSecond));
        target.senders.clear();
        // -1 is no row, so a step that never ran cannot pass for a popup starting in the right
        // place.
        std::int32_t startRow = -1;
        std::int32_t rows = 0;
        std::size_t columns = 0;
        // The matrix has to be read in the step, before the action closes the popup and takes it
        // away.
        const bool chosen = run(Point(100, 100),
                                [&]
                                {
                                    startRow = matrix()->getFirstSelected();
                                    rows = matrix()->getRowCount();
                                    columns = matrix()->getColumnCount();
                                    c.act();
                                });
        EXPECT_EQ(startRow, 4) << "it starts on the current partner";
        EXPECT_EQ(rows, 10);
        EXPECT_EQ(columns, 2u) << "A-second has a partner to name";
        // "Not Connected" counts as a choice like a port does: the popup returns true and the
        // target is told. Null in the table means that the value stays with A-second and the
        // target hears nothing.
        EXPECT_EQ(chosen, c.chosen != nullptr);
        String shown;
        value->toStringAt(value->getValue(), shown);
        EXPECT_EQ(text8(shown), c.chosen ? c.chosen : "A-second");
        EXPECT_EQ(target.senders.size(), c.chosen ? 1u : 0u) << "a choice is an edit";
        EXPECT_EQ(value->countMenuItems(), 0) << "the menu is emptied after the popup";
        EXPECT_EQ(value->getRunningSelector(), nullptr);
        EXPECT_EQ(popup(), nullptr);
        // The order matters: the value follows the disconnection, so setting it first would be
        // undone. Afterwards the next round begins with A-second again.
        own->disconnectAll();
        value->setValue(aSecond->getIndex());
    }
}

TEST_F(PortPopupTest, WithoutAPartnerItStartsOnTheFirstFreePortInOneColumn)
{
    std::int32_t startRow = -1;
    std::int32_t columns = 0;
    EXPECT_FALSE(run(Point(100, 100),
                     [&]
                     {
                         // No port has a partner here, so the second column, which names partners,
                         // is left out. The start is row 2, since "Not Connected" and the
                         // separator come before the first port.
                         startRow = matrix()->getFirstSelected();
                         columns = matrix()->getColumnCount();
                         press(UKeyCode::kEscape);
                     }));
    EXPECT_EQ(startRow, 2) << "B-one";
    EXPECT_EQ(columns, 1);
}

TEST_F(PortPopupTest, NearTheBottomOfTheScreenThePopupMovesUpOrScrolls)
{
    const Rect screen = UDesktop::get()->getScreenRect();
    // The metrics the popup measures with.
    const bool madeSchemes = !UScheme::getCurrent();
    // Schemes are created only if none exist, and the end of the test releases them only in that
    // case, so schemes made by someone else survive.
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    const UScheme* scheme = UScheme::getCurrent();
    ASSERT_NE(scheme, nullptr);
    // The expected sizes are computed from the scheme's metrics instead of fixed pixel counts, so
    // they hold for whatever row height and margin it defines.
    const std::int32_t rowHeight = scheme->getMetric(UScheme::schemeMetricIndex("listrowheight"));
    const std::int32_t margin = scheme->getMetric(UScheme::kMargin);
    // Ten rows, or fifteen with five more ports.
    struct Case
    {
        const char* what;
        std::int32_t extraPorts;
        std::int32_t below; // room from the point to the screen's bottom
        bool scrolls;
        std::int32_t height;
        std::int32_t bottom;
    };
    // In the first case the popup's top stays at the given point, 400 above the screen's bottom,
    // and its bottom follows from its height. In the others 40 pixels are too few, so the bottom
    // is pinned 8 pixels inside the screen and the top moves up.
    const Case cases[] = {
        {"room below", 0, 400, false, 10 * rowHeight + margin, screen.bottom - 400 + 10 * rowHeight + margin},
        {"moved up so that the rows fit (and 8 pixels inside the screen)", 0, 40, false,
         10 * rowHeight + margin, screen.bottom - 8},
        {"more than twelve rows: twelve fit, and a scroll bar", 5, 40, true, 13 * rowHeight + margin,
         screen.bottom - 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PPort*> more;
        for (std::int32_t i = 0; i < c.extraPorts; ++i)
        {
            // The extra ports share the sub-type of the loose ones and join their group without a
            // new separator, so five ports make exactly five more rows: 10 + 5 = 15.
            more.push_back(new SinkPort(nullptr, "More", "side"));
            PPortRegistry::instance().registerPort(more.back());
        }
        Rect placed;
        bool scrolls = false;
        std::int32_t columnsWidth = 0;
        run(Point(200, screen.bottom - c.below),
            [&]
            {
                // Frame, style and column widths are copied while the popup is open; Escape then
                // ends it without a choice.
                placed = popup()->getFrame();
                scrolls = matrix()->hasStyle(UScrollView::kVScroll);
                columnsWidth = matrix()->getColumnList()->getTotalWidth();
                press(UKeyCode::kEscape);
            });
        EXPECT_EQ(scrolls, c.scrolls);
        EXPECT_EQ(placed.height(), c.height);
        EXPECT_EQ(placed.bottom, c.bottom);
        // The scroll bar is added to the width of the columns instead of covering part of them.
        EXPECT_EQ(placed.width(),
                  columnsWidth + (c.scrolls ? scheme->getMetric(UScheme::kScrollBarWidth) : 0));
        for (PPort* port : more)
        {
            // The extra ports leave the registry after each case, or they would add rows to the
            // menus that follow.
            PPortRegistry::instance().unregisterPort(port);
            port->release();
        }
    }
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}

TEST_F(PortPopupTest, TheOptionMenuRunsThePopupAndTheChoiceIsAnEdit)
{
    ViewTestHost host(400, 300);
    auto* menu = host.add(new UOptionMenu(Rect(10, 10, 160, 30), UOptionMenu::kBorder, value));
    std::int32_t rowsDuringPopup = 0;
    // The step is set directly, without the guard that run() adds, because the option menu starts
    // the popup here and not the test. Its Return has to close the popup on the first turn.
    loop.setUser(
        [&]
        {
            rowsDuringPopup = value->countMenuItems();
            press(UKeyCode::kDown);
            press(UKeyCode::kReturn);
        });
    Point inside(15, 15);
    // The press runs the whole popup before it returns, so the result can be checked right after
    // it.
    menu->onMouseDown(inside);
    loop.setUser(nullptr);
    // The option menu fills the value's menu for the popup and empties it afterwards: ten rows in
    // the step, none at the end.
    EXPECT_EQ(rowsDuringPopup, 10);
    // Nothing is connected, so the popup starts on row 2, and one step down is row 3, A-first.
    EXPECT_EQ(value->getValue(), aFirst->getIndex()) << "from B-one one down";
    // The target is told once, with the value as the sender.
    EXPECT_EQ(target.senders, std::vector<CmObject*>{value.get()});
    EXPECT_EQ(value->countMenuItems(), 0);
}

// The popup's rows as the matrix view draws them, in a window of their own.
TEST_F(PortValueTest, TheChosenPortIsMarkedAndAnExclusivelyHeldOneIsRed)
{
    // The exclusive flag belongs to the partner, not to A-extern. The row turns red because a new
    // connection would take the port from a partner that claims it alone.
    SharedRef<PPort> holder(new SourcePort(nullptr, "holder", "system"));
    holder->setFlag(PPort::kExclusive, true);
    ASSERT_TRUE(aExtern->connect(holder));
    ASSERT_TRUE(own->connect(aFirst));
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    // No popup runs in this test, so the menu is filled by hand. The rows are drawn from it, and
    // it must stay filled until the last pixel has been read.
    value->prepareMenu();
    ViewTestHost host(400, 300);
    auto* columns = new UColumnList(0);
    for (std::int32_t width : value->portColumns(UScheme::getCurrent()))
        columns->addColumn(width, nullptr);
    // The view is as wide as its columns together, so no part of a cell is cut off where the
    // pixels are counted.
    auto* view = host.add(new UMatrixView(Rect(10, 10, 10 + columns->getTotalWidth(), 250),
                                          UMatrixView::kKeySelection | UScrollView::kBorder,
                                          new PPortSelectionDef(value), columns, 16));
    EXPECT_EQ(view->getRowCount(), value->countMenuItems());
    // Pending drawing has to be done before the pixels are read. The picture file is for looking
    // at; the checks below use the host's pixels.
    host.runIdle();
    host.writePng(u"port_popup.png");

    // Counts the pixels that pass a test in a part of a row's first cell:
    // the square at its left (where the check mark goes) or the rest.
    auto count = [&](std::int32_t row, bool square, auto test)
    {
        // The corner is converted to window coordinates, because the host's pixels are addressed
        // that way and the cell's rectangle is not.
        Rect cell;
        view->getCellRect(0, row, cell);
        Point corner(cell.left, cell.top);
        view->getCellArea()->localToWindow(corner);
        // The square is as wide as the cell is high. For a cell 16 pixels high the mark is
        // searched from x = 2 up to 13 and the text from 16 on, so neither is counted as the
        // other.
        const std::int32_t from = square ? 2 : cell.height();
        const std::int32_t to = square ? cell.height() - 2 : cell.width();
        int found = 0;
        // Two pixels at the top and bottom are left out, which keeps the edges next to the
        // neighbouring rows from being counted.
        for (std::int32_t y = corner.y + 2; y < corner.y + cell.height() - 2; ++y)
            for (std::int32_t x = corner.x + from; x < corner.x + to; ++x)
                found += test(host.pixel(x, y)) ? 1 : 0;
        return found;
    };
    // The limits leave room for blended edges of the letters: a pixel counts as red or dark
    // without having the pure colour.
    auto isRed = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    auto isDark = [](COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    // Row 6 is A-extern and row 3 is A-first. A-first has a partner as well, but not an exclusive
    // one, so a connection alone must not colour the row.
    EXPECT_GT(count(6, false, isRed), 0) << "A-extern is held exclusively";
    EXPECT_EQ(count(3, false, isRed), 0);
    auto markPixels = [&](std::int32_t row) { return count(row, true, isDark); };
    // The mark belongs to row 3, the value's port. B-one on row 2 and "Not Connected" on row 0
    // must have an empty square.
    EXPECT_GT(markPixels(3), 0) << "A-first is the value's port";
    EXPECT_EQ(markPixels(2), 0);
    EXPECT_EQ(markPixels(0), 0);
    value->releaseMenu();
    // Both links are taken down while the ports at either end still exist; holder is a local and
    // goes at the end of the test, before the fixture's ports.
    own->disconnectAll();
    aExtern->disconnectAll();
}

} // namespace
