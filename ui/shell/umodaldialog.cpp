/*
 * Gives a dialog its buttons, its keyboard handling and its place on the screen. show settles the
 * default button and then the access keys before the window appears, so the controls must be in
 * place by then. While it runs, onKeyDown presses controls through their value objects, and focus
 * messages move the default mark from control to control without changing defaultButton, which the
 * dialog counts. Standard buttons come from a maker function shared by all dialogs.
 */
#include "ui/shell/umodaldialog.h"

#include "base/bitset.h"
#include "base/cmlinkedlist.h"
#include "base/cmobjectfilter.h"
#include "base/fmessage.h"
#include "base/fstring.h"
#include "files/translatedtext.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/udesktop.h"
#include "ui/values/icontroller.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uvalue.h"

#include <cwctype>
#include <vector>

namespace
{
constexpr std::uint32_t kDialogStyle = 0x404F0;
UModalDialog::ButtonMaker buttonMaker = nullptr;

class DefaultCandidateFilter : public CmObjectFilter
{
public:
    bool matches(CmObject* object) override
    {
        return object && object->isTypeOf("UControl", true) && static_cast<UControl*>(object)->canBeDefault();
    }
};

// The controls that can be default, in tree order.
std::vector<UControl*> defaultCandidates(UView& root)
{
    DefaultCandidateFilter filter;
    CmLinkedList list;
    root.collectSubViews(filter, list, true);
    std::vector<UControl*> controls;
    // The cast holds because the filter passes only objects that are a UControl.
    for (std::int32_t index = 0; index < list.count(); ++index)
        controls.push_back(static_cast<UControl*>(list.at(index)));
    return controls;
}

char16_t lowerCase(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

// The key of a character as the keyboard sends it: letters and digits
// carry their key code (virtual key + 80).
UKeyCode accessKeyOf(char16_t c)
{
    UKeyCode key;
    key.character = lowerCase(c);
    const char16_t upper = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
    // For 'a' the upper case letter is 65, so the key is 145; for '1' it is 49 + 80 = 129. Other
    // characters get no virtual key and are matched by the character itself.
    if ((upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9'))
        key.virtualKey = static_cast<std::uint8_t>(upper + 80);
    return key;
}

bool sameAccessKey(const UKeyCode& pressed, const UKeyCode& access)
{
    // Combinations with Control are never access keys; the other modifiers are not looked at.
    if (pressed.modifiers & UKeyCode::kControl)
        return false;
    if (access.virtualKey != 0)
        return pressed.virtualKey == access.virtualKey;
    // The access character was made lower case by accessKeyOf, so only the pressed one is
    // converted. The test against 0 keeps a control without a key from matching.
    return access.character != 0 && lowerCase(pressed.character) == access.character;
}

// Presses a button as the user does: its value goes to the maximum as an
// edit.
void pressControl(UControl& control)
{
    UValue* value = control.getValueObject();
    value->editIntValue(value->getMax());
}
} // namespace

UModalDialog::UModalDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title)
    : UWindow(frame, styleFlags | kDialogStyle, title)
{
    UScheme::setActive(getScheme());
    // Its size is not final yet: centring waits for the modal run.
    UWindow::placeOnScreen();
}

void UModalDialog::placeOnScreen()
{
    UDesktop* desktop = UDesktop::get();
    // Only a dialog whose frame still starts at 0, 0 is centred. A left or top other than 0 counts
    // as a chosen position and goes to the base class.
    if (!desktop || frame.left != 0 || frame.top != 0)
    {
        UWindow::placeOnScreen();
        return;
    }
    Rect area;
    UWindow* active = desktop->getActiveWindow();
    // Centres over the active window if it is visible and not this dialog, else in the primary
    // monitor, and in the main screen's rectangle if that cannot be had.
    if (active && active != this && active->isVisible())
        area = active->getFrame();
    else if (!desktop->getMonitorRect(desktop->getPrimaryMonitorIndex(), area, true))
        area = desktop->getMainScreenRect();
    Rect placed = frame;
    placed.center(area);
    desktop->placeInPrimaryMonitor(placed);
    setPosition(Point(placed.left, placed.top));
}

// Only the window part is copied. The other dialog's default button is not taken over, so no count
// is added for it.
UModalDialog::UModalDialog(const UModalDialog& other) : UWindow(other) {}

UModalDialog::~UModalDialog()
{
    if (defaultButton)
        defaultButton->release();
}

void UModalDialog::setDefaultButton(UControl* control)
{
    // Without this return, setting the same button again would release it before counting it
    // again, and that could destroy it.
    if (control == defaultButton)
        return;
    if (defaultButton)
    {
        defaultButton->setDefaultFlag(false);
        defaultButton->release();
    }
    // Null is allowed and leaves the dialog without a default button.
    defaultButton = control;
    if (defaultButton)
    {
        defaultButton->addRef();
        defaultButton->setDefaultFlag(true);
    }
}

void UModalDialog::addHelpButton(const char* helpTopic)
{
    UScheme* dialogScheme = getScheme();
    // Without online help or a scheme the dialog simply gets no help button.
    if (!OnlineHelp::get() || !dialogScheme)
        return;
    auto metric = [dialogScheme](const char* metricName)
    { return dialogScheme->getMetric(UScheme::schemeMetricIndex(metricName)); };
    const std::int32_t m = metric("margin");
    const std::int32_t h = metric("buttonheight");
    const std::int32_t w = metric("buttonwidth");
    const std::int32_t height = getHeight();
    String topic(helpTopic ? helpTopic : "");
    // Lower left corner, one margin from both edges: with a margin of 10, a button of 80 by 24 and
    // a height of 200 the rectangle is 10, 166, 90, 190.
    UView* button = dialogScheme->createStandardControl(UScheme::kHelpButton, Rect(m, height - m - h, m + w, height - m),
                                                        0, nullptr, topic.text16());
    if (!button)
        return;
    button->setAttachment(kAttachLeft | kAttachBottom);
    addView(button);
}

// Searches depth first and answers the first match. A control with another tag is not searched
// further: only views that are not controls are entered.
UControl* UModalDialog::findControlByTag(UView* view, std::int32_t tag)
{
    if (!view)
        return nullptr;
    for (UView* child : view->getSubViews())
    {
        if (child->isTypeOf("UControl", true))
        {
            auto* control = static_cast<UControl*>(child);
            if (control->getTag() == tag)
                return control;
        }
        else if (UControl* found = findControlByTag(child, tag))
            return found;
    }
    return nullptr;
}

void UModalDialog::chooseDefaultButton()
{
    // A button that is already set, as by addStandardButtons, stays. Next comes a control marked
    // as standard default, and only when there is none does the position decide.
    if (!defaultButton)
    {
        class MarkedFilter : public CmObjectFilter
        {
        public:
            bool matches(CmObject* object) override
            {
                return object && object->isTypeOf("UControl", true) &&
                       static_cast<UControl*>(object)->isStdDefControl();
            }
        } marked;
        if (auto* control = static_cast<UControl*>(findSubView(marked, true)))
        {
            // The mark is used up here; from now on defaultButton and the default flag carry the
            // choice.
            control->setStdDefControl(false);
            setDefaultButton(control);
        }
    }
    if (!defaultButton)
    {
        UControl* lowest = nullptr;
        Point lowestCorner;
        for (UControl* control : defaultCandidates(*this))
        {
            // The lower-left corner in window coordinates.
            Point corner(0, control->getFrame().height());
            control->frameToWindow(corner);
            // Y grows downwards, so the largest y is the lowest corner, and on a tie the smaller x
            // wins: of 20, 180 and 100, 180 and 10, 60 the first is taken. With equal corners the
            // earlier control in tree order stays.
            if (!lowest || corner.y > lowestCorner.y ||
                (corner.y == lowestCorner.y && corner.x < lowestCorner.x))
            {
                lowest = control;
                lowestCorner = corner;
            }
        }
        if (lowest)
            setDefaultButton(lowest);
    }
    // The focus starts on the default button while it can be pressed;
    // otherwise show() gives it to the first control in tab order.
    if (defaultButton && !getFocusView() && defaultButton->isEnabled() && defaultButton->isValueEnabled())
        setFocusView(defaultButton);
}

void UModalDialog::assignAccessKeys()
{
    // One bit for each lower case character already given out, so 'S' and 's' count as the same
    // key.
    BitSet taken(1024);
    for (UControl* control : defaultCandidates(*this))
    {
        UKeyCode none;
        bool assigned = false;
        const String& title = control->getTitle();
        const char16_t* text = title.text16();
        // Earlier controls choose first: after "Save" has taken s, "Send" finds it in use and gets
        // e. Spaces and punctuation are passed over.
        for (std::int32_t index = 0; text && index < title.length() && !assigned; ++index)
        {
            const char16_t c = text[index];
            if (!std::iswalnum(static_cast<wint_t>(c)))
                continue;
            const char16_t lower = lowerCase(c);
            if (taken.test(lower))
                continue;
            // A control that refuses the first free character gets none.
            if (control->setAccessKey(accessKeyOf(c)))
                taken.set(lower);
            assigned = true;
        }
        if (!assigned)
            control->setAccessKey(none);
    }
}

bool UModalDialog::show()
{
    // The default button comes first because this may also set the focus, which the check after
    // UWindow::show relies on.
    chooseDefaultButton();
    assignAccessKeys();
    const bool shown = UWindow::show();
    // Without a default button to start on, the keyboard starts where the
    // window begins: its first control from the top left.
    if (shown && !getFocusView())
        if (UView* first = UDesktop::firstInTabOrder(*this))
            first->takeFocus();
    return shown;
}

bool UModalDialog::onKeyDown(UKeyCode& key)
{
    // A disabled button cannot be pressed, by its keys no more than by the mouse.
    if ((key.virtualKey == UKeyCode::kReturn || key.virtualKey == UKeyCode::kEnter) && defaultButton &&
        defaultButton->isEnabled())
    {
        // The key presses defaultButton itself, whichever control carries the default mark. If
        // that button is disabled, the key goes on to the access keys and then to the window.
        pressControl(*defaultButton);
        return true;
    }
    if (key.virtualKey == UKeyCode::kEscape)
    {
        close();
        return true;
    }
    for (UControl* control : defaultCandidates(*this))
    {
        UKeyCode access;
        // A control that is disabled or has no key does not end the search, so a later control can
        // still answer.
        if (!control->isEnabled() || !control->getAccessKey(access) || !sameAccessKey(key, access))
            continue;
        UValue* value = control->getValueObject();
        pressControl(*control);
        // Back to the minimum without an edit, so the next press is again a change to the maximum.
        value->setValue(value->getMin());
        return true;
    }
    return UWindow::onKeyDown(key);
}

std::int32_t UModalDialog::receiveMessage(FMessage* message)
{
    const bool taken = message->isNamed("OnViewTakeFocus");
    if (!taken && !message->isNamed("OnViewLooseFocus"))
        return UWindow::receiveMessage(message);
    CmObject* object = message->getObject("View");
    UControl* control =
        object && object->isTypeOf("UControl", true) ? static_cast<UControl*>(object) : nullptr;
    // A control that cannot be default, such as a plain field, is treated like no control at all,
    // which sends the mark back to the default button below.
    if (control && !control->canBeDefault())
        control = nullptr;
    // With OK as default button, focus on Cancel moves the mark from OK to Cancel. When the focus
    // goes on to a field, Cancel loses the mark through its own message and OK gets it back.
    if (taken)
    {
        if (control)
        {
            if (defaultButton && defaultButton != control && defaultButton->getDefaultFlag())
                defaultButton->setDefaultFlag(false);
            if (!control->getDefaultFlag())
                control->setDefaultFlag(true);
        }
        else if (defaultButton && !defaultButton->getDefaultFlag())
            defaultButton->setDefaultFlag(true);
    }
    else if (control && control != defaultButton)
        control->setDefaultFlag(false);
    return 1;
}

void UModalDialog::updateFrom(CmObject* changed, std::int32_t message)
{
    // The dialog does nothing with the change itself; it passes it to its controller, if that is a
    // CmObject.
    if (CmObject* object = unknownToCmObject(controller))
        object->updateFrom(changed, message);
}

UModalDialog::ButtonMaker UModalDialog::setStandardButtonMaker(ButtonMaker maker)
{
    // The previous maker is returned so that a caller can put it back later.
    ButtonMaker previous = buttonMaker;
    buttonMaker = maker;
    return previous;
}

UModalDialog::ButtonMaker UModalDialog::getStandardButtonMaker()
{
    return buttonMaker;
}

bool UModalDialog::hasOwnButtons() const
{
    return controller && controller->supports("hasOwnButtons");
}

void UModalDialog::addStandardButtons(std::int32_t okTag, std::int32_t cancelTag, Point* firstButtonPosition)
{
    // A controller with buttons of its own, or no maker set, means that nothing is added and
    // firstButtonPosition is not written.
    if (hasOwnButtons() || !buttonMaker)
        return;
    UScheme* dialogScheme = getScheme();
    auto metric = [dialogScheme](const char* metricName)
    { return dialogScheme ? dialogScheme->getMetric(UScheme::schemeMetricIndex(metricName)) : 0; };
    const std::int32_t m = metric("margin");
    const std::int32_t h = metric("buttonheight");
    // For a dialog of 400 by 300 with a margin of 10 and a button height of 24 the area starts as
    // 20, 256, 380, 300. The shift by the margin makes it 30, 266, 390, 310, and the shift by -4,
    // the row's own margin, 26, 262, 386, 306.
    Rect area(2 * m, getHeight() - 2 * m - h, getWidth() - 2 * m, getHeight());
    if (styleFlags & kSizeGrip)
        area.right -= metric("scrollbarwidth");
    if (styleFlags & kNoMargins)
        area.offset(0, 2);
    else
        area.offset(m, m);
    area.offset(-4, -4);

    auto* row = new URowColumn(Rect(0, 0, 0, 0), URowColumnLayout::kHorizontal);
    URowColumnLayout& layout = row->getLayout();
    layout.hMargin = 4;
    layout.vMargin = 4;
    layout.hSpacing = (styleFlags & kNoMargins) ? -2 : m;

    static const TranslatedText okText("OK");
    static const TranslatedText cancelText("Cancel");
    struct Wanted
    {
        const TranslatedText& title;
        const char* valueName;
        std::int32_t tag;
    };
    std::vector<Wanted> wanted{{okText, "ok", okTag}};
    if (cancelTag != kNoCancel)
        wanted.push_back({cancelText, "cancel", cancelTag});
    for (const Wanted& one : wanted)
    {
        // A button whose value the controller knows works on that value. Without one, the dialog
        // becomes its target and receives the tag.
        UValue* value = controller ? controller->findValue(one.valueName) : nullptr;
        UControl* button = buttonMaker(dialogScheme, one.title.text(), value);
        if (!button)
            continue;
        if (!value)
            button->setTarget(this, one.tag);
        // Makes OK the default button in place of an earlier one, so chooseDefaultButton will
        // leave it alone.
        if (one.tag == okTag)
            setDefaultButton(button);
        row->addView(button);
    }
    // Has to follow the adding of the buttons, as the width found here decides the position and
    // the growth below.
    row->sizeToFit(layout.hMargin, layout.vMargin);

    // The row sits at the right end of the button area and stays at the
    // bottom right when the dialog grows.
    Rect rowFrame = row->getFrame();
    rowFrame.moveTo(Point(area.right - rowFrame.width(), area.top));
    row->setFrame(rowFrame, false);
    row->setAttachment(kAttachRight | kAttachBottom);
    addView(row);
    // In the example above the area is 360 wide: a row of 180 gives 180 + 40 - 360 = -140 and
    // nothing happens, while a row of 340 gives 20 and widens the dialog to 420. The row must be
    // attached and added before that, so that it moves along with the right edge.
    const std::int32_t shortBy = rowFrame.width() + 4 * m - area.width();
    if (shortBy > 0)
        setSize(Point(getWidth() + shortBy, getHeight()));
    // Read after the growth, since that can move the row. The position is in window coordinates,
    // and the caller may pass null.
    if (firstButtonPosition && row->getFirstSubView())
    {
        Point position;
        row->getFirstSubView()->frameToWindow(position);
        *firstButtonPosition = position;
    }
}
