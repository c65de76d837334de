/*
 * Shows a value's current choice with a drop-down arrow and lets the user pick another by popup,
 * keys or wheel. openPopup takes one of three ways: the value's own selector, a menu with its own
 * loop, or a list box placed in the window. The list reports to listChosen, which closes it and
 * edits the value through choose. popup is set just while the list is open; closedPopup then holds
 * it until the next list opens or the control dies. bounds covers the value alone, while arrow and
 * title lie to its right, so many redraws go through the parent.
 */
#include "ui/controls/uoptionmenu.h"

#include "base/fmessage.h"
#include "ui/controls/optionmenumenus.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/imenupopupselector.h"
#include "ui/values/ioptionmenu.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/valuechoices.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kArrowDown = 0;
// The gap between the arrow and the title.
constexpr std::int32_t kTitleGap = 6;
// The scheme's colours of text on a flat (rollover) control.
constexpr std::int32_t kFlatTextColor = 20;
constexpr std::int32_t kInactiveTextColor = 21;
// The scheme's field border metric.
constexpr std::int32_t kBorderMetric = 5;
// The scheme's control frame of an enabled and of a disabled value.
constexpr std::int32_t kControlFrame = 7;
constexpr std::int32_t kControlFrameInactive = 8;

// The fallback serves a control that has no scheme yet.
std::int32_t schemeMetric(UScheme* scheme, std::int32_t index, std::int32_t fallback)
{
    return scheme ? scheme->getMetric(index) : fallback;
}
} // namespace

UOptionMenu::UOptionMenu(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                         std::int32_t displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth)
{
    alignment = kAlignLeft;
    if (showsTitle())
    {
        // A negative displayWidth is worked out below: with kSizeDisplay the frame is fixed and
        // the value gets the rest, so a frame of 200 with arrow room 16, gap 6 and a title of 60
        // leaves 118. Otherwise the width is automatic and the frame adapts.
        setWantsFocus(true);
        // Beside a title the value area leaves room for the arrow too.
        if (displayWidth < 0)
            this->displayWidth = (style & kSizeDisplay)
                                     ? std::max(frame.width() - arrowRoom() - kTitleGap - titleWidth(), 0)
                                     : kAutomaticWidth;
    }
    // bounds depends on displayWidth, so it is computed after that is settled, and before
    // sizeToFit, which adds up its width.
    resetBounds();
    if (showsTitle() && !(style & kSizeDisplay))
        sizeToFit(0, 0);
}

// Builds the control without a value first, then replaces that with one made from the menu. If the
// menu or the menu service is missing, the control stays as the first constructor left it.
UOptionMenu::UOptionMenu(const Rect& frame, std::uint32_t style, UMenu* menu, const char16_t* title,
                         std::int32_t displayWidth, bool tagMode)
    : UOptionMenu(frame, style, nullptr, title, displayWidth)
{
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    if (!menu || !menus)
        return;
    UValue* menuValue = menus->newMenuValue(*menu, tagMode);
    setValueObject(menuValue);
    // newMenuValue handed over a reference; the control keeps its own through setValueObject.
    menuValue->release();
    if (style & kMenuBreak)
        menus->breakIntoColumns(*menu);
    resetBounds();
}

// Null when no menu service is installed or when the service finds no menu value behind the
// current one.
UMenuValue* UOptionMenu::getMenuValue()
{
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    return menus ? menus->menuValueOf(*value) : nullptr;
}

UMenu* UOptionMenu::getMenu()
{
    UMenuValue* menuValue = getMenuValue();
    // A menu value can only have come from an installed service, so the second get() needs no
    // check.
    return menuValue ? OptionMenuMenus::get()->menuOf(*menuValue) : nullptr;
}

// Swaps the menu by making a new value that takes over the old one's target and tag, so the
// control goes on reporting to the same place. A null menu changes nothing.
void UOptionMenu::setMenu(UMenu* menu)
{
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    if (!menu || !menus)
        return;
    UValue* menuValue = menus->newMenuValue(*menu, false);
    // An owned target is shared until the old value lets it go.
    CmObject* target = value->getTarget();
    // When the target is owned, the new value will release it as the old one does, so it needs a
    // reference of its own. It must be taken before setValueObject lets the old value go.
    const bool owned = target && (value->getFlags() & UValue::kOwnsTarget);
    if (owned)
        target->addRef();
    menuValue->setTarget(target, value->getTag(), owned);
    setValueObject(menuValue);
    menuValue->release();
    invalidate();
}

UMenu* UOptionMenu::buildMenu(UValue* value, CmObject* target, bool withBreaks, bool noChecks)
{
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    return value && menus ? menus->buildMenu(*value, target, withBreaks, noChecks) : nullptr;
}

// Answers -1 when there is no value or no menu service to show it.
std::int32_t UOptionMenu::popupMenu(const Point& screen, UValue* value, bool withBreaks, bool noChecks)
{
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    return value && menus ? menus->popupMenu(screen, *value, withBreaks, noChecks) : -1;
}

// Takes over the popup rectangle but not the list: an open or just closed list stays with the
// control that opened it.
UOptionMenu::UOptionMenu(const UOptionMenu& other) : UTextDisplay(other), popupRect(other.popupRect) {}

bool UOptionMenu::showsTitle() const
{
    return !getTitle().isEmpty() && !(style & kNoTitle);
}

// The room to the right of bounds. A rollover control answers 0 because its arrow is painted
// inside the value area, see getArrowRect.
std::int32_t UOptionMenu::arrowRoom() const
{
    if (style & (kNoDropDown | kInvisible | kRollover))
        return 0;
    return (style & kLed) ? kLedArrowWidth : kArrowWidth;
}

UOptionMenu::~UOptionMenu()
{
    // An open list is moved to closedPopup by this call, so the release has to come after it.
    closePopup();
    if (closedPopup)
        closedPopup->release();
}

void UOptionMenu::getText(String& out)
{
    if (!(style & kCommandMenu))
    {
        // Other styles show the current choice as the text display does.
        UTextDisplay::getText(out);
        return;
    }
    // The menu's title names the commands, else the control's own.
    UMenu* menu = getMenu();
    out.assign16(menu ? OptionMenuMenus::get()->titleOf(*menu) : getTitle().text16());
}

// Rollover controls get a font put together for the current state. It lives in one static object
// shared by all of them, so the reference holds good just until the next call and has to be used
// at once.
UFont& UOptionMenu::getFont()
{
    // A rollover control under the mouse that is not transparent has a standard frame behind its
    // text and so uses the ordinary font.
    if (!(style & kRollover) || (hasFlag(kSelected) && !(style & kTransparent)))
        return UTextDisplay::getFont();
    static UFont flat;
    UScheme* scheme = getScheme();
    const bool enabled = isValueEnabled();
    if (owned & kOwnFont)
    {
        // A font set on the control keeps its colour while enabled; the scheme's label font takes
        // the flat colour instead.
        flat = font;
        if (!enabled && scheme)
            flat.setColor(scheme->getColor(kInactiveTextColor));
    }
    else
    {
        flat = scheme ? scheme->getFont(UScheme::kLabelFont) : UFont();
        if (scheme)
            flat.setColor(scheme->getColor(enabled ? kFlatTextColor : kInactiveTextColor));
    }
    flat.setMode(0);
    return flat;
}

// Asks for the interface merely to learn whether it exists; the reference that comes with it is
// given back at once.
bool UOptionMenu::runsOwnPopup() const
{
    void* selector = nullptr;
    if (value->queryInterface(IMenuPopupSelector::iid, &selector) != 0 || !selector)
        return false;
    static_cast<IMenuPopupSelector*>(selector)->release();
    return true;
}

// Splits the frame from left to right into value, arrow and title. With a frame of 200, arrow room
// 16 and displayWidth 100, the value has 0 to 100, the arrow 100 to 116 and the title the rest. A
// negative displayWidth sets no limit, and a frame narrower than the arrow gives width 0.
void UOptionMenu::resetBounds()
{
    std::int32_t width = frame.width() - arrowRoom();
    if (showsTitle() && displayWidth >= 0 && !(style & (kRollover | kInvisible)))
        width = std::min(width, displayWidth);
    bounds = URect(0, 0, std::max(width, 0), frame.height());
}

// Stays empty without a title, which drawFocus relies on.
void UOptionMenu::getTitleRect(Rect& out)
{
    out = Rect();
    if (!showsTitle())
        return;
    out = Rect(bounds.right + arrowRoom(), bounds.top, frame.width(), bounds.bottom);
}

// Sets the width to the sum of its parts and ignores the margins: a title of 60, a value of 100,
// gap 6, arrow 16 and border 4 make 186. The height stays.
void UOptionMenu::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    (void)marginX;
    (void)marginY;
    checkThread();
    if (!showsTitle() || (style & kCommandMenu))
        return;
    // The sum uses bounds, which must match the present frame and displayWidth.
    resetBounds();
    const std::int32_t width = titleWidth() + bounds.width() + kTitleGap + arrowRoom() + borderAllowance();
    if (width == frame.width())
        return;
    Rect r = frame;
    r.right = r.left + width;
    setFrameThroughParent(r);
}

bool UOptionMenu::sizeChanged(const Rect& oldBounds)
{
    UView::sizeChanged(oldBounds);
    const Rect before = bounds;
    resetBounds();
    // Arrow and title move with the right edge of bounds but lie outside it, so the redraw goes
    // through the parent.
    if (!(before == static_cast<const Rect&>(bounds)))
        invalidateParentFrame();
    return true;
}

// Normally the arrow stands right of bounds. On a rollover control it sits inside the right end:
// with bounds ending at 100 it spans 87 to 99, or 92 to 99 with kLed.
void UOptionMenu::getArrowRect(Rect& out) const
{
    if (style & kRollover)
    {
        out = Rect(bounds.right - ((style & kLed) ? 8 : 13), bounds.top + 2, bounds.right - 1,
                   bounds.bottom - 1);
        return;
    }
    out = Rect(bounds.right, bounds.top, bounds.right + ((style & kLed) ? kLedArrowWidth : kArrowWidth),
               bounds.bottom);
}

// Uses the pen the caller has set. In a rectangle of 16 by 20 at the origin the centre is (7, 10),
// and the lines run from 5 to 10 at y 9, 6 to 9 at y 10 and 7 to 8 at y 11.
void UOptionMenu::drawArrow(UDrawDevice& device, const Rect& rect)
{
    // A small downward triangle of three lines around the centre.
    static const std::int32_t shapes[1][12] = {{-2, -1, 3, -1, -1, 0, 2, 0, 0, 1, 1, 1}};
    const Point centre((rect.left + rect.right) / 2 - 1, (rect.top + rect.bottom) / 2);
    const std::int32_t* line = shapes[kArrowDown];
    for (int k = 0; k < 3; ++k, line += 4)
    {
        device.moveTo(Point(centre.x + line[0], centre.y + line[1]));
        device.lineTo(Point(centre.x + line[2], centre.y + line[3]));
    }
}

// Paints what surrounds the value: border, arrow and title. The value itself is left to
// drawContent.
bool UOptionMenu::drawBackground(Rect& update)
{
    (void)update;
    if (style & kInvisible)
        return true;
    // With no arrow, border or title there is nothing around the value to paint.
    if ((style & kNoDropDown) && !(style & kBorder) && getTitle().isEmpty())
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    UScheme* scheme = getScheme();
    if (style & kRollover)
    {
        // Flat: a frame only while the mouse is over the control.
        if (scheme && hasFlag(kSelected) && isValueEnabled())
        {
            if (style & kTransparent)
                scheme->drawBevel(port, bounds, false);
            else
                scheme->drawStandard(port, bounds, kControlFrame, nullptr);
        }
        return true;
    }
    // The value area is the text display's; the field takes the arrow in.
    Rect field = bounds;
    Rect arrow;
    getArrowRect(arrow);
    // The border encloses value and arrow together.
    if (!(style & kNoDropDown))
        field.right = arrow.right;
    if ((style & kBorder) && scheme)
    {
        if (style & kLed)
        {
            port.setPen(UPen(font.getColor()));
            port.frameRect(field);
        }
        else
        {
            // The border grows outwards from the field, so it takes nothing from the value: with a
            // metric of 2, a field from 0 to 116 is framed from -2 to 118.
            const std::int32_t b = schemeMetric(scheme, kBorderMetric, 2);
            field = Rect(field.left - b, field.top - b, field.right + b, field.bottom + b);
            if (style & kTransparent)
                scheme->drawBevel(port, field, false);
            else
                scheme->drawStandard(port, field, isValueEnabled() ? kControlFrame : kControlFrameInactive,
                                     nullptr);
        }
    }
    if (!(style & kNoDropDown))
    {
        if (!(style & kTransparent))
        {
            port.setBrush(backgroundBrush());
            port.fillRect(arrow);
        }
        if (style & kLed)
            port.setPen(UPen((owned & kOwnBrush) ? static_cast<const RgbColor&>(brush.getColor())
                                                 : static_cast<const RgbColor&>(getLedColor())));
        else
        {
            // The button looks pressed while the popup is open, which is why opening and closing
            // redraw the frame.
            if (scheme)
                scheme->drawButtonFrame(port, arrow, isOpen());
            if (isValueEnabled())
                port.setPenColor(0);
            else if (scheme)
                port.setPen(scheme->getPen(kInactiveTextColor));
        }
        drawArrow(port, arrow);
    }
    if (showsTitle())
        drawLedLabel(port, field);
    return true;
}

bool UOptionMenu::redrawRect(Rect& local)
{
    return (style & kInvisible) ? true : UTextDisplay::redrawRect(local);
}

bool UOptionMenu::drawContent(Rect& update)
{
    if (style & (kInvisible | kNoDraw))
        return true;
    // The lowest value stands for no choice and shows as an empty field, or as nothing at all when
    // transparent.
    if ((style & kHideFirst) && value->getValue() == value->getMin())
    {
        if (!(style & kTransparent))
        {
            UDrawPort port(this);
            Rect all;
            getSizeRect(all);
            port.setBrush(backgroundBrush());
            port.fillRect(all);
        }
        return true;
    }
    if (!(style & kRollover))
        return UTextDisplay::drawContent(update);
    UDrawPort port(this);
    Rect content;
    getSizeRect(content);
    // Like the frame, the arrow appears just while the mouse is over an enabled control.
    if (hasFlag(kSelected) && isValueEnabled())
    {
        Rect arrow;
        getArrowRect(arrow);
        port.setPenColor(0);
        drawArrow(port, arrow);
    }
    // Rollover text is inset by 3 pixels and drawn here; the call below goes to UView, past the
    // text display, which would draw the value once more.
    content.left += 3;
    drawText(port, content);
    return UView::drawContent(update);
}

// The focus mark goes around the title, so a control without one shows none.
void UOptionMenu::drawFocus(bool focused)
{
    Rect titleRect;
    getTitleRect(titleRect);
    if ((style & kLed) || titleRect.isEmpty())
        return;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    if (focused)
    {
        // A dotted pen frames as the platform's focus rectangle.
        UPen dotted;
        dotted.style = 1;
        port.setPen(dotted);
    }
    else
    {
        // The mark is removed by drawing over it in the parent's background colour, or in white if
        // the parent has none, and not by repainting the title.
        UBrush* background = parent ? parent->getStyle() : nullptr;
        port.setPen(UPen(background ? static_cast<const RgbColor&>(background->getColor())
                                    : RgbColor::fromPacked(0xFFFFFF)));
    }
    port.frameRect(titleRect);
}

// True means that a popup was shown. The first two ways return when the popup is done, while the
// list stays open after the call and ends in listChosen or closePopup.
bool UOptionMenu::openPopup()
{
    checkThread();
    // An open list is not opened twice, and a disabled value offers no choices.
    if (popup || !isValueEnabled())
        return false;
    URootView* root = getRootView();
    if (!root)
        return false;
    void* selector = nullptr;
    if (value->queryInterface(IMenuPopupSelector::iid, &selector) == 0 && selector)
    {
        Point corner(popupRect.left, bounds.height() + popupRect.top);
        localToWindow(corner);
        auto* own = static_cast<IMenuPopupSelector*>(selector);
        // A value that fills its menu only when asked has it for the
        // popup's run.
        void* options = nullptr;
        auto* menu = value->queryInterface(IOptionMenu::iid, &options) == 0
                         ? static_cast<IOptionMenu*>(options)
                         : nullptr;
        // The items must exist before they are enabled and shown, and are given up when runPopup
        // has returned.
        if (menu)
            menu->prepareMenu();
        updateMenuItems();
        const bool opened = own->runPopup(corner, this);
        if (menu)
        {
            menu->releaseMenu();
            menu->release();
        }
        own->release();
        return opened;
    }
    const std::int32_t count = countValueChoices(value);
    if (count == 0)
        return false;
    if (!(style & kPopupSelect))
        return runMenu();

    // The list works on its own copy of the texts. Moving through its rows does not touch the
    // control's value; that changes when listChosen is called.
    auto* choices = new UStringListValue;
    String text;
    for (std::int32_t k = 0; k < count; ++k)
    {
        valueChoiceText(value, k, text);
        choices->addString(text.text16());
    }
    // A current value that matches no choice gives a negative index, and the list then starts at
    // its first row.
    choices->setValue(std::max(currentValueChoice(value), 0));

    // The list opens just below the value, shifted by the offset in popupRect.
    Point corner(popupRect.left, bounds.height() + popupRect.top);
    localToWindow(corner);
    // A width set in popupRect comes first, then displayWidth, then the whole frame; the scroll
    // bar's width is added to it.
    const std::int32_t listWidth = popupRect.width() > 0 ? popupRect.width()
                                   : displayWidth > 0    ? displayWidth
                                                         : frame.width();
    std::int32_t width = listWidth + schemeMetric(getScheme(), UScheme::kScrollBarWidth, 16);
    // The height of 1 is provisional: the row height is asked from the list itself, so the list
    // has to exist before its size can be worked out.
    auto* list = new UListBox(Rect(0, 0, width, 1), choices);
    list->setThinBorder(true);
    Rect window;
    root->getSizeRect(window);
    // The list's frame adds its border to the rows.
    const std::int32_t border = 2;
    const std::int32_t rowHeight = list->rowHeight();
    std::int32_t height =
        popupRect.height() > 0 ? popupRect.height() : std::min(kPopupHeight, count * rowHeight + border);
    if ((style & kMenuBreak) && popupRect.height() <= 0)
    {
        // As a menu: every row shown, in columns when the window is not
        // high enough for one.
        const std::int32_t rowsPerColumn = std::max((window.height() - border) / rowHeight, 1);
        // Rounds up. In a window 302 high with rows of 15, (302 - 2) / 15 = 20 rows fit, so 45
        // choices need (45 + 19) / 20 = 3 columns. The lower limit of 1 row above keeps the
        // division valid in a tiny window.
        const std::int32_t columns = (count + rowsPerColumn - 1) / rowsPerColumn;
        if (columns > 1)
        {
            list->breakIntoColumns(rowsPerColumn, listWidth);
            width = columns * listWidth + border;
            height = rowsPerColumn * rowHeight + border;
        }
        else
            height = count * rowHeight + border;
    }
    // Kept inside the window as far as it fits.
    corner.x = std::max(std::min(corner.x, window.right - width), window.left);
    // The outer max decides when the list is larger than the window: its top stays visible and the
    // bottom is cut off. The line before does the same for the left edge.
    corner.y = std::max(std::min(corner.y, window.bottom - height), window.top);
    list->setFrame(Rect(corner.x, corner.y, corner.x + width, corner.y + height), false);
    // Comes after setFrame, because which rows are visible depends on the final height.
    list->showRow(choices->getValue());
    list->setChooser(this);
    // The list keeps the choices alive from here on.
    choices->release();
    if (!root->addView(list))
    {
        list->release();
        return false;
    }
    // The previous list is dropped here and not in closePopup, which may run inside a call the
    // list itself makes to listChosen.
    if (closedPopup)
    {
        closedPopup->release();
        closedPopup = nullptr;
    }
    // A second reference: the first belongs to the window's view tree, this one to popup, so the
    // list survives being taken out of the tree.
    list->addRef();
    popup = list;
    invalidateParentFrame();
    if (list->canTakeFocus())
        list->takeFocus();
    return true;
}

bool UOptionMenu::runMenu()
{
    // The menu runs its own loop, in which anything may happen to this
    // control and its window.
    addRef();
    // Not null, since openPopup has checked it; the reference keeps the window alive through the
    // menu's loop.
    URootView* root = getRootView();
    root->addRef();
    Point corner(0, frame.height());
    localToScreen(corner);
    menuShown = true;
    invalidateParentFrame();
    // The result is not needed, as the menu was given the value itself. A command menu shows no
    // check marks, because its items are actions and not states.
    popupMenu(corner, value, (style & kMenuBreak) != 0, (style & kCommandMenu) != 0);
    menuShown = false;
    if (!(style & kRollover) || hasFlag(kSelected))
        invalidateParentFrame();
    root->release();
    release();
    return true;
}

// Does nothing without kUpdateMenu. A menu found by getMenu implies that the service is there, so
// menus is not checked.
void UOptionMenu::updateMenuItems()
{
    if (!(style & kUpdateMenu))
        return;
    const OptionMenuMenus* menus = OptionMenuMenus::get();
    if (UMenu* menu = getMenu())
        menus->updateEnabled(*menu);
}

// Closes the value's own popup, if it has one, and then the list. Calling it with nothing open
// does no harm, so the destructor, detached and listChosen need not ask first.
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
    // Cleared before the list is taken out, so that a call coming back in meanwhile finds no open
    // popup. Taking away the chooser keeps the list from reporting a choice after that.
    popup = nullptr;
    list->setChooser(nullptr);
    if (UView* holder = list->getParent())
    {
        list->invalidateParentFrame();
        // True from removeView leaves the view tree's reference to be released here.
        if (holder->removeView(list))
            list->release();
    }
    if (closedPopup)
        closedPopup->release();
    // The reference held by popup passes to closedPopup, so the list is not destroyed while one of
    // its own methods may still be running.
    closedPopup = list;
    invalidateParentFrame();
}

// Called with the chosen row; a row outside the choices, such as -1, closes the list without an
// edit.
void UOptionMenu::listChosen(std::int32_t row)
{
    const bool chosen = row >= 0 && row < countValueChoices(value);
    // Must be asked before closePopup, which clears popup and takes the list out of the window.
    const bool hadFocus = popup && popup->hasFocus();
    closePopup();
    // Rows count from 0 and values from the minimum: row 2 of a value starting at 10 sets 12.
    if (chosen)
        choose(value->getMin() + row);
    if (hadFocus && canTakeFocus())
        takeFocus();
}

void UOptionMenu::choose(std::int32_t number)
{
    if (!value)
        return;
    // Choosing the present value again is no change, but in a command menu it is the same command
    // once more and has to go out.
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
    // A click on a disabled control is consumed, so it does not pass on to something else.
    if (!isValueEnabled())
        return true;
    // A second click closes the open list.
    if (popup)
        closePopup();
    else
        openPopup();
    return true;
}

bool UOptionMenu::onMouseEnter(Point& local)
{
    (void)local;
    if (!(style & kRollover))
        return false;
    setSelected(true);
    return true;
}

bool UOptionMenu::onMouseLeave(Point& local)
{
    (void)local;
    if (style & kRollover)
        setSelected(false);
    return true;
}

// Receives clicks anywhere in the frame, so the arrow and the title, which lie outside bounds,
// open the popup too. A rollover control declines, as its value area holds everything.
bool UOptionMenu::trackMouse(Point& framePoint)
{
    if (style & kRollover)
        return false;
    Point local = framePoint;
    local.x -= bounds.left;
    local.y -= bounds.top;
    // Focus is taken before the popup opens, since an opened list takes it for itself.
    if (isValueEnabled() && !hasFocus() && canTakeFocus())
        takeFocus();
    return onMouseDown(local);
}

void UOptionMenu::stepOwnChoices(std::int32_t direction, bool toTheEnd)
{
    // The value steps through its own items, which a value that fills its
    // menu only when asked has between prepareMenu and releaseMenu.
    void* options = nullptr;
    auto* menu = value->queryInterface(IOptionMenu::iid, &options) == 0 ? static_cast<IOptionMenu*>(options)
                                                                         : nullptr;
    if (menu)
        menu->prepareMenu();
    // To the end: step until the value stays (its items are finite, and a
    // step that finds no further item changes nothing).
    for (std::int32_t steps = 0; steps < kMaxEndSteps; ++steps)
    {
        // For the end, the loop stops at the first step that changes nothing: with items 3, 5 and
        // 9 and the value at 3, the third step leaves 9 and ends it. kMaxEndSteps bounds it for a
        // value that would run in circles.
        const std::int32_t before = value->getValue();
        if (direction < 0)
            value->decrement();
        else
            value->increment();
        if (!toTheEnd || value->getValue() == before)
            break;
    }
    if (menu)
    {
        menu->releaseMenu();
        menu->release();
    }
}

bool UOptionMenu::onKeyDown(UKeyCode& key)
{
    // False leaves a key to others. Keys meant for this control answer true even when the value is
    // already at its limit.
    checkThread();
    if ((style & kCommandMenu) || !isValueEnabled())
        return false;
    // Alt+Down opens the choices, as the platform's drop-down lists do.
    if (key.modifiers == UKeyCode::kAlt && key.virtualKey == UKeyCode::kDown)
    {
        if (!popup)
            openPopup();
        return true;
    }
    // Keys with any other modifier are not used here, so shortcuts pass through.
    if (key.modifiers != 0)
        return false;
    if (runsOwnPopup())
    {
        // Its choices are not its range: the value steps through them.
        switch (key.virtualKey)
        {
        case UKeyCode::kSpace:
            // Space opens the popup just for a control that takes the focus.
            if (!wantsFocus())
                return false;
            openPopup();
            return true;
        case UKeyCode::kUp:
        case UKeyCode::kPageUp:
        case kPadMinus:
            stepOwnChoices(-1);
            return true;
        case UKeyCode::kDown:
        case UKeyCode::kPageDown:
        case kPadPlus:
            stepOwnChoices(1);
            return true;
        case UKeyCode::kHome:
            stepOwnChoices(-1, true);
            return true;
        case UKeyCode::kEnd:
            stepOwnChoices(1, true);
            return true;
        default:
            return false;
        }
    }
    // For ordinary values the choices are the range from minimum to maximum. Up goes to the
    // smaller number because the minimum is the first row, and both directions stop at the ends:
    // with a range of 0 to 4, Down at 4 stays at 4.
    const std::int32_t minimum = value->getMin();
    const std::int32_t maximum = value->getMax();
    const std::int32_t current = value->getValue();
    std::int32_t next;
    switch (key.virtualKey)
    {
    case UKeyCode::kSpace:
        if (!wantsFocus())
            return false;
        if (!popup)
            openPopup();
        return true;
    case UKeyCode::kEnd:
        next = maximum;
        break;
    case UKeyCode::kHome:
        next = minimum;
        break;
    case UKeyCode::kUp:
    case UKeyCode::kPageUp:
    case kPadMinus:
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
    // A step that leads nowhere makes no edit, so dependents hear nothing.
    if (countValueChoices(value) > 0 && next != current)
        value->editIntValue(next);
    return true;
}

bool UOptionMenu::detached(UView* parent)
{
    // The list is a child of the window and not of this control, so it would stay behind if it
    // were not closed here.
    closePopup();
    return UTextDisplay::detached(parent);
}

// Handles the wheel and passes other messages on. It answers 1 even when nothing is stepped, as on
// axis 2, for a disabled value or a command menu.
std::int32_t UOptionMenu::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UTextDisplay::receiveMessage(message);
    const std::int64_t axis = message->getInt("Axis");
    std::int64_t distance = message->getInt("Distance");
    if (axis == 2 || !isValueEnabled() || (style & kCommandMenu))
        return 1;
    // The direction is reversed for every unit but 4: a distance of 120 then becomes -120 and
    // steps down.
    if (value->getUnit() != 4)
        distance = -distance;
    if (runsOwnPopup())
    {
        stepOwnChoices(distance < 0 ? -1 : 1);
        return 1;
    }
    if (countValueChoices(value) == 0)
        return 1;
    String text;
    // The second step is taken just when the first has landed on a separator, which cannot be a
    // choice; one notch thus moves at most two places.
    for (int step = 0; step < 2; ++step)
    {
        if (distance < 0)
            value->decrement();
        else
            value->increment();
        valueChoiceText(value, currentValueChoice(value), text);
        if (!ListRows::isSeparator(text))
            break;
    }
    return 1;
}
