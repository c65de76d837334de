#pragma once

// ComponentListDef: the grid of the service manager's components
// (FServiceManager::createComponentListView): one row per component of the
// service categories, with the columns "Active" (a check box that starts or
// stops the service and stores the choice as its availability), "Name",
// "Vendor", "File", "Path", "Website" and "Contact" (links, opened by the
// current browser, ghtmlbrowser.h) and "Version".
//
// Threads: main thread only.

#include "ui/controls/umatrixdef.h"

#include <cstdint>
#include <string>
#include <vector>

class FComponentDescription;
class FServiceManager;
class UMatrixView;

class ComponentListDef : public UMatrixDef
{
public:
    // Column types, in column order.
    enum Column : std::int32_t
    {
        kActive,
        kName,
        kVendor,
        kFile,
        kPath,
        kWebsite,
        kContact,
        kVersion,
        kColumnCount
    };

    ComponentListDef(FServiceManager& manager, std::vector<FComponentDescription*> components);

    static UMatrixView* createView(const Rect& frame, FServiceManager& manager);

    void setView(UMatrixView* matrixView) override;
    bool drawCell(UDrawDevice& device, const Rect& cell, std::int32_t column, std::int32_t row) override;
    bool cellClicked(const Rect& cell, std::int32_t column, std::int32_t row, bool byKey) override;
    bool mouseOverCell(std::int32_t column, std::int32_t row) override;

    // The text of a cell as shown (links without "http://" or "mailto:").
    std::u16string cellText(std::int32_t column, std::int32_t row) const;
    // Whether the cell holds a link that opens.
    bool isLinkCell(std::int32_t column, std::int32_t row) const;
    FComponentDescription* componentAt(std::int32_t row) const;

private:
    FServiceManager& manager;
    // Borrowed from the registry.
    std::vector<FComponentDescription*> components;
};
