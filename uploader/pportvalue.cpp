#include "uploader/pportvalue.h"

#include "base/cmarray.h"
#include "files/translatedtext.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/urootview.h"
#include "uploader/pport.h"
#include "uploader/pportcomparer.h"
#include "uploader/pportregistry.h"
#include "uploader/pportselectionpopup.h"

#include <algorithm>

namespace
{
const TranslatedText notConnectedText("Not Connected");
const char16_t kSeparatorText[] = u"~-~";

// The values made by a constructor, in the order they were made.
std::vector<PPortValue*>& liveValues()
{
    static std::vector<PPortValue*> values;
    return values;
}

const PPortDirectionComparer byDirection;
const PPortTypeComparer byType;
const PPortSubTypeComparer bySubType;
const PDeviceOrderComparer byDeviceOrder;
const PPortIndexComparer byPortIndex;

std::int32_t schemeMetric(UScheme* scheme, const char* name, std::int32_t fallback)
{
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    return scheme && index >= 0 ? scheme->getMetric(index) : fallback;
}
} // namespace

PPortValue::PPortValue(PPort* ownPort, const PPortFilter& filter) : UIntValue(0, 0), filter(filter)
{
    if (this->filter.excludedSubTypes.isEmpty())
        this->filter.excludedSubTypes.assign8("alias");
    else
        this->filter.excludedSubTypes.append8("|alias");
    setOwnPort(ownPort);
    liveValues().push_back(this);
    live = true;
}

PPortValue::PPortValue(const PPortValue& other)
    : UIntValue(other), IMenuPopupSelector(), ownPort(other.ownPort), filter(other.filter)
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
    if (closedPopup)
        closedPopup->release();
}

std::int32_t PPortValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IMenuPopupSelector::iid)
    {
        addRef();
        *obj = static_cast<IMenuPopupSelector*>(this);
        return 0;
    }
    return UIntValue::queryInterface(iid, obj);
}

void PPortValue::setOwnPort(PPort* port)
{
    if (port)
        port->addRef();
    if (ownPort)
        ownPort->release();
    ownPort = port;
    if (!port)
        return;
    filter.direction = port->isSourcePort() ? PPortFilter::kSinkPorts : PPortFilter::kSourcePorts;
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
    getPortText(value != 0 ? PPortRegistry::instance().findPortByIndex(value) : nullptr, out);
}

void PPortValue::toString(String& out)
{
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

    menu.clear();
    menu.push_back({String(getNotConnectedText()), 0, false});
    if (!ports.empty())
        menu.push_back({String(kSeparatorText), 0, true});
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        if (i > 0 && startsNewGroup(ports[i - 1], ports[i]))
            menu.push_back({String(kSeparatorText), 0, true});
        MenuItem item;
        getPortText(ports[i], item.text);
        item.tag = ports[i]->getIndex();
        menu.push_back(item);
    }
    menuPrepared = true;

    // The range follows the tags; the number itself stays as it is.
    minimum = menu.front().tag;
    maximum = menu.front().tag;
    for (const MenuItem& item : menu)
    {
        minimum = std::min(minimum, item.tag);
        maximum = std::max(maximum, item.tag);
    }
}

void PPortValue::releaseMenu()
{
    menu.clear();
    menuPrepared = false;
}

const PPortValue::MenuItem* PPortValue::getMenuItem(std::int32_t row) const
{
    return row >= 0 && row < countMenuItems() ? &menu[static_cast<std::size_t>(row)] : nullptr;
}

PPort* PPortValue::portAtRow(std::int32_t row) const
{
    const MenuItem* item = getMenuItem(row);
    if (!item || item->separator || item->tag == 0)
        return nullptr;
    return PPortRegistry::instance().findPortByIndex(item->tag);
}

std::int32_t PPortValue::startingRow() const
{
    const std::int32_t current = value;
    if (current != 0 && PPortRegistry::instance().findPortByIndex(current))
    {
        for (std::int32_t row = 0; row < countMenuItems(); ++row)
        {
            if (!menu[static_cast<std::size_t>(row)].separator &&
                menu[static_cast<std::size_t>(row)].tag == current)
                return row;
        }
    }
    else
    {
        for (std::int32_t row = 0; row < countMenuItems(); ++row)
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
    UFont font = scheme ? scheme->getFont(PPortSelectionPopup::kListFont) : plain;
    UFont bold = font;
    bold.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
    const std::int32_t rowHeight = schemeMetric(scheme, "listrowheight", 16);

    std::int32_t portWidth = 100;
    std::int32_t partnerWidth = 0;
    String partners;
    for (std::int32_t row = 0; row < countMenuItems(); ++row)
    {
        const MenuItem& item = menu[static_cast<std::size_t>(row)];
        if (item.separator)
            continue;
        portWidth = std::max(portWidth, measureStringWidth(bold, item.text.text16()) + rowHeight + 10);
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
    if (popup)
    {
        closePopup();
        return false;
    }
    URootView* root = owner ? owner->getRootView() : nullptr;
    if (!root)
        return false;
    prepareMenu();

    UScheme* scheme = owner->getScheme();
    const std::vector<std::int32_t> columns = portColumns(scheme);
    const std::int32_t rowHeight = std::max(schemeMetric(scheme, "listrowheight", 16), 1);
    const std::int32_t margin = schemeMetric(scheme, "margin", 8);
    std::int32_t width = 0;
    for (std::int32_t column : columns)
        width += column;
    const std::int32_t rows = countMenuItems();
    std::int32_t height = rows * rowHeight + margin;

    // The popup lives in the owner's window, so the window is the screen it
    // must fit: moved up so that up to twelve rows fit below the point, and
    // scrolling (one scroll bar wider) when even that leaves too little room.
    Rect screen;
    root->getSizeRect(screen);
    Point corner = where;
    bool scrolls = false;
    if (corner.y + height > screen.bottom)
    {
        const std::int32_t wanted = std::min(rows, kMaxVisibleRows) * rowHeight + margin;
        if (screen.bottom - corner.y < wanted)
            corner.y = std::max(screen.bottom - wanted, screen.top);
        if (corner.y + height > screen.bottom)
        {
            const std::int32_t fitting = std::max((screen.bottom - corner.y - margin) / rowHeight, 1);
            height = fitting * rowHeight + margin;
            width += schemeMetric(scheme, "scrollbarwidth", 16);
            scrolls = true;
        }
    }
    if (corner.x + width > screen.right)
        corner.x = std::max(screen.right - width, screen.left);

    auto* list = new PPortSelectionPopup(Rect(corner.x, corner.y, corner.x + width, corner.y + height), this,
                                         owner, columns, scrolls);
    if (!root->addView(list))
    {
        list->release();
        releaseMenu();
        return false;
    }
    if (closedPopup)
    {
        closedPopup->release();
        closedPopup = nullptr;
    }
    popup = list;
    list->start(startingRow());
    return true;
}

void PPortValue::closePopup()
{
    if (popup)
        popup->close();
}

void PPortValue::popupClosed(PPortSelectionPopup* closed, bool keep)
{
    if (closed != popup)
        return;
    popup = nullptr;
    releaseMenu();
    if (!keep)
        return;
    closed->addRef();
    if (closedPopup)
        closedPopup->release();
    closedPopup = closed;
}

void PPortValue::followConnection(PPort* changed, std::int32_t code)
{
    if (ownPort && changed && !ownPort->isType(changed->getType()))
        return;
    if (code == PPort::kUserNameChanged)
    {
        this->changed(kChanged);
        return;
    }
    if (!ownPort)
        return;
    PPort* partner = connectedPort();
    setValue(partner ? partner->getIndex() : 0);
}

void PPortValue::portsChanged(PPort* changed, std::int32_t code)
{
    // A value may go while it is told: walk a copy and skip those that left.
    const std::vector<PPortValue*> values = liveValues();
    for (PPortValue* value : values)
    {
        const auto& now = liveValues();
        if (std::find(now.begin(), now.end(), value) != now.end())
            value->followConnection(changed, code);
    }
}
