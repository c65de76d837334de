/*
 * Moves a text sideways by scrolling a content view that holds two copies of it. A timer calls
 * onTimer, which sends "Timer" through receiveMessage to tick, and tick advances the position
 * value that the scroll view follows. The second copy's left edge, set by layoutCopies, is the
 * distance after which both ticking and dragging wrap. Anything that alters the text's width
 * therefore needs a new layout, while a change of mode or interval needs a new timer.
 */
#include "ui/controls/uscrolldisplay.h"

#include "base/fmessage.h"
#include "ui/controls/ubitmaptextdisplay.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollview.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
// Bits the ticker's scroll view always has.
constexpr std::uint64_t kTickerScrollBits = 0x880;
// A press that moves further than this drags the text.
constexpr std::int32_t kDragDistance = 3;

std::int32_t textWidthOf(UTextDisplay& display, const UFont& font)
{
    String text;
    display.getText(text);
    return measureStringWidth(font, text.text16());
}
} // namespace

// ---- Definitions ----

UView* UScrollDisplayDef::createDisplay(const Rect& frame, UValue* value)
{
    return new UTextDisplay(frame, UTextDisplay::kTransparent, value, nullptr, -1);
}

std::int32_t UScrollDisplayDef::measureDisplay(UView* view)
{
    // The type is checked before the cast, because a derived definition may create another kind of
    // view.
    if (!view || !view->isTypeOf("UTextDisplay", true))
        return 0;
    auto* display = static_cast<UTextDisplay*>(view);
    return textWidthOf(*display, display->getFont());
}

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(UBitmapFont* font) : font(font)
{
    if (font)
        font->addRef();
}

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other)
    : UScrollDisplayDef(other), font(other.font)
{
    // The copy shares the font, so it needs a reference of its own for its destructor to release.
    if (font)
        font->addRef();
}

UBitmapScrollDisplayDef::~UBitmapScrollDisplayDef()
{
    if (font)
        font->release();
}

UView* UBitmapScrollDisplayDef::createDisplay(const Rect& frame, UValue* value)
{
    return new UBitmapTextDisplay(frame, UTextDisplay::kTransparent, value, font, nullptr, -1);
}

std::int32_t UBitmapScrollDisplayDef::measureDisplay(UView* view)
{
    if (!font || !view || !view->isTypeOf("UBitmapTextDisplay", true))
        return 0;
    String text;
    // Measures the text as the display shows it, so the width fits what is drawn.
    static_cast<UBitmapTextDisplay*>(view)->getShownText(text);
    return font->getStringWidth(text.text16());
}

// ---- UScrollDisplay ----

UScrollDisplay::UScrollDisplay(const Rect& frame, UValue* value, std::uint64_t scrollStyle,
                               UScrollDisplayDef* definition, UValue* givenMode, const char16_t* title)
    : UControl(frame, title, value ? value : nullptr, 0),
      definition(definition ? definition : new UScrollDisplayDef)
{
    if (!value)
    {
        // A ticker shows text: its own value is a text value.
        auto* text = new UStringValue(u"");
        setValueObject(text);
        text->release();
    }
    // Either way the display ends up with one reference on the mode value, which the destructor
    // releases.
    if (givenMode)
    {
        modeValue = givenMode;
        modeValue->addRef();
    }
    else
        modeValue = new UIntValue(0, 1);
    modeValue->addDependent(this);

    const Rect size(0, 0, frame.width(), frame.height());
    // The members are reached through this-> because the parameters of the same names hide them
    // and may be null.
    firstCopy = this->definition->createDisplay(size, this->value);
    secondCopy = this->definition->createDisplay(size, this->value);
    content = new UView(size);
    content->addView(firstCopy);
    content->addView(secondCopy);
    // The maximum is a placeholder until layoutCopies sets the real one.
    position = new UIntValue(0, std::numeric_limits<std::int32_t>::max());
    scrollView = new UScrollView(size, scrollStyle | kTickerScrollBits, content, 0);
    scrollView->setHScrollValue(position);
    addView(scrollView);
    // Needs both copies, the content, the position and the scroll view in place. It comes before
    // startSinglePass, which reads the first copy's width.
    layoutCopies();
    setScrolling(true);
    if (modeValue->getValue() == 1)
        startSinglePass();
}

UScrollDisplay::~UScrollDisplay()
{
    // The timer goes first so that no tick arrives while the members are being released.
    stopTimer();
    definition->release();
    position->release();
    modeValue->removeDependent(this);
    modeValue->release();
}

std::int32_t UScrollDisplay::getPosition() const
{
    return position->getValue();
}

void UScrollDisplay::setPosition(std::int32_t value, bool edited)
{
    // An unchanged position is not set again, so it causes no needless notification.
    if (position->getValue() != value)
        position->setIntValue(value, edited);
}

void UScrollDisplay::stopTimer()
{
    if (!timer)
        return;
    timer->stop();
    timer->release();
    timer = nullptr;
}

void UScrollDisplay::setScrolling(bool on)
{
    scrolling = on;
    // The old timer is dropped even when scrolling is turned on again; callers rely on this to
    // pick up a new period.
    stopTimer();
    if (!on)
        return;
    // Mode 1 ticks ten times as often: the default 150 ms becomes 15. The lower limit of 1 covers
    // intervals under 10, which divide to 0.
    const std::int32_t every = modeValue->getValue() == 1 ? interval / 10 : interval;
    timer = WinPlatformTimer::create(this, static_cast<std::uint32_t>(std::max(every, 1)));
}

void UScrollDisplay::setMode(std::int32_t mode)
{
    if (modeValue->getValue() == mode)
        return;
    modeValue->setValue(mode);
    if (timer)
        setScrolling(true);
}

void UScrollDisplay::setInterval(std::int32_t milliseconds)
{
    interval = milliseconds;
    if (scrolling)
    {
        setScrolling(false);
        setScrolling(true);
    }
}

void UScrollDisplay::layoutCopies()
{
    const std::int32_t w = definition->measureDisplay(firstCopy);
    const std::int32_t h = getHeight();
    firstCopy->setFrame(Rect(0, 0, w, h), true);
    // The second copy starts after the text and the gap, but not before the display's right edge,
    // so a short text is never seen twice. In a display 200 wide with gap 10, a text of 50 puts it
    // at 200, a text of 300 at 310.
    const std::int32_t x = std::max(w + gap, getWidth());
    secondCopy->setFrame(Rect(x, 0, x + w, h), true);
    // The content reaches a display's width past the second copy, so that
    // the scroll view lets the position run up to the copy's end.
    content->setFrame(Rect(0, 0, x + w + getWidth(), h), true);
    // Matches the content's width less the display's: for a text of 50 at 200, the content is 450
    // wide and the position ends at 250.
    position->setMax(x + w);
    scrollView->updateScrollRanges();
}

void UScrollDisplay::setBrush(const UBrush& brush)
{
    scrollView->setClientBackground(brush);
    for (UView* copy : {firstCopy, secondCopy})
        if (copy->isTypeOf("UTextDisplay", true))
            static_cast<UTextDisplay*>(copy)->setBrush(brush);
}

void UScrollDisplay::setFont(const UFont& font)
{
    for (UView* copy : {firstCopy, secondCopy})
        if (copy->isTypeOf("UTextDisplay", true))
            static_cast<UTextDisplay*>(copy)->setFont(font);
    // Another font changes the text's width, and with it the wrap distance.
    layoutCopies();
}

void UScrollDisplay::startSinglePass()
{
    // With a text of 300, gap 10 and a display of 200, the pass starts at 110 and shows 110 to
    // 310: the text's end and the gap after it. A text that fits starts at 0.
    setPosition(std::max(gap + firstCopy->getFrame().width() - getWidth(), 0), false);
}

void UScrollDisplay::tick()
{
    std::int64_t next = static_cast<std::int64_t>(position->getValue()) + step;
    const bool singlePass = modeValue->getValue() == 1;
    if (singlePass)
        next += 2 * step;
    // At the second copy's left edge the view looks just as it does at 0, so the jump back is
    // unseen. With that edge at 310 and step 1, position 309 is followed by 0.
    if (next < secondCopy->getFrame().left)
    {
        setPosition(static_cast<std::int32_t>(next), false);
        return;
    }
    setPosition(0, false);
    if (singlePass)
    {
        scrolling = false;
        stopTimer();
    }
}

void UScrollDisplay::onTimer(WinPlatformTimer*)
{
    FMessage message("Timer");
    receiveMessage(&message);
}

std::int32_t UScrollDisplay::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Timer"))
    {
        tick();
        return 1;
    }
    return UControl::receiveMessage(message);
}

void UScrollDisplay::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed == value && message == UValue::kChanged)
    {
        // A new text may have another width, so the copies are laid out again before the position
        // returns to 0. Scrolling starts even if it was paused.
        layoutCopies();
        setPosition(0, false);
        setScrolling(true);
    }
    else if (changed && changed == modeValue && message == UValue::kChanged)
    {
        // Switching to mode 1 begins a fresh pass, and the timer is made anew in either mode
        // because its period depends on the mode.
        if (modeValue->getValue() == 1)
            startSinglePass();
        setScrolling(true);
    }
    UControl::updateFrom(changed, message);
}

bool UScrollDisplay::redrawRect(Rect& local)
{
    if (!isVisible())
        return true;
    // A deferred update passes the rectangle on; otherwise the whole display and its window are
    // marked, whatever part was asked for.
    if (isUpdateDeferred())
        return UControl::invalidRect(local);
    invalidate();
    if (URootView* window = getRootView())
        window->invalidateAll();
    return true;
}

bool UScrollDisplay::onMouseDown(Point& local)
{
    ViewDesktop& desktop = ViewDesktop::get();
    const Point start = local;
    Point where = local;
    bool dragging = false;
    // A press that stays put is a click.
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        getMousePosition(where);
        if (std::abs(where.x - start.x) > kDragDistance || std::abs(where.y - start.y) > kDragDistance)
        {
            dragging = true;
            break;
        }
    }
    if (!dragging)
    {
        setScrolling(!scrolling);
        return true;
    }
    const bool wasScrolling = scrolling;
    // Ticks would move the position under the drag, so the timer rests until the state saved above
    // is restored.
    setScrolling(false);
    const std::int64_t startPosition = position->getValue();
    position->beginEdit();
    for (;;)
    {
        // Kept at 1 or more, since it divides below.
        const std::int64_t d = std::max(secondCopy->getFrame().left, 1);
        std::int64_t p = startPosition + (start.x - where.x);
        // The % operator keeps the sign of a negative number, so whole wrap distances are added
        // first. With d = 310, dragging 50 to the right from 20 gives -30, then 309970, and 280
        // after the remainder.
        if (p < 0)
            p += 1000 * d;
        p %= d;
        setPosition(static_cast<std::int32_t>(p), true);
        // Tested after the position is set, so the movement that began the drag counts even if the
        // button is already up.
        if (getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
        getMousePosition(where);
    }
    position->endEdit(true);
    setScrolling(wasScrolling);
    return true;
}
