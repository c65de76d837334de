#pragma once

// UBitmapScrollBar: a scroll bar drawn from a skin's bitmap collection: two
// arrows (each bitmap holds the normal and the pressed picture one after the
// other along the bar), a track and a proportional thumb with end caps. The
// thumb is as long as the visible part is of the whole (a UScrollValue's
// visible size), never shorter than its caps plus a minimum middle; a bar too
// short for its thumb only works through its arrows, and one too short for
// its arrows shows each arrow over half of it.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"
#include "ui/graphics/bitmapdrawmode.h"

class UBitmap;
class UBitmapCollection;
class UDrawPort;

class UBitmapScrollBar : public UControl
{
public:
    DECLARE_CLASS_NAMES(UBitmapScrollBar, UControl)

    static constexpr std::uint32_t kVertical = 0x1;
    // The track gets its start and end cap bitmaps.
    static constexpr std::uint32_t kTrackCaps = 0x2;
    // The track is drawn in one piece under the thumb.
    static constexpr std::uint32_t kWholeTrack = 0x4;
    // The arrows take no length.
    static constexpr std::uint32_t kNoArrows = 0x8;

    // The collection's bitmaps by index, vertical bar / horizontal bar.
    enum BitmapIndex : std::int32_t
    {
        kFirstArrow = 0,
        kSecondArrow = 1,
        kTrack = 2,
        kThumbMiddle = 3,
        kThumbStart = 4,
        kThumbEnd = 5,
        kHorizontalOffset = 6,
        kVerticalTrackStart = 12,
        kVerticalTrackEnd = 13,
        kHorizontalTrackStart = 14,
        kHorizontalTrackEnd = 15,
    };

    enum class Part : std::int32_t
    {
        None,
        FirstArrow,
        SecondArrow,
        PageBack,
        PageForward,
        Thumb,
    };

    // Holds the collection. Without a value the bar makes its own
    // UScrollValue. stretch (1) stretches the track and thumb middle
    // bitmaps, 0 tiles them. The frame is made as thick as the bitmaps.
    UBitmapScrollBar(const Rect& frame, UBitmapCollection* bitmaps, std::uint32_t style, UValue* value,
                     std::int32_t stretch, std::int32_t minThumbMiddle, BitmapDrawMode drawMode);
    UBitmapScrollBar(const UBitmapScrollBar& other);
    ~UBitmapScrollBar() override;
    CmObject* clone() const override { return new UBitmapScrollBar(*this); }

    [[nodiscard]] std::int32_t getRange() const;
    // Sizes the thumb from the value and answers where it lies; the whole
    // view when the thumb does not fit.
    Rect computeThumbRect();
    [[nodiscard]] bool hasNoThumb() const { return noThumb; }
    [[nodiscard]] std::int32_t getLineStep() const { return lineStep; }
    [[nodiscard]] std::int32_t getPageStep() const { return pageStep; }
    // The part a gesture holds; drawn pressed.
    void setPressedPart(Part part) { pressedPart = part; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    std::int32_t receiveMessage(FMessage* message) override;
    // Runs the gesture until the buttons are released: an arrow steps by a
    // line, the track beside the thumb by a page (repeating after 500 ms,
    // then every 20 ms; paging turns into dragging once the thumb reaches
    // the pointer), the thumb follows the pointer. The window hears
    // "VerticalScroll" or "HorizontalScroll" first and "ScrollDone" last.
    bool onMouseDown(Point& local) override;
    // The clock of the repeats in milliseconds: GetTickCount, unless a
    // test sets its own (null puts GetTickCount back).
    using TickSource = std::uint32_t (*)();
    static void setTickSource(TickSource source);
    bool drawContent(Rect& update) override;
    bool sizeChanged(const Rect& oldBounds) override;
    void resetBounds() override;

private:
    // The part of the bar at a point along it.
    [[nodiscard]] Part partAt(std::int32_t along, const Rect& thumb) const;
    void tellWindow(const char* name);
    [[nodiscard]] UBitmap* bitmap(std::int32_t index) const;
    [[nodiscard]] std::int32_t barLength() const { return vertical ? getHeight() : getWidth(); }
    // A rectangle from start to end along the bar, across its thickness.
    [[nodiscard]] Rect along(std::int32_t start, std::int32_t end) const;
    // Which of the track's own ends a stretch of it reaches (they get the
    // track caps).
    enum TrackEnds : std::uint32_t
    {
        kTrackStartEnd = 0x1,
        kTrackFinalEnd = 0x2,
        kTrackBothEnds = 0x3,
    };
    void drawTrack(UDrawPort& port, std::int32_t start, std::int32_t end, TrackEnds ends);
    void drawThumb(UDrawPort& port, const Rect& thumb);
    void drawArrow(UDrawPort& port, std::int32_t index, const Rect& target, bool pressed);
    void drawFill(UDrawPort& port, UBitmap* fill, const Rect& target);

    bool tiled = false;
    bool noThumb = false;
    bool halfArrows = false;
    bool vertical = false;
    std::int32_t track = 1;
    std::int32_t minThumbMiddle = 0;
    BitmapDrawMode drawMode = kBitmapNormal;
    Part pressedPart = Part::None;
    UBitmapCollection* bitmaps = nullptr;
    std::int32_t lineStep = 1;
    std::int32_t pageStep = 5;
    std::int32_t thumbLength = 0;
    std::int16_t arrowSize = 0;
    std::int16_t barThickness = 0;
};
