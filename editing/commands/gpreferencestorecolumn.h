#pragma once

// GPreferenceStoreColumn: the "Store" column beside the page list of the
// preferences dialog. Each row shows whether its page is marked; while the
// column is shown, storing a preference preset writes only the marked
// pages. A click toggles the row's page and gives the new mark to the pages
// below it; with a modifier key held, to every page.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class GPreferenceEntry;
class UListBox;

class GPreferenceStoreColumn : public UView
{
public:
    DECLARE_CLASS_NAMES(GPreferenceStoreColumn, UView)

    static constexpr std::int32_t kWidth = 35;

    // The rows follow the list's row height; pages are borrowed from the
    // manager's tree and must outlive the column.
    GPreferenceStoreColumn(const Rect& frame, std::vector<GPreferenceEntry*> pages, const UListBox* rows);
    GPreferenceStoreColumn(const GPreferenceStoreColumn&) = delete;
    GPreferenceStoreColumn& operator=(const GPreferenceStoreColumn&) = delete;
    CmObject* clone() const override { return nullptr; }

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;

    // Toggles the mark of the page at the row; the new mark goes to the
    // pages below it, or to every page.
    void toggle(std::int32_t row, bool everyPage);

private:
    std::vector<GPreferenceEntry*> pages;
    const UListBox* rows;
};
