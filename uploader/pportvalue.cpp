/*
 * Ties a port number, the registry index of a chosen port, to the menu and modal popup in which it
 * is picked. A choice runs through runPopup: prepareMenu collects and sorts the ports, portColumns
 * measures them, the popup runs, and the picked row's tag becomes an edit before releaseMenu
 * empties the menu. Row numbers have a meaning only between those two menu calls. In the other
 * direction, portsChanged walks the list of live values and followConnection brings each number in
 * line with the connection the registry reports.
 */
#include "uploader/pportvalue.h"

#include "base/cmarray.h"
#include "files/translatedtext.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/uwindow.h"
#include "uploader/pport.h"
#include "uploader/pportcomparer.h"
#include "uploader/pportpopupselector.h"
#include "uploader/pportregistry.h"
#include "uploader/pportselectiondef.h"

#include <algorithm>

namespace
{
const TranslatedText notConnectedText("Not Connected");

// The values made by a constructor, in the order they were made.
std::vector<PPortValue*>& liveValues()
{
    // Made on first use, so a value constructed during static initialization already finds the
    // list.
    static std::vector<PPortValue*> values;
    return values;
}

const PPortDirectionComparer byDirection;
const PPortTypeComparer byType;
const PPortSubTypeComparer bySubType;
const PDeviceOrderComparer byDeviceOrder;
const PPortIndexComparer byPortIndex;

// The popup's matrix view has no header shown; this is the height it would
// have.
constexpr std::int32_t kColumnHeaderHeight = 16;

// The fallback serves both a null scheme and a name without a metric, for which the index is
// negative.
std::int32_t schemeMetric(UScheme* scheme, const char* name, std::int32_t fallback)
{
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    return scheme && index >= 0 ? scheme->getMetric(index) : fallback;
}
} // namespace

PPortValue::PPortValue(PPort* ownPort, const PPortFilter& filter) : UMenuValue(nullptr, true), filter(filter)
{
    // The excluded sub-types are one string with the names parted by "|": an empty string becomes
    // "alias", "x" becomes "x|alias". The parameter hides the member of the same name, hence
    // this->filter.
    if (this->filter.excludedSubTypes.isEmpty())
        this->filter.excludedSubTypes.assign8("alias");
    else
        this->filter.excludedSubTypes.append8("|alias");
    setOwnPort(ownPort);
    liveValues().push_back(this);
    // Set only here. A copy keeps false, so its destructor does not search the list.
    live = true;
}

PPortValue::PPortValue(const PPortValue& other)
    : UMenuValue(other), ownPort(other.ownPort), filter(other.filter)
{
    if (ownPort)
        ownPort->addRef();
}

PPortValue::~PPortValue()
{
    if (live)
    {
        auto& values = liveValues();
        values.erase(std::remove(values.begin(), values.end(), this), values.end());
    }
    if (ownPort)
        ownPort->release();
}

void PPortValue::setOwnPort(PPort* port)
{
    // The new port is counted before the old one is released, so setting the same port again
    // cannot drop its last reference.
    if (port)
        port->addRef();
    if (ownPort)
        ownPort->release();
    ownPort = port;
    if (!port)
        return;
    // A source port is offered sinks, any other port sources. For a null port the method has
    // already returned and the direction stays as it was.
    filter.direction = port->isSourcePort() ? PPortFilter::kSinkPorts : PPortFilter::kSourcePorts;
    // Without a registered partner the number stays, so it can name a port that is still to be
    // connected.
    if (PPort* partner = connectedPort(); partner && partner->getIndex() != getValue())
        setValue(partner->getIndex());
}

PPort* PPortValue::connectedPort() const
{
    return ownPort ? PPort::getRegisteredConnection(ownPort) : nullptr;
}

void PPortValue::getPortText(PPort* port, String& out)
{
    if (port)
        port->getDisplayName(out);
    else
        out.assign16(getNotConnectedText());
}

const char16_t* PPortValue::getNotConnectedText()
{
    return notConnectedText.text();
}

void PPortValue::toStringAt(std::int32_t value, String& out)
{
    // An index whose port is no longer registered finds null and takes the same path as 0.
    getPortText(value != 0 ? PPortRegistry::instance().findPortByIndex(value) : nullptr, out);
}

void PPortValue::toString(String& out)
{
    // The actual connection wins over the number: an own port without a partner reads as not
    // connected even while the number names a port.
    if (ownPort)
        getPortText(connectedPort(), out);
    else
        toStringAt(getValue(), out);
}

std::int32_t PPortValue::compareForMenu(const PPort* a, const PPort* b)
{
    for (const PPortComparer* comparer :
         std::initializer_list<const PPortComparer*>{&byType, &bySubType, &byDeviceOrder, &byPortIndex})
    {
        if (const std::int32_t result = comparer->compare(a, b))
            return result;
    }
    return 0;
}

// Device order takes no part, so ports of several devices with the same direction, type and
// sub-type stand together without a line. The test is meaningful only for neighbours in a list
// sorted by compareForMenu.
bool PPortValue::startsNewGroup(const PPort* previous, const PPort* port)
{
    return byDirection.compare(previous, port) != 0 || byType.compare(previous, port) != 0 ||
           bySubType.compare(previous, port) != 0;
}

void PPortValue::prepareMenu()
{
    PPortRegistry& registry = PPortRegistry::instance();
    CmArray found(0, 10);
    registry.findPorts(found, filter);
    std::vector<PPort*> ports;
    for (std::int32_t i = 0; i < found.count(); ++i)
    {
        if (found.at(i) && found.at(i)->isTypeOf("PPort", true))
            ports.push_back(static_cast<PPort*>(found.at(i)));
    }
    // The current partner is offered even when the filter would not.
    if (PPort* partner = connectedPort();
        partner && std::find(ports.begin(), ports.end(), partner) == ports.end())
        ports.push_back(partner);
    // Stable: ports that compare equal keep the registry's order.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PPort* a, const PPort* b) { return compareForMenu(a, b) < 0; });

    UMenu* menu = getMenu();
    menu->removeAll();
    // "Not Connected" and the separators all carry tag 0, so the tag alone does not tell them
    // apart; isSeparator has to be asked too. A group of two ports and a group of one give six
    // rows: "Not Connected", line, port, port, line, port.
    menu->addItem(getNotConnectedText(), 0, nullptr);
    if (!ports.empty())
        menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    String text;
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        if (i > 0 && startsNewGroup(ports[i - 1], ports[i]))
            menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        getPortText(ports[i], text);
        menu->addItem(text.text16(), ports[i]->getIndex(), nullptr);
    }
    updateRange();
}

void PPortValue::releaseMenu()
{
    getMenu()->removeAll();
}

std::int32_t PPortValue::countMenuItems() const
{
    return getMenu()->countItemsDeep();
}

// The count and the lookup both go through sub-menus, so the bound matches the numbering of the
// rows.
UMenuItem* PPortValue::getMenuItem(std::int32_t row) const
{
    return row >= 0 && row < countMenuItems() ? getMenu()->itemAtDeepIndex(row) : nullptr;
}

bool PPortValue::isChoosable(std::int32_t row) const
{
    const UMenuItem* item = getMenuItem(row);
    return item && !item->isSeparator();
}

PPort* PPortValue::portAtRow(std::int32_t row) const
{
    const UMenuItem* item = getMenuItem(row);
    if (!item || item->isSeparator() || item->getTag() == 0)
        return nullptr;
    // Looked up anew by index, so a port that left the registry after the menu was built gives
    // null, not a stale pointer.
    return PPortRegistry::instance().findPortByIndex(item->getTag());
}

std::int32_t PPortValue::startingRow() const
{
    const std::int32_t current = value;
    const std::int32_t rows = countMenuItems();
    // The registry, not the menu, decides which search runs: a port that is registered but has no
    // row ends at row 0, not at the first unconnected port.
    if (current != 0 && PPortRegistry::instance().findPortByIndex(current))
    {
        for (std::int32_t row = 0; row < rows; ++row)
        {
            if (isChoosable(row) && getMenuItem(row)->getTag() == current)
                return row;
        }
    }
    else
    {
        for (std::int32_t row = 0; row < rows; ++row)
        {
            if (PPort* port = portAtRow(row); port && !port->isConnected())
                return row;
        }
    }
    return 0;
}

bool PPortValue::connectionsText(String& out, const PPort* port)
{
    if (!port || !port->isConnected())
        return false;
    out.assign16(u"");
    String name;
    const std::int32_t count = port->countConnections();
    // With five partners, three are named and "(+2)..." follows; with exactly three, nothing is
    // added.
    for (std::int32_t i = 0; i < std::min(count, kNamedConnections); ++i)
    {
        port->getConnection(i)->getDisplayName(name);
        out.append16(u"[ ").append(name).append16(u" ] ");
    }
    if (count > kNamedConnections)
    {
        String more;
        more.printf8("(+%d)...", count - kNamedConnections);
        out.append(more);
    }
    return true;
}

std::vector<std::int32_t> PPortValue::portColumns(UScheme* scheme) const
{
    static const UFont plain;
    UFont font = scheme ? scheme->getFont(PPortSelectionDef::kListFont) : plain;
    UFont bold = font;
    bold.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
    const std::int32_t rowHeight = schemeMetric(scheme, "listrowheight", 16);

    std::int32_t portWidth = 100;
    std::int32_t partnerWidth = 0;
    String partners;
    for (std::int32_t row = 0; row < countMenuItems(); ++row)
    {
        const UMenuItem* item = getMenuItem(row);
        if (item->isSeparator())
            continue;
        // Measured in bold because the chosen row is drawn bold, with a row height and 10 added to
        // the text. At row height 16, a text 120 wide needs 146, while one 60 wide needs 86 and
        // stays within the minimum of 100.
        portWidth = std::max(portWidth, measureStringWidth(bold, item->getTitle().text16()) + rowHeight + 10);
        if (connectionsText(partners, portAtRow(row)))
            partnerWidth = std::max(partnerWidth, measureStringWidth(font, partners.text16()) + 10);
    }
    std::vector<std::int32_t> widths{portWidth};
    if (partnerWidth > 0)
        widths.push_back(partnerWidth);
    return widths;
}

bool PPortValue::runPopup(const Point& where, UView* owner)
{
    // One popup at a time: a second call would rebuild the menu whose rows the running popup
    // shows.
    if (selector)
        return false;
    prepareMenu();
    const std::int32_t rows = countMenuItems();
    if (rows == 0)
    {
        releaseMenu();
        return false;
    }
    UScheme* scheme = owner ? owner->getScheme() : UScheme::getCurrent();
    const std::vector<std::int32_t> widths = portColumns(scheme);
    auto* columns = new UColumnList(0);
    for (std::int32_t width : widths)
        columns->addColumn(width, nullptr);
    // At least 1, because the room on the screen is divided by it below.
    const std::int32_t rowHeight = std::max(schemeMetric(scheme, "listrowheight", 16), 1);
    const std::int32_t margin = schemeMetric(scheme, "margin", 8);
    Rect frame(0, 0, columns->getTotalWidth(), rows * rowHeight + margin);

    Point corner = where;
    if (UWindow* window = owner ? dynamic_cast<UWindow*>(owner->getRootView()) : nullptr)
        window->localToScreen(corner);
    // Up to twelve rows fit below the point, moved up when they would not;
    // when even that leaves too little room, fewer rows and a scroll bar.
    bool scrolls = false;
    if (UDesktop* desktop = UDesktop::get())
    {
        const Rect screen = desktop->getScreenRect();
        // With 20 rows of 16 and a margin of 8, wanted is 200; a point 100 above the screen's
        // bottom moves up to 200 above it, and one with 200 or more below it stays. Up to twelve
        // rows, wanted equals the frame's height, so the moved popup fits and only longer lists go
        // on to scroll.
        if (corner.y + frame.bottom > screen.bottom)
        {
            const std::int32_t wanted = std::min(rows, kMaxVisibleRows) * rowHeight + margin;
            if (screen.bottom - corner.y < wanted)
                corner.y = screen.bottom - wanted;
            if (corner.y + frame.bottom > screen.bottom)
            {
                const std::int32_t fitting = (screen.bottom - corner.y - margin) / rowHeight;
                frame.bottom = frame.top + (fitting + 1) * rowHeight + margin;
                // Widened by the scroll bar, so that it takes no room from the columns.
                frame.right += schemeMetric(scheme, "scrollbarwidth", 16);
                scrolls = true;
            }
        }
    }

    const std::uint64_t style =
        UMatrixView::kKeySelection | UScrollView::kBorder | (scrolls ? UScrollView::kVScroll : 0);
    auto* view = new UMatrixView(frame, style, new PPortSelectionDef(this), columns, kColumnHeaderHeight);
    // Needs the filled menu; the row is selected and made visible before the popup opens.
    const std::int32_t start = startingRow();
    view->selectRow(start);
    view->makeCellVisible(0, start);

    auto* running = new PPortPopupSelector(view, owner);
    view->release();
    // Set before open, which blocks until the popup ends, so that closePopup can reach the
    // selector meanwhile.
    selector = running;
    std::int32_t row = -1;
    std::int32_t column = -1;
    const bool accepted = running->open(corner, row, column, 0);
    // Cleared before the reference is given up, and before the edit below, so whoever the edit
    // tells finds no running popup.
    selector = nullptr;
    running->release();
    const bool chosen = accepted && isChoosable(row);
    // The tag is read from the menu, so this has to come before releaseMenu.
    if (chosen)
        editIntValue(getMenuItem(row)->getTag());
    releaseMenu();
    return chosen;
}

void PPortValue::closePopup()
{
    // Only cancels; runPopup itself clears the selector and empties the menu once open returns.
    if (selector)
        selector->cancel();
}

void PPortValue::followConnection(PPort* changed, std::int32_t code)
{
    // A change to a port of another type cannot concern the own port. A null port is not filtered
    // out and counts as a change for all.
    if (ownPort && changed && !ownPort->isType(changed->getType()))
        return;
    // A new name leaves the index as it is, so setting the value would not report it; dependents
    // are told directly to fetch the text again.
    if (code == PPort::kUserNameChanged)
    {
        this->changed(kChanged);
        return;
    }
    if (!ownPort)
        return;
    PPort* partner = connectedPort();
    // Unlike setOwnPort, a lost connection resets the number to 0 here.
    setValue(partner ? partner->getIndex() : 0);
}

void PPortValue::portsChanged(PPort* changed, std::int32_t code)
{
    // A value may go while it is told: walk a copy and skip those that left.
    const std::vector<PPortValue*> values = liveValues();
    // Values made during the walk are not in the copy and are not told of this change.
    for (PPortValue* value : values)
    {
        const auto& now = liveValues();
        if (std::find(now.begin(), now.end(), value) != now.end())
            value->followConnection(changed, code);
    }
}
