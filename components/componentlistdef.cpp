/*
 * Shows components in a matrix view, one row each, and lets clicks start or stop them or open
 * their links. createView collects the component pointers once, and a row number is an index into
 * that list for as long as the definition lives. Drawing, clicking and hovering look the component
 * up through componentAt, so a row outside the list does nothing. isLinkCell alone decides which
 * cells are underlined, react to a click and show the hand cursor, which keeps the three in step.
 */
#include "components/componentlistdef.h"

#include "components/fcomponentdescription.h"
#include "components/fservicemanager.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ghtmlbrowser.h"

#include <algorithm>

namespace
{
const TranslatedText failedText("The Component failed to initialize!");
const TranslatedText columnTitles[ComponentListDef::kColumnCount] = {
    TranslatedText("Active"), TranslatedText("Name"),    TranslatedText("Vendor"),  TranslatedText("File"),
    TranslatedText("Path"),   TranslatedText("Website"), TranslatedText("Contact"), TranslatedText("Version")};

// The two fonts and the link colour are indices into the scheme; the padding is added to the
// widest text of a column.
constexpr std::int32_t kListFont = 9;
constexpr std::int32_t kTitleFont = 4;
constexpr std::int32_t kPadding = 8;
constexpr std::int32_t kLinkColor = 35;

std::u16string withoutPrefix(const std::u16string& text, const std::u16string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

// Can still return null when there is no default scheme either, so callers check the result.
UScheme* listScheme(UMatrixView* view)
{
    UScheme* scheme = view ? view->getScheme() : nullptr;
    return scheme ? scheme : UScheme::getDefault();
}
} // namespace

ComponentListDef::ComponentListDef(FServiceManager& serviceManager, std::vector<FComponentDescription*> list)
    : manager(serviceManager), components(std::move(list))
{
}

// Each column is as wide as its widest text plus the padding: texts of 40, 120 and 90 give 128.
// Without a default scheme nothing can be measured and each column gets the padding alone.
UMatrixView* ComponentListDef::createView(const Rect& frame, FServiceManager& manager)
{
    std::vector<FComponentDescription*> components;
    manager.collectComponents(components);
    auto* definition = new ComponentListDef(manager, components);
    auto* columns = new UColumnList(3);
    UScheme* scheme = UScheme::getDefault();
    for (std::int32_t column = 0; column < kColumnCount; ++column)
    {
        const char16_t* title = columnTitles[column].text();
        std::int32_t width = 0;
        if (scheme)
        {
            UFont font(scheme->getFont(column == kActive ? kTitleFont : kListFont));
            width = measureStringWidth(font, title);
            // The check box column has no cell text, so its title alone sets the width.
            if (column != kActive)
                for (std::int32_t row = 0; row < static_cast<std::int32_t>(components.size()); ++row)
                    width = std::max(width, measureStringWidth(font, definition->cellText(column, row).c_str()));
        }
        columns->addColumn(width + kPadding, title);
    }
    auto* view = new UMatrixView(frame, 0x180017, definition, columns, 16, 0);
    view->setRowCount(static_cast<std::int32_t>(components.size()));
    view->setAttachment(UView::kAttachAll);
    return view;
}

void ComponentListDef::setView(UMatrixView* matrixView)
{
    UMatrixDef::setView(matrixView);
    if (matrixView)
        matrixView->setRowCount(static_cast<std::int32_t>(components.size()));
}

FComponentDescription* ComponentListDef::componentAt(std::int32_t row) const
{
    // The sign is tested before the cast, since -1 would turn into a huge index.
    return row >= 0 && row < static_cast<std::int32_t>(components.size()) ? components[static_cast<std::size_t>(row)]
                                                                         : nullptr;
}

std::u16string ComponentListDef::cellText(std::int32_t column, std::int32_t row) const
{
    FComponentDescription* component = componentAt(row);
    if (!component)
        return {};
    switch (column)
    {
    case kName:
        return component->getName();
    case kVendor:
        return component->getVendor();
    case kFile:
        return component->getFileName();
    case kPath:
    {
        FNPath path;
        component->getFilePath(path);
        char16_t native[FNPath::kNativeSize] = {};
        path.toNative(native);
        std::u16string text(native);
        // Cuts the file name off at the last separator of either kind, so "C:/Comp/a.dll" gives
        // "C:/Comp". A path without a separator gives an empty cell.
        const std::size_t slash = text.find_last_of(u"\\/");
        text = slash == std::u16string::npos ? std::u16string() : text.substr(0, slash);
        return text;
    }
    case kWebsite:
        return withoutPrefix(component->getWebsite(), u"http://");
    case kContact:
        return withoutPrefix(component->getContact(), u"mailto:");
    case kVersion:
        return component->getVersion();
    default:
        return {};
    }
}

// Tests the stored address, not the shortened text that cellText shows.
bool ComponentListDef::isLinkCell(std::int32_t column, std::int32_t row) const
{
    FComponentDescription* component = componentAt(row);
    if (!component)
        return false;
    if (column == kWebsite)
        return isUrlText(component->getWebsite().c_str());
    if (column == kContact)
        return isMailAddressText(component->getContact().c_str());
    return false;
}

bool ComponentListDef::drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row)
{
    FComponentDescription* component = componentAt(row);
    UScheme* scheme = listScheme(getView());
    if (!component || !scheme)
        return true;
    if (column == kActive)
    {
        // The box is square, two less than the cell's height on each side: a cell at 0,0 with
        // height 16 gives 2 to 16 across and 1 to 15 down.
        const Rect box(cell.left + 2, cell.top + 1, cell.left + 1 + cell.height() - 1, cell.bottom - 1);
        scheme->drawCheckBox(device, box, component->isActive() ? 1 : 0, scheme->getColor(0), scheme->getColor(1),
                             scheme->getColor(0), box.height());
        return true;
    }
    UFont font(scheme->getFont(kListFont));
    const bool selected = getView() && getView()->isRowSelected(row);
    if (isLinkCell(column, row))
    {
        // Adds the underline to the style bits the scheme's font already has. The link colour is
        // left out on a selected row.
        font.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kUnderline));
        if (!selected)
            font.setColor(scheme->getColor(kLinkColor));
    }
    else
        font.setColor(device.getFont().getColor());
    // Set only now, because the branch for plain text takes its colour from the font the device
    // held until here.
    device.setFont(font);
    device.drawStringInRect(cellText(column, row).c_str(), cell, UDrawDevice::kAlignLeft, 0);
    return true;
}

// Returns true when the click was used. The check box column is handled first and needs no
// browser; the other columns react only where isLinkCell agrees.
bool ComponentListDef::cellClicked(const Rect& /*cell*/, std::int32_t column, std::int32_t row, bool /*byKey*/)
{
    FComponentDescription* component = componentAt(row);
    if (!component)
        return false;
    if (column == kActive)
    {
        if (component->isActive())
        {
            // The mark is cleared only if the service really stopped; otherwise the row stays
            // checked.
            if (manager.stopService(component->getClassID()))
                component->setActive(false);
        }
        else if (manager.startServiceByClassID(component->getClassID()))
            component->setActive(true);
        else
        {
            // Making the instance marked it active; it did not start.
            component->setActive(false);
            showAlert(String(failedText.text()), AlertKind::Warning);
        }
        // Comes after the active mark has its final value, and runs after a failed start or stop
        // too.
        manager.writeAllAvailability();
        if (getView())
            getView()->invalidate();
        return true;
    }
    GHTMLBrowser* browser = GHTMLBrowser::getCurrent();
    if (!browser || !isLinkCell(column, row))
        return false;
    if (column == kWebsite)
        return browser->openUrl(component->getWebsite().c_str());
    // Only a contact can get here, as isLinkCell accepts no column but this and the website. The
    // full stored address is passed on.
    return browser->mailTo(component->getContact().c_str(), component->getName().c_str());
}

bool ComponentListDef::mouseOverCell(std::int32_t column, std::int32_t row)
{
    const bool link = isLinkCell(column, row);
    if (getView())
    {
        // The cursor is reset on every other cell, or the hand would remain after leaving a link.
        if (link)
            getView()->setCursor("pointhand");
        else
            getView()->resetCursor();
    }
    return link;
}
