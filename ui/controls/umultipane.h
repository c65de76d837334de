#pragma once

// Views that switch between panes by tabs.
//
// UMultiPane owns several pane views and shows exactly one of them as its
// only sub-view, with an optional row of tabs (above or below the panes)
// named by the panes' titles. The shown pane can be bound to an integer
// value (the select value), so that other controls on the same value switch
// it; the pane shown is told with the message "SetActivePane" ("View": the
// pane, "Index": its position; "onAttach" 1 when the view enters a window).
// Panes not shown live on in the pane list: they are neither drawn nor
// sized by the view tree, but size changes move them by their attachment
// flags, so a pane shown later fits.
//
// UTabView is the tab row alone: it keeps its views only for their titles
// and edits the same kind of value, so that it drives a UMultiPane (one with
// "hideTabs", say) elsewhere in the window.
//
// UTabbedPanes holds what both share: the panes, the select value and the
// tab geometry (computed while the view is in a window, when panes are
// added and after size changes).
//
// Threads: main thread only; a select value changed on another thread
// reaches the view at idle.

#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class UDrawDevice;
class UValue;

class UTabbedPanes : public UView
{
public:
    DECLARE_CLASS_NAMES(UTabbedPanes, UView)

    // Style words.
    static constexpr std::uint32_t kTabsTop = 0x1;
    static constexpr std::uint32_t kTabsBottom = 0x2;
    static constexpr std::uint32_t kHideTabs = 0x4;
    // In a template a "multipane" with this word becomes a UTabView.
    static constexpr std::uint32_t kHideFrame = 0x8;
    static constexpr std::uint32_t kSkipResize = 0x10;
    // At attachment the select value decides the pane shown.
    static constexpr std::uint32_t kRespectValue = 0x20;

    // Tabs are as wide as the widest title in bold plus this.
    static constexpr std::int32_t kTabTitleMargin = 18;

    UTabbedPanes(const Rect& frame, std::uint32_t style);
    // Shares the panes (with a reference of its own on each) and the value.
    UTabbedPanes(const UTabbedPanes& other);
    ~UTabbedPanes() override;

    // Replaces the select value (may be null); its maximum is raised to the
    // last pane's index when lower.
    void setSelectValue(UValue* value);
    UValue* getSelectValue() const { return selectValue; }
    // A "tabwidth" above 0 fixes the width of every tab.
    void setPresetTabWidth(std::int32_t width);
    virtual void setActivePane(std::int32_t index) = 0;
    std::int32_t getActivePane() const { return activeIndex; }

    std::int32_t countPanes() const { return static_cast<std::int32_t>(panes.size()); }
    // Borrowed; null outside the list.
    UView* getPane(std::int32_t index) const;
    std::int32_t getTabWidth() const { return tabWidth; }
    // Frame coordinates.
    const Rect& getTabArea() const { return tabArea; }
    Rect getTabRect(std::int32_t index) const;
    std::uint32_t getStyleWord() const { return style; }

    // Appends the view to the panes (it does not become a sub-view); the
    // first one is shown unless the value decides.
    bool addView(UView* view) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

protected:
    // Where the tab row lies (frame coordinates) for the current size.
    virtual Rect placeTabRow() const = 0;
    // Whether a new select value shows its pane at once (else the pane
    // shown sets the value).
    virtual bool showsValueOnSet() const { return false; }
    // Shows the pane the select value names.
    void showValuePane();
    void computeTabs();
    // The tab under a point in frame coordinates, else -1.
    std::int32_t tabAt(const Point& framePoint) const;
    // Draws the tab row (frame coordinates); below: the tabs hang under the
    // panes.
    void drawTabs(UDrawDevice& device, bool below);
    void removePane(UView* view);
    // Sets the select value to the pane shown, as an edit.
    void editSelectValue(std::int32_t index);

    // One reference each.
    std::vector<UView*> panes;
    std::uint32_t style = 0;
    std::int32_t tabWidth = 0;
    std::int32_t presetTabWidth = 0;
    Rect tabArea;
    std::int32_t activeIndex = -1;
    UValue* selectValue = nullptr;
    bool attachedOnce = false;
};

class UMultiPane : public UTabbedPanes
{
public:
    DECLARE_CLASS_NAMES(UMultiPane, UTabbedPanes)

    UMultiPane(const Rect& frame, std::uint32_t style);
    UMultiPane(const UMultiPane& other) = default;

    CmObject* clone() const override { return new UMultiPane(*this); }

    // Shows pane index as the only sub-view (an index outside the list
    // leaves none), tells it, and sets the select value to it as an edit.
    void setActivePane(std::int32_t index) override;

    UBrush* getStyle() override;
    bool drawBackground(Rect& update) override;
    // Ctrl+Tab shows the next pane, Ctrl+Shift+Tab the previous one.
    bool onKeyDown(UKeyCode& key) override;
    // The shown pane removed: pane 0 is shown. Answers false.
    bool removeView(UView* view) override;
    bool sizeChanged(const Rect& oldBounds) override;
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    // The frame's size less the tab row.
    void resetBounds() override;
    // A click in a tab shows its pane.
    bool trackMouse(Point& framePoint) override;
    bool attached(UView* parent) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

protected:
    Rect placeTabRow() const override;

private:
    std::int32_t tabRowHeight() const;
    // The attachment rules of a size change for a pane that is not a
    // sub-view.
    void moveHiddenPane(UView* pane, const Rect& oldBounds);
};

class UTabView : public UTabbedPanes
{
public:
    DECLARE_CLASS_NAMES(UTabView, UTabbedPanes)

    UTabView(const Rect& frame, std::uint32_t style);
    UTabView(const UTabView& other) = default;

    CmObject* clone() const override { return new UTabView(*this); }

    // Stores the index and sets the select value to it as an edit.
    void setActivePane(std::int32_t index) override;

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    // Answers true.
    bool removeView(UView* view) override;
    bool attached(UView* parent) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

protected:
    Rect placeTabRow() const override;
    // With "respectValue" the value picks the tab at once.
    bool showsValueOnSet() const override { return (style & kRespectValue) != 0; }
};
