/*
 * Shows a value as a field with an optional arrow beside it and changes that value through a popup
 * list, the keyboard or the wheel. A press reaches openPopup, which lets the value run a popup of
 * its own if it offers one and otherwise fills a UListBox with the choices and makes this control
 * its chooser. listChosen takes the picked row back, closes the list and hands the number to
 * choose. Rows count from zero while the value counts from its minimum, so the minimum is added on
 * the way back. An open list sits in popup and moves to closedPopup when closed, each holding one
 * reference.
 */
#include "ui/values/uoptionmenu.h"

#include "base/fmessage.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// A choice with this text is a divider between the others; the wheel steps over it.
const char16_t kSeparatorText[] = u"~-~";
constexpr std::int32_t kArrowDown = 0;
} // namespace

UOptionMenu::UOptionMenu(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title)
    : UValueControl(frame, value, title), style(style)
{
    if (title && *title && !(style & kNoTitle))
        setWantsFocus(true);
    resetBounds();
}

// The popup members are left out of the copied ones, since an open list reports to the control
// that opened it.
UOptionMenu::UOptionMenu(const UOptionMenu& other)
    : UValueControl(other), style(other.style), popupRect(other.popupRect)
{
}

UOptionMenu::~UOptionMenu()
{
    // This moves a list that is still open into closedPopup, so the single release below covers
    // both an open list and one closed earlier.
    closePopup();
    if (closedPopup)
        closedPopup->release();
}

void UOptionMenu::getText(String& out)
{
    // A command menu shows its title because its entries are actions and none of them is the
    // current one.
    if (style & kCommandMenu)
        out.assign16(getTitle().text16());
    else if (runsOwnPopup())
        value->toString(out); // its number is a key, not a position among choices
    else
        choiceText(currentChoice(), out);
}

bool UOptionMenu::runsOwnPopup() const
{
    // Only the answer matters here, so the reference that queryInterface hands out is given back
    // at once.
    void* selector = nullptr;
    if (!value || value->queryInterface(IMenuPopupSelector::iid, &selector) != 0 || !selector)
        return false;
    static_cast<IMenuPopupSelector*>(selector)->release();
    return true;
}

void UOptionMenu::resetBounds()
{
    std::int32_t room = 0;
    // The arrow's strip is taken off the right of bounds, so the text never runs under it. A frame
    // narrower than the arrow gives a width of zero, not a negative one.
    if (!(style & (kNoDropDown | kInvisible)))
        room = (style & kLed) ? kLedArrowWidth : kArrowWidth;
    bounds = URect(0, 0, std::max(frame.width() - room, 0), frame.height());
}

bool UOptionMenu::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    const Rect before = bounds;
    resetBounds();
    if (!(before == static_cast<const Rect&>(bounds)))
        invalidateParentFrame();
    return true;
}

void UOptionMenu::getArrowRect(Rect& out) const
{
    // The arrow begins where bounds ends, in the strip that resetBounds left free. It therefore
    // lies outside bounds, and whoever paints the whole field must add it.
    out = Rect(bounds.right, bounds.top, bounds.right + ((style & kLed) ? kLedArrowWidth : kArrowWidth),
               bounds.bottom);
}

void UOptionMenu::drawArrow(UDrawDevice& device, const Rect& rect)
{
    // A small downward triangle of three lines around the centre.
    static const std::int32_t shapes[1][12] = {{-2, -1, 3, -1, -1, 0, 2, 0, 0, 1, 1, 1}};
    // For a rect from 10 to 20 across and 0 to 18 down the centre is (14, 9), and the lines run
    // from 12 to 17 at height 8, 13 to 16 at 9 and 14 to 15 at 10.
    const Point centre((rect.left + rect.right) / 2 - 1, (rect.top + rect.bottom) / 2);
    const std::int32_t* line = shapes[kArrowDown];
    for (int k = 0; k < 3; ++k, line += 4)
    {
        device.moveTo(Point(centre.x + line[0], centre.y + line[1]));
        device.lineTo(Point(centre.x + line[2], centre.y + line[3]));
    }
}

bool UOptionMenu::drawBackground(Rect& update)
{
    (void)update;
    if (style & kInvisible)
        return true;
    if ((style & kNoDropDown) && !(style & kBorder) && getTitle().isEmpty())
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    UScheme* scheme = getScheme();
    Rect area = bounds;
    Rect arrow;
    getArrowRect(arrow);
    // The fill and the border must enclose the arrow too, which bounds leaves out.
    if (!(style & kNoDropDown))
        area.right = arrow.right;
    if (!(style & kTransparent) && scheme)
    {
        port.setBrush(scheme->getBrush(UScheme::kDataFieldBack));
        port.fillRect(area);
    }
    if ((style & kBorder) && scheme)
    {
        port.setPen(scheme->getPen(isValueEnabled() ? UScheme::kFrame : UScheme::kDataFieldBottom));
        port.frameRect(area);
    }
    if (!(style & kNoDropDown))
    {
        if (scheme && !(style & kLed))
            scheme->drawButtonFrame(port, arrow, isOpen());
        if (isValueEnabled())
            port.setPenColor(0);
        else if (scheme)
            port.setPen(scheme->getPen(21));
        drawArrow(port, arrow);
    }
    return true;
}

bool UOptionMenu::drawContent(Rect& update)
{
    if (style & kInvisible)
        return true;
    UScheme* scheme = getScheme();
    Rect all;
    getSizeRect(all);
    UDrawPort port(this);
    // With kHideFirst the minimum stands for nothing chosen, so the field stays blank instead of
    // showing that choice's text.
    if ((style & kHideFirst) && value && value->getValue() == value->getMin())
    {
        if (!(style & kTransparent) && scheme)
        {
            port.setBrush(scheme->getBrush(UScheme::kDataFieldBack));
            port.fillRect(all);
        }
        return true;
    }
    String text;
    getText(text);
    UFont font = schemeFont(UScheme::kLabelFont);
    if (scheme)
        font.setColor(scheme->getColor(isValueEnabled() ? UScheme::kDataFieldFore : 21));
    port.setFont(font);
    port.drawStringInRect(text.text16(), all, UDrawDevice::kAlignLeft, 3);
    return UView::drawContent(update);
}

bool UOptionMenu::openPopup()
{
    checkThread();
    // An open list is not opened twice; onMouseDown closes it instead.
    if (popup || !isValueEnabled())
        return false;
    URootView* root = getRootView();
    if (!root)
        return false;
    void* selector = nullptr;
    // A value with its own popup is only asked to run it. The popup member stays null on this
    // path, which is why closePopup asks the value separately.
    if (value->queryInterface(IMenuPopupSelector::iid, &selector) == 0 && selector)
    {
        // The popup hangs from the lower edge of the field; left and top of popupRect shift it
        // from there, and its width and height replace the computed size when they are positive.
        Point corner(popupRect.left, bounds.height() + popupRect.top);
        localToWindow(corner);
        auto* own = static_cast<IMenuPopupSelector*>(selector);
        const bool opened = own->runPopup(corner, this);
        own->release();
        return opened;
    }
    const std::int32_t count = countChoices();
    if (count == 0)
        return false;

    auto* choices = new UStringListValue;
    String text;
    for (std::int32_t k = 0; k < count; ++k)
    {
        choiceText(k, text);
        choices->addString(text.text16());
    }
    // currentChoice may be negative when no choice fits, and then the first row is selected.
    choices->setValue(std::max(currentChoice(), 0));

    Point corner(popupRect.left, bounds.height() + popupRect.top);
    localToWindow(corner);
    const std::int32_t width = popupRect.width() > 0
                                   ? popupRect.width()
                                   : frame.width() + schemeMetric(UScheme::kScrollBarWidth, 16);
    // The list starts with a height of 1 because the real height needs its own rowHeight. Five
    // rows of 16 give 80, unless kPopupHeight is smaller.
    auto* list = new UListBox(Rect(0, 0, width, 1), choices);
    const std::int32_t height =
        popupRect.height() > 0 ? popupRect.height() : std::min(kPopupHeight, count * list->rowHeight());
    list->setFrame(Rect(corner.x, corner.y, corner.x + width, corner.y + height), false);
    list->showRow(choices->getValue());
    list->setChooser(this);
    // The creation reference is dropped only here, after the last use of choices in this method.
    choices->release();
    if (!root->addView(list))
    {
        // A root that refuses the list has not taken over the creation reference, so it is
        // released here.
        list->release();
        return false;
    }
    // The list closed last time is let go only now that a new one is in place.
    if (closedPopup)
    {
        closedPopup->release();
        closedPopup = nullptr;
    }
    // The creation reference goes with the view tree and this second one belongs to popup.
    // closePopup gives back the first after removeView and passes the second on to closedPopup.
    list->addRef();
    popup = list;
    invalidateParentFrame();
    if (list->canTakeFocus())
        list->takeFocus();
    return true;
}

void UOptionMenu::closePopup()
{
    void* selector = nullptr;
    if (value && value->queryInterface(IMenuPopupSelector::iid, &selector) == 0 && selector)
    {
        static_cast<IMenuPopupSelector*>(selector)->closePopup();
        static_cast<IMenuPopupSelector*>(selector)->release();
    }
    if (!popup)
        return;
    UListBox* list = popup;
    // Clearing popup and the chooser before the removal means that a nested call to closePopup
    // finds nothing to close, and that the list no longer reports to this control while it is
    // taken down.
    popup = nullptr;
    list->setChooser(nullptr);
    if (UView* holder = list->getParent())
    {
        list->invalidateParentFrame();
        if (holder->removeView(list))
            list->release();
    }
    if (closedPopup)
        closedPopup->release();
    // The list is kept, not released, because closePopup also runs from listChosen, where the list
    // may still be in the middle of reporting the choice.
    closedPopup = list;
    invalidateParentFrame();
}

void UOptionMenu::listChosen(std::int32_t row)
{
    const bool chosen = row >= 0 && row < countChoices();
    // Both answers are needed before closePopup, which sets popup to null and takes the list out
    // of the view tree. A row outside the choices only closes the list.
    const bool hadFocus = popup && popup->hasFocus();
    closePopup();
    // With a minimum of 3, row 2 becomes the number 5.
    if (chosen)
        choose(value->getMin() + row);
    if (hadFocus && canTakeFocus())
        takeFocus();
}

void UOptionMenu::choose(std::int32_t number)
{
    if (!value)
        return;
    // Picking the same command again must run it again, while an ordinary value that already has
    // the number needs no edit.
    if (!(style & kCommandMenu) && number == value->getValue())
        return;
    value->beginEdit();
    value->editIntValue(number);
    value->endEdit(true);
}

bool UOptionMenu::onMouseDown(Point& local)
{
    (void)local;
    checkThread();
    if (!isValueEnabled())
        return true;
    if (popup)
        closePopup();
    else
        openPopup();
    return true;
}

bool UOptionMenu::trackMouse(Point& framePoint)
{
    Point local = framePoint;
    local.x -= bounds.left;
    local.y -= bounds.top;
    // Focus is taken before the press is handled, because openPopup may pass it on to the list and
    // taking it afterwards would pull it away again.
    if (isValueEnabled() && !hasFocus() && canTakeFocus())
        takeFocus();
    return onMouseDown(local);
}

bool UOptionMenu::onKeyDown(UKeyCode& key)
{
    checkThread();
    // A value with a popup of its own has choices that are not its range.
    if ((style & kCommandMenu) || !isValueEnabled() || key.modifiers != 0 || runsOwnPopup())
        return false;
    const std::int32_t minimum = value->getMin();
    const std::int32_t maximum = value->getMax();
    const std::int32_t current = value->getValue();
    std::int32_t next;
    switch (key.virtualKey)
    {
    case UKeyCode::kEnd:
        next = maximum;
        break;
    case UKeyCode::kHome:
        next = minimum;
        break;
    case UKeyCode::kUp:
    case UKeyCode::kPageUp:
    case kPadMinus:
        // Stepping stops at the ends of the range and does not wrap around.
        next = current > minimum ? current - 1 : minimum;
        break;
    case UKeyCode::kDown:
    case UKeyCode::kPageDown:
    case kPadPlus:
        next = current < maximum ? current + 1 : maximum;
        break;
    default:
        return false;
    }
    // The key counts as handled even when nothing changes: at a maximum of 4, Down leaves next at
    // 4, no edit is made and the result is still true.
    if (countChoices() > 0 && next != current)
        value->editIntValue(next);
    return true;
}

bool UOptionMenu::detached(UView* parent)
{
    // The list hangs in the root view, not under this control, so it would stay on screen if it
    // were not closed here.
    closePopup();
    return UValueControl::detached(parent);
}

std::int32_t UOptionMenu::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UValueControl::receiveMessage(message);
    const std::int64_t axis = message->getInt("Axis");
    std::int64_t distance = message->getInt("Distance");
    // These cases change nothing but still return 1, so the wheel message counts as handled.
    if (axis == 2 || !isValueEnabled() || (style & kCommandMenu) || countChoices() == 0 || runsOwnPopup())
        return 1;
    if (value->getUnit() != 4)
        distance = -distance;
    String text;
    // One message moves the value by one step, whatever the size of the distance. The second pass
    // runs only when the first landed on a separator, and carries the value past it in the same
    // direction.
    for (int step = 0; step < 2; ++step)
    {
        if (distance < 0)
            value->decrement();
        else
            value->increment();
        choiceText(currentChoice(), text);
        if (!text.equals16(kSeparatorText))
            break;
    }
    return 1;
}
