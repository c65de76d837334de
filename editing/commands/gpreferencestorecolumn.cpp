/*
 * The column keeps no marks of its own: drawContent reads the kMarked flag of each page's entry,
 * and toggle writes it back, so the preference tree holds the only state. A row is an index into
 * the page vector, and its height is asked from the list at each use, which keeps both views
 * aligned. A mouse press becomes a row number, toggle sets the flags, and the invalidation there
 * leads to the next drawing.
 */
#include "editing/commands/gpreferencestorecolumn.h"

#include "editing/commands/gpreferenceentry.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ulistbox.h"
#include "ui/values/viewdesktop.h"

#include <functional>
#include <utility>

namespace
{
constexpr std::int32_t kMarkWidth = 30;
constexpr std::int32_t kMarkHeight = 8;
constexpr std::int32_t kMarkColor = 10;

bool isMarked(const GPreferenceEntry* entry)
{
    return (entry->getFlags() & GPreferenceEntry::kMarked) != 0;
}

void markBelow(GPreferenceEntry* entry, bool on)
{
    for (GPreferenceEntry* sub : entry->getEntries())
    {
        // Entries without kExpandable keep their flag, and nothing below them is visited.
        if (!(sub->getFlags() & GPreferenceEntry::kExpandable))
            continue;
        sub->setFlag(GPreferenceEntry::kMarked, on);
        markBelow(sub, on);
    }
}
} // namespace

GPreferenceStoreColumn::GPreferenceStoreColumn(const Rect& frame, std::vector<GPreferenceEntry*> pageList,
                                               const UListBox* list)
    : UView(frame), pages(std::move(pageList)), rows(list)
{
}

bool GPreferenceStoreColumn::drawContent(Rect&)
{
    UDrawPort port(this);
    const Rect bounds(0, 0, getFrame().width(), getFrame().height());
    UScheme* scheme = UScheme::getCurrent();
    port.setBrush(UBrush(scheme ? scheme->getColor(UScheme::kDataFieldBack) : UColor(255, 255, 255)));
    port.fillRect(bounds);
    const std::int32_t height = rows->rowHeight();
    for (std::size_t row = 0; row < pages.size(); ++row)
    {
        if (!isMarked(pages[row]))
            continue;
        // With a row height of 18, row 2 has its middle at 2 * 18 + 9 = 45, so its mark spans 41
        // to 49.
        const std::int32_t middle = static_cast<std::int32_t>(row) * height + height / 2;
        const Rect mark(bounds.width() / 2 - kMarkWidth / 2, middle - kMarkHeight / 2,
                        bounds.width() / 2 + kMarkWidth / 2, middle + kMarkHeight / 2);
        if (scheme)
            scheme->drawCheckMark(port, mark, UColor::standard(kMarkColor));
    }
    return true;
}

bool GPreferenceStoreColumn::onMouseDown(Point& local)
{
    const std::int32_t height = rows->rowHeight();
    // A height of zero would divide by zero below, and a slightly negative y would round towards
    // zero and hit row 0.
    if (height <= 0 || local.y < 0)
        return true;
    toggle(local.y / height, ViewDesktop::get().getModifiers() != 0);
    return true;
}

void GPreferenceStoreColumn::toggle(std::int32_t row, bool everyPage)
{
    if (row < 0 || row >= static_cast<std::int32_t>(pages.size()))
        return;
    GPreferenceEntry* clicked = pages[static_cast<std::size_t>(row)];
    // The clicked page alone decides the new mark; the others take it over whatever they had
    // before.
    const bool on = !isMarked(clicked);
    clicked->setFlag(GPreferenceEntry::kMarked, on);
    if (everyPage)
    {
        for (GPreferenceEntry* page : pages)
            page->setFlag(GPreferenceEntry::kMarked, on);
    }
    else
    {
        markBelow(clicked, on);
    }
    invalidate();
}
