#pragma once

// UColumnView: the header strip of a list or grid. It draws one header
// cell per visible column of a UColumnList and lets the user size columns
// with the mouse (a double click fits a column to its content when the list
// has a width provider), click a column to sort by it and drag a column to
// another place. It follows the width of the view it heads (the matrix cell
// area): when that view's size changes, the header takes its width.
//
// Given a setup name, it restores the widths, order and visibility stored
// under that name in the defaults ("ColumnListSetup") and stores them again
// when it goes.
//
// With the list's kColumnMenu flag the header adds to its context menu an
// item per hideable column (checked while visible) and, with more than one,
// "Show All", "Hide All" and "More..." (the column dialog), through the
// shell's menus (contextmenuitems.h), and handles their choices. A column
// dragged to a new place shows its framed header cell following the
// pointer; a column with kBitmapTitle shows the skin picture "bmColumn"
// and its name without blanks in place of its title, when there is one.
//
// Threads: main thread only; the sizing and moving loops run inside the
// mouse-down handler through the desktop's tracking steps.

#include "base/fstring.h"
#include "ui/graphics/ufont.h"
#include "ui/values/uview.h"

#include <cstdint>

class UColumn;
class UBitmap;
class UColumnList;
class UDrawDevice;
class UDrawPort;
class USprite;

class UColumnView : public UView
{
public:
    DECLARE_CLASS_NAMES(UColumnView, UView)

    // Within this distance of a column's right edge the pointer sizes it.
    static constexpr std::int32_t kSizingZone = 3;
    // Added to the followed view's width with fewer than two visible
    // columns.
    static constexpr std::int32_t kSingleColumnExtra = 30;
    // Menu tags: "Show All", "Hide All", "More...", then one per column
    // number from kColumnTag.
    static constexpr std::int32_t kShowAllTag = 100;
    static constexpr std::int32_t kHideAllTag = 101;
    static constexpr std::int32_t kMoreTag = 102;
    static constexpr std::int32_t kColumnTag = 103;

    // Opens the column dialog on the list, editing it live; installed by
    // the column dialog.
    using ColumnDialogRunner = void (*)(UColumnList* list);
    static void setColumnDialogRunner(ColumnDialogRunner runner);

    // References both and depends on both (either may be null).
    UColumnView(const Rect& frame, UColumnList* columns, UView* followed);
    ~UColumnView() override;
    UColumnView(const UColumnView&) = delete;
    UColumnView& operator=(const UColumnView&) = delete;
    CmObject* clone() const override { return nullptr; }

    UColumnList* getColumnList() const { return columns; }
    void setColumnList(UColumnList* list);
    // Applies the arrangement stored under the name (when not empty) and
    // stores it there again when the header goes.
    void restoreSetup(const char* name);
    // Writes the current arrangement under the setup name.
    void storeSetup();
    const String& getSetupName() const { return setupName; }
    bool canMove() const;
    bool canSize() const;
    bool canSort() const;
    void setFont(const UFont& newFont) { font = newFont; }
    UColumn* getSizingColumn() const { return sizingColumn; }
    UColumn* getHotColumn() const { return hotColumn; }
    // The drag picture's left edge at the last step of a drag.
    std::int32_t getDragPictureLeft() const { return dragPictureLeft; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    std::int32_t receiveMessage(FMessage* message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;

private:
    // The items of the context menu; the message's answer.
    std::int32_t addContextMenuItems(CmObject* menu);
    // The skin picture "bmColumn" + the name without blanks, or null.
    UBitmap* titleBitmap(const UColumn& column);
    static std::int32_t drawDragPicture(UDrawPort& port, USprite& sprite);
    void drawCell(UDrawDevice& device, const Rect& cell, const UColumn* column);
    // Finds the sizing and hot column under the x and sets the cursor on a
    // change.
    void trackZones(std::int32_t x);
    void sizeColumn(Point local);
    void moveColumn(Point local);
    // The list announces the width change at once and the window repaints.
    void widthChanged();

    UView* followed = nullptr;
    UColumn* sizingColumn = nullptr;
    UColumn* hotColumn = nullptr;
    UColumnList* columns = nullptr;
    UFont font;
    String setupName;
    bool busy = false;
    // While a column is dragged: it, and the drag picture's left edge.
    UColumn* draggedColumn = nullptr;
    std::int32_t dragPictureLeft = 0;
};
