/*
 * Runs a switch whose title mirrors a counted string value and can be edited in place. All
 * constructors attach the value through bindText; later changes of it arrive in updateFrom, which
 * passes the new text to setTitle. A double click with kEdit lays a text edit on that same value
 * over the switch. A notification from the edit only posts a message to the switch, and
 * removeEditor runs when receiveMessage gets it. Drawing goes from background to title to focus
 * mark, with isActiveLook deciding between the raised and the active look.
 */
#include "ui/controls/utextswitch.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
// Scheme colours of the text: idle flat buttons and disabled values.
constexpr std::int32_t kIdleTextColor = 20;
constexpr std::int32_t kDisabledTextColor = 21;
// The scheme's button drawings (UScheme::drawStandard).
constexpr std::int32_t kButtonElement = 4;
constexpr std::int32_t kPressedElement = 5;
constexpr std::int32_t kSunkenElement = 6;
// Room beside the title: aligned text, centred text.
constexpr std::int32_t kAlignedRoom = 10;
constexpr std::int32_t kCentredRoom = 25;

UFont schemeFont()
{
    UScheme* scheme = UScheme::getDefault();
    return scheme ? scheme->getFont(UScheme::kLabelFont) : UFont();
}
} // namespace

UTextSwitch::UTextSwitch(const Rect& frame, UBitmap* strip, const char16_t* title, std::uint32_t style,
                         UValue* value)
    : USwitch(frame, value, strip, style), font(schemeFont())
{
    // bindText takes the switch's own reference, so the one held since creation is given back
    // here; the destructor's release balances bindText's.
    auto* text = new UStringValue(title);
    bindText(text);
    text->release();
}

UTextSwitch::UTextSwitch(const Rect& frame, UBitmap* strip, std::uint32_t style, UValue* value,
                         UStringValue* text)
    : USwitch(frame, value, strip, style), font(schemeFont())
{
    bindText(text ? text : new UStringValue());
    if (!text)
        textValue->release();
}

UTextSwitch::UTextSwitch(const UTextSwitch& other)
    : USwitch(other), font(other.font), textOffset(other.textOffset), textAlign(other.textAlign)
{
    // The copy shares the string value, so a rename through either switch shows in both. An open
    // editor is not carried over: the copy starts with none.
    bindText(other.textValue);
}

UTextSwitch::~UTextSwitch()
{
    // A committed edit posts "Remove EditControl" to the switch; it must
    // not reach a switch that went in the meantime.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (editor)
    {
        // Leaving the dependents before dropping the reference keeps an editor that someone else
        // still holds from notifying a destroyed switch.
        editor->removeDependent(this);
        editor->release();
    }
    textValue->removeDependent(this);
    textValue->release();
}

void UTextSwitch::bindText(UStringValue* text)
{
    textValue = text;
    textValue->addRef();
    textValue->addDependent(this);
    String shown;
    textValue->toString(shown);
    // Calls the base version rather than setTitle, since this runs during construction, when there
    // is nothing to compare with or redraw.
    UView::setTitle(shown.isEmpty() ? nullptr : shown.text16());
}

void UTextSwitch::updateFrom(CmObject* changed, std::int32_t message)
{
    // The message number is not looked at: whatever the editor announces counts as the end of the
    // editing.
    if (editor && changed == editor)
    {
        // Not inside the editor's own notification.
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(this, new FMessage("Remove EditControl"));
        return;
    }
    if (changed == textValue)
    {
        if (message == UValue::kChanged)
        {
            String shown;
            textValue->toString(shown);
            setTitle(shown.text16());
        }
        return;
    }
    USwitch::updateFrom(changed, message);
}

void UTextSwitch::setFont(const UFont& newFont)
{
    font = newFont;
    invalidate();
}

void UTextSwitch::setTitle(const char16_t* text)
{
    // Null counts as the empty string here, so setting null on an untitled switch redraws nothing.
    if (title.equals16(text ? text : u""))
        return;
    UView::setTitle(text);
    redrawWhole();
}

bool UTextSwitch::isActiveLook()
{
    const bool atMax = value->getValue() == value->getMax();
    const std::uint32_t kind = getKind();
    // The inequality works as an exclusive or. With a maximum of 1, value 1 looks active when
    // released and inactive while pressed, and value 0 the other way round. For the other kinds a
    // press can only add the active look.
    if (kind == kOnOff || kind == kOn)
        return atMax != isPressed();
    return atMax || isPressed();
}

bool UTextSwitch::drawContent(Rect&)
{
    const bool enabled = value->isEnabled();
    if (!enabled && (style & kHideInactive))
        return true;
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    const bool active = isActiveLook();
    const std::uint32_t kind = getKind();
    UColor textColor = font.getColor();
    if (!enabled && scheme)
        textColor = scheme->getColor(kDisabledTextColor);
    Rect whole;
    getSizeRect(whole);

    if (bitmap)
        drawFrame(port, kBitmapNormal);
    else if (style & kRollover)
    {
        if (hasFlag(kSelected) || active)
        {
            // Half-transparent over what lies below.
            UColor fill;
            UScheme* application = UScheme::getDefault();
            // The application scheme's named colour comes first, then entry 0 of the view's own
            // scheme. With neither, the fill keeps its default-constructed colour.
            if (!(application && application->findNamedColor("rolloverButton", fill)) && scheme)
                fill = scheme->getColor(0);
            UBrush brush(fill);
            brush.alpha = 0.5f;
            port.setBrush(brush);
            port.fillRect(whole);
            if (scheme)
                scheme->drawButtonFrame(port, Rect(0, 0, whole.right - 1, whole.bottom - 1), active);
        }
        else if (scheme && enabled)
            textColor = scheme->getColor(kIdleTextColor);
        // Black stands for "no colour chosen": a black font leaves the scheme's idle colour in
        // place, while another font colour wins in each enabled rollover state.
        if (enabled && !(font.getColor() == UColor::standard(UColor::kBlack)))
            textColor = font.getColor();
    }
    else if (!(style & kNoDraw) && scheme)
    {
        std::int32_t element = kButtonElement;
        if (kind == kOnOff)
            element = active ? kSunkenElement : kButtonElement;
        else if (kind != kOff)
            element = active ? kPressedElement : kButtonElement;
        scheme->drawStandard(port, whole, element, nullptr);
    }

    if (!title.isEmpty())
    {
        Rect textRect = whole;
        textRect.offset(textOffset.x, textOffset.y);
        if (style & kRollover)
            textRect.left += 3;
        // Moves the text one pixel with the pressed face. A kToggle button moves it only while
        // held down, not while it merely rests at its maximum.
        if ((kind == kPush || kind == kButton) && active && (!(style & kToggle) || isPressed()))
            textRect.offset(1, 1);
        if (textOffset.x != 0)
            textAlign |= UDrawDevice::kAlignLeft;
        if (textOffset.y != 0)
            textAlign |= UDrawDevice::kAlignTop;
        // Colour and mode are set on a copy, because the member's colour is the input for choosing
        // textColor at the next draw.
        UFont drawn(font);
        drawn.setColor(textColor);
        drawn.setMode(0);
        port.setFont(drawn);
        port.drawStringInRect(title.text16(), textRect, static_cast<std::int32_t>(textAlign), 0);
    }
    if (enabled && ViewDesktop::get().getFocusView() == this)
        drawFocus(true);
    return true;
}

void UTextSwitch::sizeToFit(std::int32_t, std::int32_t)
{
    if (bitmap || title.isEmpty())
        return;
    const std::int32_t needed =
        measureStringWidth(font, title.text16()) + (textAlign != 0 ? kAlignedRoom : kCentredRoom);
    // Only ever widens. Take a frame from 100 to 150 and a centred title 60 wide, so 85 are
    // needed: attached left it becomes 100 to 185, attached right 65 to 150. Attached to both
    // sides or neither, it becomes (250 - 85) / 2 = 82 to 167.
    if (frame.width() >= needed)
        return;
    Rect r = frame;
    const std::uint32_t attach = getAttachment();
    if ((attach & kAttachLeft) && !(attach & kAttachRight))
        r.right = r.left + needed;
    else if ((attach & kAttachRight) && !(attach & kAttachLeft))
        r.left = r.right - needed;
    else
    {
        const std::int32_t centre2 = frame.left + frame.right;
        r.left = (centre2 - needed) / 2;
        r.right = r.left + needed;
    }
    setFrameThroughParent(r);
}

bool UTextSwitch::onMouseDown(Point& local)
{
    if (!value->isEnabled())
        return true;
    // While an editor is open, a further double click falls through to the ordinary switch
    // handling instead of stacking a second edit.
    if (hasStyle(kEdit) && !editor && ViewDesktop::get().isDoubleClick())
    {
        auto* edit =
            new UTextEdit(Rect(0, 0, getWidth(), getHeight()), UTextDisplay::kLed, textValue, nullptr, -1);
        edit->setFont(font);
        edit->setBrush(UBrush(UColor::standard(1)));
        edit->setTextAlign(UTextDisplay::kAlignLeft);
        editor = edit;
        // This reference is the switch's own, apart from the one the edit was created with, which
        // stays with the view tree after addView. removeEditor therefore has two to give back.
        editor->addRef();
        editor->addDependent(this);
        addView(edit);
        edit->takeFocus();
        return true;
    }
    return USwitch::onMouseDown(local);
}

void UTextSwitch::removeEditor()
{
    if (!editor)
        return;
    UView* gone = editor;
    // The member is cleared and the dependency dropped before the view is removed, so anything the
    // removal sets off finds no editor and posts no further message.
    editor = nullptr;
    gone->removeDependent(this);
    // A successful removal leaves the tree's reference to be released here; the release after it
    // is for the switch's own. If the view was no longer a child, only the latter is due.
    if (removeView(gone))
        gone->release();
    gone->release();
    String shown;
    textValue->toString(shown);
    setTitle(shown.text16());
}

std::int32_t UTextSwitch::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Remove EditControl"))
    {
        // Several messages may be queued for one edit; the later ones find no editor and do
        // nothing.
        removeEditor();
        return 1;
    }
    return USwitch::receiveMessage(message);
}
