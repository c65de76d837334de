// The port chooser's value: its menu (filter, order, separators, the
// current partner), how it follows the own port's connection through the
// registry, the partners' text, and its popup in a window.

#include "uploader/pportvalue.h"

#include "base/sharedref.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/values/uoptionmenu.h"
#include "uploader/pdevice.h"
#include "uploader/pdevicetree.h"
#include "uploader/pportkinds.h"
#include "uploader/pportregistry.h"
#include "uploader/pportselectionpopup.h"

#include <gtest/gtest.h>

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
        for (const char* name : {"Loose-2", "Loose-1"})
        {
            loose.push_back(new SinkPort(nullptr, name, "side"));
            PPortRegistry::instance().registerPort(loose.back());
        }
        filter.excludedSubTypes.assign8("virtual|proxy");
    }
    ~PortValueTest() override
    {
        for (PPort* port : loose)
        {
            PPortRegistry::instance().unregisterPort(port);
            port->release();
        }
    }

    static PPort* addTo(PDevice* device, const char* name, const char* subType)
    {
        auto* port = new SinkPort(device, name, subType);
        device->addInput(port, true);
        return port;
    }

    static std::vector<std::string> menuTexts(PPortValue& value)
    {
        std::vector<std::string> texts;
        for (std::int32_t row = 0; row < value.countMenuItems(); ++row)
            texts.push_back(text8(value.getMenuItem(row)->text));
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
    SharedRef<PPort> own{new SourcePort(nullptr, "own", "system")};
    PPortFilter filter{PPortFilter::kBothDirections, kType};
};

TEST_F(PortValueTest, MenuOrdersPortsAndSeparatesTheirGroups)
{
    SharedRef<PPortValue> value(new PPortValue(own, filter));
    EXPECT_EQ(text8(value->getFilter().excludedSubTypes), "virtual|proxy|alias");
    EXPECT_EQ(value->getFilter().direction, PPortFilter::kSinkPorts) << "a source port is offered sink ports";
    value->prepareMenu();
    // Sub-types by their rank, then Beta before Alpha by their places in
    // the tree, then each device's list; the loose ports compare equal and
    // keep the registry's order. Excluded sub-types are missing.
    EXPECT_EQ(menuTexts(*value),
              (std::vector<std::string>{"Not Connected", "~-~", "B-one", "A-first", "A-second", "~-~",
                                        "A-extern", "~-~", "Loose-2", "Loose-1"}));
    EXPECT_TRUE(value->getMenuItem(1)->separator);
    EXPECT_EQ(value->getMenuItem(2)->tag, bOne->getIndex());
    EXPECT_EQ(value->portAtRow(3), aFirst);
    EXPECT_EQ(value->portAtRow(0), nullptr);
    EXPECT_EQ(value->portAtRow(1), nullptr);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), loose[1]->getIndex()) << "the port registered last";

    value->releaseMenu();
    EXPECT_FALSE(value->hasMenu());
    EXPECT_EQ(value->countMenuItems(), 0);
}

TEST_F(PortValueTest, WithoutMatchingPortsTheMenuIsNotConnectedAlone)
{
    PPortFilter none(PPortFilter::kBothDirections, "no-such-type");
    SharedRef<PPortValue> value(new PPortValue(nullptr, none));
    value->prepareMenu();
    EXPECT_EQ(menuTexts(*value), std::vector<std::string>{"Not Connected"});
    EXPECT_EQ(value->startingRow(), 0);
}

TEST_F(PortValueTest, TheCurrentPartnerIsOfferedEvenOutsideTheFilter)
{
    ASSERT_TRUE(own->connect(aVirtual));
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
    EXPECT_EQ(value->getValue(), bOne->getIndex());
    value->toString(text);
    EXPECT_EQ(text8(text), "B-one");
    value->toStringAt(aFirst->getIndex(), text);
    EXPECT_EQ(text8(text), "A-first");

    // The partner leaves the registry: nothing is connected any more.
    beta->removeInput(bOne);
    EXPECT_EQ(value->getValue(), 0);

    // A value of another type's port does not follow this type's changes.
    SharedRef<PPort> otherOwn(new PMultiOutput(nullptr, "other"));
    SharedRef<PPortValue> other(new PPortValue(otherOwn, filter));
    other->setValue(77);
    ASSERT_TRUE(own->connect(aFirst));
    EXPECT_EQ(other->getValue(), 77);
    EXPECT_EQ(value->getValue(), aFirst->getIndex());
    own->disconnectAll();

    // A copy is not told.
    SharedRef<PPortValue> copy(static_cast<PPortValue*>(value->clone()));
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
    ASSERT_TRUE(aFirst->setUserName(u"Renamed"));
    ValueRecorder::flush();
    EXPECT_EQ(recorder.messages, std::vector<std::int32_t>{UValue::kChanged});
    value->removeDependent(&recorder);
    aFirst->setUserName(u"");
}

TEST_F(PortValueTest, PartnersTextNamesThreeAndCountsTheRest)
{
    const struct
    {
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
            sources.push_back(new PMultiOutput(nullptr, ("s" + std::to_string(i)).c_str()));
            EXPECT_TRUE(port->connect(sources.back()));
        }
        String text(u"untouched");
        EXPECT_EQ(PPortValue::connectionsText(text, port), c.text != nullptr);
        EXPECT_EQ(text8(text), c.text ? c.text : "untouched");
        port->disconnectAll();
        for (PPort* source : sources)
            source->release();
    }
}

// A popup in a window: the option menu opens the value's own popup.
class PortPopupTest : public PortValueTest
{
protected:
    PortPopupTest() { value->setTarget(&target, 7, false); }
    ~PortPopupTest() override { value->setTarget(nullptr, 0, false); }

    // Opens the popup of a menu at the given place; the popup, borrowed.
    PPortSelectionPopup* open(ViewTestHost& host, const Rect& place)
    {
        host.add(new UOptionMenu(place, UOptionMenu::kBorder, value));
        host.click(Point(place.left + 5, place.top + 5));
        host.runIdle();
        return value->getOpenPopup();
    }

    // The middle of a row's first cell, in window coordinates.
    static Point rowPoint(PPortSelectionPopup* popup, std::int32_t row)
    {
        const Rect cell = popup->cellRect(row, 0);
        Point p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        popup->localToWindow(p);
        return p;
    }

    SharedRef<PPortValue> value{new PPortValue(own, filter)};
    ValueRecorder target;
};

TEST_F(PortPopupTest, ChoosingARowEditsTheValueAndClosesThePopup)
{
    ASSERT_TRUE(own->connect(aSecond));
    ViewTestHost host(400, 300);
    PPortSelectionPopup* popup = open(host, Rect(10, 10, 160, 30));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(value->hasMenu());
    EXPECT_EQ(value->portAtRow(popup->getSelectedRow()), aSecond) << "it starts on the current partner";
    EXPECT_EQ(popup->getColumns().size(), 2u) << "A-second has a partner to name";

    // A separator and the room beside the cells choose nothing.
    host.click(rowPoint(popup, 1));
    Point beside(popup->getFrame().right - 1, popup->getFrame().bottom - 1);
    host.click(beside);
    EXPECT_EQ(value->getOpenPopup(), popup);
    EXPECT_TRUE(target.senders.empty());

    host.click(rowPoint(popup, 3));
    EXPECT_EQ(value->getOpenPopup(), nullptr);
    EXPECT_FALSE(value->hasMenu());
    EXPECT_EQ(value->getValue(), aFirst->getIndex());
    EXPECT_EQ(target.senders, std::vector<CmObject*>{value.get()}) << "the choice is an edit";
    own->disconnectAll();
}

TEST_F(PortPopupTest, EscapeAndASecondClickCloseWithoutAChoice)
{
    ViewTestHost host(400, 300);
    PPortSelectionPopup* popup = open(host, Rect(10, 10, 160, 30));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(value->portAtRow(popup->getSelectedRow()), bOne) << "no partner: the first port without one";
    EXPECT_EQ(popup->getColumns().size(), 1u);
    host.key(UKeyCode::kDown);
    EXPECT_EQ(value->portAtRow(popup->getSelectedRow()), aFirst);
    host.key(0, UListBox::kEscape);
    EXPECT_EQ(value->getOpenPopup(), nullptr);

    host.click(Point(15, 15));
    ASSERT_NE(value->getOpenPopup(), nullptr);
    host.click(Point(15, 15));
    EXPECT_EQ(value->getOpenPopup(), nullptr);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(target.senders.empty());
}

TEST_F(PortPopupTest, NearTheBottomThePopupMovesUpOrScrolls)
{
    // Ten rows; the popup opens under the menu, 20 pixels below its top.
    const struct
    {
        const char* what;
        std::int32_t windowHeight;
        std::int32_t menuTop;
        bool movedUp;
        bool scrolls;
    } cases[] = {
        {"room below", 400, 10, false, false},
        {"moved up so that all rows fit", 250, 200, true, false},
        {"too small a window: fewer rows and a scroll bar", 120, 10, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViewTestHost host(400, c.windowHeight);
        PPortSelectionPopup* popup = open(host, Rect(10, c.menuTop, 160, c.menuTop + 20));
        ASSERT_NE(popup, nullptr);
        const UScheme* scheme = UScheme::getCurrent();
        const std::int32_t rowHeight = scheme->getMetric(UScheme::schemeMetricIndex("listrowheight"));
        const std::int32_t margin = scheme->getMetric(UScheme::kMargin);
        const std::int32_t wanted = 10 * rowHeight + margin;
        ASSERT_GT(wanted, 120 - 30) << "the small window must be too small";
        std::int32_t columns = 0;
        for (std::int32_t width : popup->getColumns())
            columns += width;
        const Rect frame = popup->getFrame();
        EXPECT_EQ(popup->isScrolling(), c.scrolls);
        EXPECT_EQ(frame.width(), columns + (c.scrolls ? scheme->getMetric(UScheme::kScrollBarWidth) : 0));
        if (!c.movedUp)
        {
            EXPECT_EQ(frame.top, c.menuTop + 20);
        }
        else if (!c.scrolls)
        {
            EXPECT_EQ(frame.bottom, c.windowHeight) << "moved up just enough";
        }
        if (c.scrolls)
        {
            EXPECT_EQ(frame.top, 0);
            EXPECT_EQ(frame.height(), (c.windowHeight - margin) / rowHeight * rowHeight + margin);
            host.wheel(rowPoint(popup, 2), -2);
            EXPECT_EQ(popup->getTopRow(), 2);
        }
        else
            EXPECT_EQ(frame.height(), wanted);
        popup->close();
    }
}

TEST_F(PortPopupTest, TheChosenPortIsMarkedAndAnExclusivelyHeldOneIsRed)
{
    SharedRef<PPort> holder(new SourcePort(nullptr, "holder", "system"));
    holder->setFlag(PPort::kExclusive, true);
    ASSERT_TRUE(aExtern->connect(holder));
    ASSERT_TRUE(own->connect(aFirst));
    ViewTestHost host(400, 300);
    PPortSelectionPopup* popup = open(host, Rect(10, 10, 160, 30));
    ASSERT_NE(popup, nullptr);
    host.runIdle();
    host.writePng(u"port_popup.png");

    // Counts the pixels that pass a test in a part of a row's first cell:
    // the square at its left (where the check mark goes) or the rest.
    auto count = [&](std::int32_t row, bool square, auto test)
    {
        const Rect cell = popup->cellRect(row, 0);
        Point corner(cell.left, cell.top);
        popup->localToWindow(corner);
        const std::int32_t from = square ? 2 : cell.height();
        const std::int32_t to = square ? cell.height() - 2 : cell.width();
        int found = 0;
        for (std::int32_t y = corner.y + 2; y < corner.y + cell.height() - 2; ++y)
            for (std::int32_t x = corner.x + from; x < corner.x + to; ++x)
                found += test(host.pixel(x, y)) ? 1 : 0;
        return found;
    };
    auto isRed = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    auto isDark = [](COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    EXPECT_GT(count(6, false, isRed), 0) << "A-extern is held exclusively";
    EXPECT_EQ(count(3, false, isRed), 0);
    auto markPixels = [&](std::int32_t row) { return count(row, true, isDark); };
    EXPECT_GT(markPixels(3), 0) << "A-first is the value's port";
    EXPECT_EQ(markPixels(2), 0);
    EXPECT_EQ(markPixels(0), 0);
    popup->close();
    own->disconnectAll();
    aExtern->disconnectAll();
}

} // namespace
