#pragma once

// GActionBranchView: the branch diagram of the history window. Each branch
// of the history is a row (40 pixels apart), each action a box in the
// column of its step; the viewed branch's row is marked. A click views the
// branch of the row; a double-click, or Enter with a modifier, activates
// it; Up and Down view the previous or next row.
//
// Threads: main thread only.

#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class GAction;
class GActionProcessorController;

class GActionBranchView : public UView
{
public:
    DECLARE_CLASS_NAMES(GActionBranchView, UView)

    static constexpr std::int32_t kCellWidth = 40;
    static constexpr std::int32_t kRowHeight = 40;
    static constexpr std::int32_t kBandHeight = 20;
    static constexpr std::int32_t kTop = 5;

    // One box of the diagram.
    struct Item
    {
        std::int32_t row;
        std::int32_t column;
        GAction* action; // borrowed from the history
        bool hiddenBefore;
        std::int32_t parent; // index of the parent item, -1 for the root's children
    };

    // Holds a reference on the controller and listens to it.
    GActionBranchView(const Rect& frame, GActionProcessorController* controller);
    ~GActionBranchView() override;
    GActionBranchView(const GActionBranchView&) = delete;
    GActionBranchView& operator=(const GActionBranchView&) = delete;

    void rebuild();
    const std::vector<Item>& getItems() const { return items; }
    // The branch number of each diagram row.
    const std::vector<std::int32_t>& getRowBranches() const { return rowBranches; }
    // The row of a point's y, clamped to the rows; -1 without rows.
    std::int32_t rowAt(std::int32_t y) const;

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void viewRow(std::int32_t row);
    std::int32_t rowOfBranch(std::int32_t branch) const;

    GActionProcessorController* controller;
    std::vector<Item> items;
    std::vector<std::int32_t> rowBranches;
};
