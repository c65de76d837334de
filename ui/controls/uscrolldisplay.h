#pragma once

// UScrollDisplay: a ticker. It shows its value's text scrolling sideways in
// an endless loop: two copies of the text lie one after the other (at least
// the display's width apart, and gap pixels after the first copy's end) in
// a scroll view, whose position advances by step pixels on every tick of a
// timer; when the second copy reaches the first one's place the position
// wraps to 0, so the text runs without a seam. A click pauses or resumes it,
// a drag moves the text by hand (wrapping). In mode 1 (the mode value) it
// makes one quick pass: three steps a tick at a tenth of the interval,
// starting with the text's end at the right edge, and stops when it wraps.
//
// A definition makes and measures the copies: UScrollDisplayDef text
// displays, UBitmapScrollDisplayDef bitmap text displays in a bitmap font.
// Templates make it from "scrolldisplay" ("step", "distance", "rate",
// "modeval", "bitmapfont").
//
// Threads: main thread only; the timer is a system timer of the main thread.

#include "base/winplatformtimer.h"
#include "ui/controls/ucontrol.h"

class UBitmapFont;
class UBrush;
class UFont;
class UIntValue;
class UScrollView;

class UScrollDisplayDef : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UScrollDisplayDef, CmObject)

    CmObject* clone() const override { return new UScrollDisplayDef(*this); }
    // A transparent text display on the value, with one reference.
    [[nodiscard]] virtual UView* createDisplay(const Rect& frame, UValue* value);
    // The width of the display's text; 0 for a view it did not make.
    virtual std::int32_t measureDisplay(UView* view);
};

class UBitmapScrollDisplayDef : public UScrollDisplayDef
{
public:
    DECLARE_CLASS_NAMES(UBitmapScrollDisplayDef, UScrollDisplayDef)

    // Holds the font.
    explicit UBitmapScrollDisplayDef(UBitmapFont* font);
    UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other);
    ~UBitmapScrollDisplayDef() override;
    CmObject* clone() const override { return new UBitmapScrollDisplayDef(*this); }

    [[nodiscard]] UView* createDisplay(const Rect& frame, UValue* value) override;
    std::int32_t measureDisplay(UView* view) override;

private:
    UBitmapFont* font = nullptr;
};

class UScrollDisplay : public UControl, public ITimerCallback
{
public:
    DECLARE_CLASS_NAMES(UScrollDisplay, UControl)

    static constexpr std::int32_t kDefaultGap = 10;
    static constexpr std::int32_t kDefaultStep = 1;
    static constexpr std::int32_t kDefaultInterval = 150;

    // value may be null (a text value is made); the definition's reference
    // passes to the display (null: a plain one); modeValue may be null (a
    // value 0..1 at 0 is made).
    UScrollDisplay(const Rect& frame, UValue* value, std::uint64_t scrollStyle, UScrollDisplayDef* definition,
                   UValue* modeValue, const char16_t* title);
    UScrollDisplay(const UScrollDisplay&) = delete;
    UScrollDisplay& operator=(const UScrollDisplay&) = delete;
    ~UScrollDisplay() override;
    CmObject* clone() const override { return nullptr; }

    void setScrolling(bool on);
    bool isScrolling() const { return scrolling; }
    void setMode(std::int32_t mode);
    void setInterval(std::int32_t milliseconds);
    void setStep(std::int32_t pixels) { step = pixels; }
    void setGap(std::int32_t pixels) { gap = pixels; }
    void layoutCopies();
    void setBrush(const UBrush& brush);
    void setFont(const UFont& font);

    std::int32_t getPosition() const;
    UView* getFirstCopy() const { return firstCopy; }
    UView* getSecondCopy() const { return secondCopy; }
    UValue* getModeValue() const { return modeValue; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Timer": one tick.
    std::int32_t receiveMessage(FMessage* message) override;
    bool redrawRect(Rect& local) override;
    bool onMouseDown(Point& local) override;
    bool isEditable() override { return false; }
    void onTimer(WinPlatformTimer* timer) override;

private:
    void tick();
    void setPosition(std::int32_t position, bool edited);
    // The single pass's start: the first copy's end at the right edge.
    void startSinglePass();
    void stopTimer();

    std::int32_t gap = kDefaultGap;
    std::int32_t step = kDefaultStep;
    std::int32_t interval = kDefaultInterval;
    bool scrolling = false;
    UValue* modeValue = nullptr;
    UScrollView* scrollView = nullptr;
    UIntValue* position = nullptr;
    UView* content = nullptr;
    UView* firstCopy = nullptr;
    UView* secondCopy = nullptr;
    WinPlatformTimer* timer = nullptr;
    UScrollDisplayDef* definition = nullptr;
};
