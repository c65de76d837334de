/*
 * Lays out an undo history as rows of numbered boxes, draws it, and turns clicks and keys into a
 * choice of branch. rebuild walks the processor's node tree and fills items and rowBranches, which
 * drawing, hit testing and key handling then only read. Choosing a row goes through viewRow to the
 * controller, whose change messages come back to updateFrom. The items borrow their actions, so
 * they must be rebuilt after a change of the history before they are drawn again.
 */
#include "editing/commands/gactionbranchview.h"

#include "editing/commands/gaction.h"
#include "editing/commands/gactionnode.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <string>

namespace
{
// Times 257 repeats an 8-bit level in both bytes of a 16-bit one: 202 (0xCA) becomes 51914
// (0xCACA), and 255 would become 65535.
const UColor kActiveBand(202 * 257, 214 * 257, 236 * 257);
constexpr std::int32_t kViewedBandColor = 5;
constexpr std::int32_t kDoneBox = 20;
constexpr std::int32_t kDoneText = 19;
constexpr std::int32_t kOtherBox = 6;
constexpr std::int32_t kOtherText = 11;
// A box takes the right 20 pixels of its 40 pixel cell; the left 20 hold the line leading to it.
constexpr std::int32_t kBoxWidth = 20;
constexpr std::int32_t kLineColor = 18;
constexpr std::int32_t kZigzagStep = 3;
constexpr std::int32_t kMargin = 5;
constexpr std::int32_t kBackColor = 28;

// Without a filter every action gets a box.
bool matches(GAction* action, IActionFilter* filter)
{
    return !filter || action->matches(filter, 0);
}
} // namespace

GActionBranchView::GActionBranchView(const Rect& frame, GActionProcessorController* controller)
    : UView(frame), controller(controller)
{
    // The controller must not be null. The first rebuild happens here because the diagram would
    // otherwise stay empty until a history message arrives.
    controller->addRef();
    controller->addDependent(this);
    rebuild();
}

GActionBranchView::~GActionBranchView()
{
    // Stop listening before the release, which may be the last one and destroy the controller.
    controller->removeDependent(this);
    controller->release();
}

void GActionBranchView::rebuild()
{
    items.clear();
    rowBranches.clear();
    GActionProcessor* processor = controller->getProcessor();
    // Without a processor the diagram is empty and the frame keeps its size.
    if (!processor)
        return;
    // Called for its side effect: it brings the branch numbers of the nodes up to date, and
    // getBranch is read below.
    processor->getBranchCount();
    IActionFilter* filter = controller->getFilter();
    // Depth first in child order; a child on a new branch opens a new row.
    struct Pending
    {
        GActionNode* node;
        std::int32_t parentItem;
        std::int32_t depth;
        bool hidden;
    };
    std::vector<Pending> stack;
    GActionNode* root = processor->getRoot();
    // Pushed last to first, so that the first child is popped first and its whole subtree is laid
    // out before its siblings.
    for (std::int32_t index = root->childCount() - 1; index >= 0; --index)
        stack.push_back({root->childAt(index), -1, 0, false});
    std::vector<char> hasChildItem; // per item
    bool rootHasChild = false;
    std::int32_t rows = 0;
    while (!stack.empty())
    {
        // A copy, because pop_back ends the life of the stack's own element.
        const Pending next = stack.back();
        stack.pop_back();
        GAction* action = next.node->getAction();
        std::int32_t made = next.parentItem;
        bool hidden = next.hidden;
        if (matches(action, filter))
        {
            char rootFlag = rootHasChild ? 1 : 0;
            // The reference points into hasChildItem, so it must be written before the push_back
            // below can move the elements. The root has no item and uses rootFlag, with
            // rootHasChild keeping the answer between rounds.
            char& parentHasChild =
                next.parentItem < 0 ? rootFlag : hasChildItem[static_cast<std::size_t>(next.parentItem)];
            std::int32_t row = next.parentItem < 0 ? 0 : items[static_cast<std::size_t>(next.parentItem)].row;
            // The first shown child continues its parent's row; each later one opens a row below
            // all existing ones. The row remembers the branch number of the node that opened it.
            if (parentHasChild || items.empty())
            {
                row = items.empty() ? 0 : ++rows;
                rowBranches.push_back(next.node->getBranch());
            }
            parentHasChild = 1;
            if (next.parentItem < 0)
                rootHasChild = true;
            items.push_back({row, next.depth, action, hidden, next.parentItem});
            hasChildItem.push_back(false);
            made = static_cast<std::int32_t>(items.size()) - 1;
            hidden = false;
        }
        else
        {
            hidden = true;
        }
        // A filtered-out action takes no column: its children inherit its parent item and depth
        // and are marked hidden. With A, B, C in line and B filtered out, A gets column 0 and C
        // column 1, with A as parent and hiddenBefore set.
        const std::int32_t depth = made == next.parentItem ? next.depth : next.depth + 1;
        for (std::int32_t index = next.node->childCount() - 1; index >= 0; --index)
            stack.push_back({next.node->childAt(index), made, depth, hidden});
    }
    std::int32_t columns = 0;
    for (const Item& item : items)
        columns = std::max(columns, item.column + 1);
    Rect frame = getFrame();
    // The frame only grows here, as its present size is the lower bound. Three columns and two
    // rows need 3 * 40 + 10 = 130 by 2 * 40 + 10 = 90 pixels.
    const std::int32_t width = std::max(frame.width(), columns * kCellWidth + 2 * kMargin);
    const std::int32_t height =
        std::max(frame.height(), static_cast<std::int32_t>(rowBranches.size()) * kRowHeight + kTop + kMargin);
    setFrame(Rect(frame.left, frame.top, frame.left + width, frame.top + height), true);
}

// Gives -1 for a branch that opened no row, for instance when the filter hides all of its actions.
std::int32_t GActionBranchView::rowOfBranch(std::int32_t branch) const
{
    const auto found = std::find(rowBranches.begin(), rowBranches.end(), branch);
    return found == rowBranches.end() ? -1 : static_cast<std::int32_t>(found - rowBranches.begin());
}

std::int32_t GActionBranchView::rowAt(std::int32_t y) const
{
    if (rowBranches.empty())
        return -1;
    // With three rows, y 50 gives (50 - 5) / 40 = 1, and y 200 gives 4, which is clamped to the
    // last row, 2.
    return std::clamp<std::int32_t>((y - kTop) / kRowHeight, 0, static_cast<std::int32_t>(rowBranches.size()) - 1);
}

bool GActionBranchView::drawContent(Rect&)
{
    UDrawPort port(this);
    GActionProcessor* processor = controller->getProcessor();
    const std::int32_t active = processor ? processor->getActiveBranch() : 0;
    const std::int32_t shown = controller->getShownBranch();
    const Rect bounds(0, 0, getFrame().width(), getFrame().height());
    if (UScheme* scheme = UScheme::getCurrent())
    {
        port.setBrush(UBrush(scheme->getColor(kBackColor)));
        port.fillRect(bounds);
    }
    // Marks a branch's row over the full width; a branch without a row is skipped. Row 2 is banded
    // from y 85 to 105.
    auto band = [&](std::int32_t branch, const UColor& color) {
        const std::int32_t row = rowOfBranch(branch);
        if (row < 0)
            return;
        port.setBrush(UBrush(color));
        port.fillRect(Rect(bounds.left, kTop + kRowHeight * row, bounds.right, kTop + kRowHeight * row + kBandHeight));
    };
    // The active branch keeps a band of its own while another one is viewed; when both are the
    // same, one band in the active color is enough.
    if (shown != active)
        band(active, kActiveBand);
    band(shown, shown == active ? kActiveBand : UColor::standard(kViewedBandColor));

    port.setPen(UPen(kLineColor));
    // All lines come before the boxes, so that a box covers any line running beneath it.
    for (const Item& item : items)
    {
        const std::int32_t y = kTop + kRowHeight * item.row + kBandHeight / 2;
        const std::int32_t right = item.column * kCellWidth + kCellWidth - kBoxWidth;
        // An item without a parent item starts its line at the left edge of its own cell, in its
        // own row, and so never gets an elbow.
        std::int32_t fromX = item.column * kCellWidth;
        std::int32_t fromY = y;
        if (item.parent >= 0)
        {
            const Item& parent = items[static_cast<std::size_t>(item.parent)];
            fromX = parent.column * kCellWidth + kCellWidth;
            fromY = kTop + kRowHeight * parent.row + kBandHeight / 2;
        }
        // For column 1, row 1 below a parent in column 0, row 0, the line runs from (30, 25) down
        // to (30, 55) and right to (60, 55). The elbow takes precedence over the zigzag, so hidden
        // steps are not marked on an item that opens a row.
        if (fromY != y)
        {
            // An elbow down from the parent's box to the new row.
            port.moveTo(Point(fromX - kBoxWidth / 2, fromY + kBandHeight / 2));
            port.lineTo(Point(fromX - kBoxWidth / 2, y));
            port.lineTo(Point(right, y));
        }
        else if (item.hiddenBefore)
        {
            port.moveTo(Point(fromX, y));
            // The 20 pixel gap takes seven strokes, alternately 3 above and 3 below the middle;
            // the last is cut at the box edge instead of overshooting by one pixel.
            for (std::int32_t x = fromX, step = 0; x < right; x += kZigzagStep, ++step)
                port.lineTo(Point(std::min(x + kZigzagStep, right), y + (step % 2 ? kZigzagStep : -kZigzagStep)));
            // Brings the zigzag back to the middle of the box edge.
            port.lineTo(Point(right, y));
        }
        else
        {
            port.moveTo(Point(fromX, y));
            port.lineTo(Point(right, y));
        }
    }
    for (const Item& item : items)
    {
        const bool done = item.action->getState() == kActionDone;
        const std::int32_t top = kTop + kRowHeight * item.row;
        const Rect box(item.column * kCellWidth + kCellWidth - kBoxWidth, top, item.column * kCellWidth + kCellWidth,
                       top + kBandHeight);
        port.setBrush(UBrush(done ? kDoneBox : kOtherBox));
        port.fillRect(box);
        UFont font = port.getFont();
        font.setColor(UColor::standard(done ? kDoneText : kOtherText));
        port.setFont(font);
        const std::string label = std::to_string(item.column + 1);
        // The label holds only ASCII digits, so widening it character by character is a correct
        // conversion.
        const std::u16string text(label.begin(), label.end());
        port.drawStringInRect(text.c_str(), box, 0, 0);
    }
    return true;
}

void GActionBranchView::viewRow(std::int32_t row)
{
    // Callers may pass a row one step beyond either end; nothing happens then.
    if (row < 0 || row >= static_cast<std::int32_t>(rowBranches.size()))
        return;
    // The viewed branch is set first, so that the values and the dependents, this view among them,
    // find the new one.
    controller->setViewedBranch(rowBranches[static_cast<std::size_t>(row)]);
    controller->updateValues();
    controller->changed(GActionProcessorController::kViewedBranchChanged);
}

bool GActionBranchView::onMouseDown(Point& local)
{
    const std::int32_t row = rowAt(local.y);
    if (row < 0)
        return true;
    // The row is viewed before a double-click is tested, so activation applies to the branch under
    // the pointer.
    viewRow(row);
    GActionProcessor* processor = controller->getProcessor();
    const std::int32_t branch = rowBranches[static_cast<std::size_t>(row)];
    if (ViewDesktop::get().isDoubleClick() && processor && branch != processor->getActiveBranch())
    {
        UValue* activate = controller->getValueByTag(GActionProcessorController::kActivateSelected);
        // The value is 1 only while the edit is reported and goes back to 0, ready for the next
        // activation.
        activate->setValue(1);
        activate->valueEdited();
        activate->setValue(0);
    }
    return true;
}

bool GActionBranchView::onKeyDown(UKeyCode& key)
{
    // When the shown branch has no row this is -1: Down then views the first row, and Up asks for
    // row -2 and does nothing.
    const std::int32_t row = rowOfBranch(controller->getShownBranch());
    if (key.modifiers == 0 && (key.virtualKey == UKeyCode::kUp || key.virtualKey == UKeyCode::kDown))
    {
        viewRow(row + (key.virtualKey == UKeyCode::kUp ? -1 : 1));
        // The arrow keys are consumed even at the first or last row.
        return true;
    }
    // Enter without a modifier is left to the base class.
    if (key.modifiers != 0 && (key.virtualKey == UKeyCode::kReturn || key.virtualKey == UKeyCode::kEnter))
    {
        UValue* activate = controller->getValueByTag(GActionProcessorController::kActivateSelected);
        activate->setValue(1);
        activate->valueEdited();
        activate->setValue(0);
        return true;
    }
    return UView::onKeyDown(key);
}

void GActionBranchView::updateFrom(CmObject* changed, std::int32_t message)
{
    // Only a history message from the controller needs a new layout; for other messages, such as a
    // change of the viewed branch, redrawing is enough.
    if (changed == controller && message == GActionProcessorController::kHistoryChanged)
        rebuild();
    invalidate();
    UView::updateFrom(changed, message);
}
