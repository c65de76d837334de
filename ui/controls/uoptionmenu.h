#pragma once

// UOptionMenu: a text display (UTextDisplay) that shows the current choice
// of an integer value (the value's text for its number) with a drop-down
// arrow at its right; a click (or Space, when the control takes the focus)
// offers every choice in a popup menu below it (popupMenu: the shell's
// menus, through OptionMenuMenus; none before the shell is there), the
// current choice checked and the default item; with "commandmenu" no choice
// is marked and every choice is set, the current one too. The control may be
// made on a menu (its value a menu value on it, whose items are the
// choices). The wheel and the keys step through the choices; a choice whose
// text is "~-~" is a separator, which the wheel steps over.
//
// The text display gives the text, the title, the font and brush (its own
// ones when set), the alignment and the text's margin; this control adds
// the arrow, the menu, the wheel and key stepping, the flat look and the
// focus frame around its title.
//
// The frame holds the value area (the bounds), the arrow's room right of
// it and, with a title, the title right of that; a titled control takes
// the focus, which is marked around the title, and fits its width to the
// title unless "size-display". With "rollover" the control is flat: the
// bounds are the whole frame, and the arrow and a frame show only while the
// mouse is over it.
//
// With "menubreak" the menu breaks into columns (the menu built for a
// plain value's choices, and a menu the control is made on). With
// kUpdateMenu a menu value's menu asks its items whether they are enabled
// before it opens. A menu value's menu is used with "popupselect" too (its
// own popup, below).
//
// With "popupselect" the choices come in a popup list instead: a framed
// list box (UListBox) put into the control's window under the control; it
// takes the focus, Enter or a click chooses, Escape cancels. The choice is
// applied inside one edit gesture. With "menubreak" the popup list shows
// every choice, as a menu does, in columns when the window is not high
// enough for one.
//
// A value that answers IMenuPopupSelector shows its choices in a popup of
// its own (a menu value its menu): a click, Space (when focused) or Alt+Down
// asks it to open that popup under the control (between the value's
// prepareMenu and releaseMenu when it answers IOptionMenu), and the control
// shows the value's own text. Its numbers are keys, not positions among its
// choices: the arrow keys and the wheel have the value step to its previous
// or next choice (increment, decrement), within the same brackets. Alt+Down
// opens every option menu's choices, as the platform's drop-down lists do.
//
// Threads: main thread only.

#include "ui/controls/utextdisplay.h"
#include "ui/values/ulistbox.h"

class UDrawDevice;
class UMenu;
class UMenuValue;

class UOptionMenu : public UTextDisplay, private UListBox::Chooser
{
public:
    DECLARE_CLASS_NAMES(UOptionMenu, UTextDisplay)

    // Style bits of the option menu; of the text display's bits it tests
    // kBorder, kNoTitle, kSizeDisplay, kLed, kTransparent and kNoDraw.
    static constexpr std::uint32_t kNoDropDown = 0x8000;
    // Kept in the style word; nothing here tests it.
    static constexpr std::uint32_t kPopDown = 0x10000;
    static constexpr std::uint32_t kCommandMenu = 0x20000;
    // No template keyword sets it.
    static constexpr std::uint32_t kUpdateMenu = 0x40000;
    static constexpr std::uint32_t kMenuBreak = 0x80000;
    static constexpr std::uint32_t kPopupSelect = 0x100000;
    static constexpr std::uint32_t kRollover = 0x200000;
    static constexpr std::uint32_t kInvisible = 0x400000;
    static constexpr std::uint32_t kHideFirst = 0x800000;

    // Room for the arrow at the right of the frame.
    static constexpr std::int32_t kArrowWidth = 12;
    static constexpr std::int32_t kLedArrowWidth = 7;
    // The popup list's height when popupRect gives none.
    static constexpr std::int32_t kPopupHeight = 100;

    // Key codes of the keypad's minus and plus.
    static constexpr std::uint8_t kPadMinus = 37;
    static constexpr std::uint8_t kPadPlus = 35;

    // The automatic width of the value area beside a title.
    static constexpr std::int32_t kAutomaticWidth = 100;

    // The value is counted (null: the text display's own text value, which
    // offers nothing). With a title (and without "no-title") the control
    // wants the focus and, unless "size-display", fits its width to the
    // title. displayWidth is the value area's width beside a title;
    // negative: automatic (100, or with "size-display" what the title and
    // the arrow leave of the frame). The text is aligned left.
    UOptionMenu(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr,
                std::int32_t displayWidth = -1);
    // On a menu: the value is a new menu value on it (items by tag when
    // tagMode), held by the control alone; with "menubreak" the menu breaks
    // into columns. No menu value without the shell's menus.
    UOptionMenu(const Rect& frame, std::uint32_t style, UMenu* menu, const char16_t* title,
                std::int32_t displayWidth, bool tagMode);
    // A copy with the style and popupRect; it has no popup open.
    UOptionMenu(const UOptionMenu& other);
    ~UOptionMenu() override;
    CmObject* clone() const override { return new UOptionMenu(*this); }

    // Offset (left, top) and size of the popup list relative to the
    // content's bottom-left; empty: the frame's width and kPopupHeight.
    void setPopupRect(const Rect& rect) { popupRect = rect; }
    // The open popup list, borrowed; null when closed.
    UListBox* getPopup() const { return popup; }
    // While the menu or the popup list is shown (the arrow looks pressed).
    bool isOpen() const { return popup != nullptr || menuShown; }
    // Opens the menu, the popup list or the value's own popup; false when
    // there is nothing to choose, no window or the value is disabled. The
    // menu runs until it is closed. Option popups open a popup of their own
    // instead.
    virtual bool openPopup();
    // Closes it without a choice.
    void closePopup();

    // The menu value behind the value (the value itself, or the final source
    // of a proxy in front of it), borrowed; null when there is none.
    UMenuValue* getMenuValue();
    // That menu value's menu, borrowed; null without one.
    UMenu* getMenu();
    // A new menu value on the menu (index mode) replaces the value; it
    // takes over the old value's target and tag.
    void setMenu(UMenu* menu);
    // A new menu (the caller's reference) with one item per number of the
    // value, titled with its text, tagged with the number and fired to
    // target, the current one checked unless noChecks, broken into columns
    // withBreaks; null without the shell's menus.
    static UMenu* buildMenu(UValue* value, CmObject* target, bool withBreaks, bool noChecks);
    // Shows the value's choices as a menu at the screen point (a menu
    // value's own menu, else one as buildMenu makes) and sets the choice
    // inside one edit gesture, with noChecks even when it is the current
    // one. Answers the chosen index, negative without a choice.
    static std::int32_t popupMenu(const Point& screen, UValue* value, bool withBreaks, bool noChecks);

    // The text shown: with "commandmenu" the title of the value's menu,
    // else the control's title; otherwise the text display's.
    void getText(String& out) override;
    // With "rollover" (unless under the mouse and not transparent) the flat
    // look's font: the display's own font, else the scheme's label font, in
    // the flat text colour; otherwise the text display's font. A scratch
    // font shared by every option menu, valid until the next call.
    UFont& getFont() override;
    // The title is shown (there is one and no "no-title").
    bool showsTitle() const;
    // The title's place right of the arrow, in frame coordinates; empty
    // without a shown title.
    void getTitleRect(Rect& out);

    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;
    // With "invisible" nothing is redrawn (nor marked); otherwise as any
    // view.
    bool redrawRect(Rect& local) override;
    bool onMouseDown(Point& local) override;
    bool onMouseMove(Point&) override { return true; }
    bool onMouseEnter(Point& local) override;
    bool onMouseLeave(Point& local) override;
    bool trackMouse(Point& framePoint) override;
    bool onKeyDown(UKeyCode& key) override;
    // The focus mark around the title is repainted.
    void onFocusTaken() override { invalidateParentFrame(); }
    void onFocusLost() override { invalidateParentFrame(); }
    void drawFocus(bool focused) override;
    void resetBounds() override;
    // Fits the frame's width to the title, the value area and the arrow;
    // nothing without a title or with "commandmenu". The margins are not
    // used.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    bool sizeChanged(const Rect& oldBounds) override;
    bool detached(UView* parent) override;
    std::int32_t receiveMessage(FMessage* message) override;
    bool isEditable() override { return true; }

private:
    void listChosen(std::int32_t row) override;
    // Shows the menu of the choices and sets the chosen one.
    bool runMenu();
    // With kUpdateMenu: the menu behind the value asks its items whether
    // they are enabled.
    void updateMenuItems();
    // The value answers IMenuPopupSelector.
    bool runsOwnPopup() const;
    // Where the arrow is drawn, in frame coordinates.
    void getArrowRect(Rect& out) const;
    std::int32_t arrowRoom() const;
    void drawArrow(UDrawDevice& device, const Rect& rect);
    // Sets the value as one edit gesture.
    void choose(std::int32_t number);
    // A value with a popup of its own: to its previous (negative) or next
    // choice, or to its first or last one.
    void stepOwnChoices(std::int32_t direction, bool toTheEnd = false);
    // Steps at most taken to reach the first or last choice.
    static constexpr std::int32_t kMaxEndSteps = 10000;

    Rect popupRect;
    // The open popup list (counted). A closed list is kept until the next
    // opening or the control's end: it closes from inside its own key and
    // mouse handling, whose callers still hold it as the focus view.
    UListBox* popup = nullptr;
    UListBox* closedPopup = nullptr;
    bool menuShown = false;
};
