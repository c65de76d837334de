#pragma once

// USprite: a small picture moved over views without repainting them, such
// as drag feedback. Before it draws, the sprite saves the screen under its
// rectangle into a background bitmap; hiding or moving puts that back. Its
// owner draws the picture through the draw callback, clipped to the part
// of the sprite that is visible.
//
// With kSmoothMoves the sprite keeps a second background: a move to an
// overlapping place puts back and saves only the bands that change, so the
// screen never shows the place without the sprite between two positions.
//
// The rectangle is in the coordinates of the draw port the sprite is shown
// on; the hotspot is where the pointer sits in it, so that moveTo takes the
// pointer's position.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/rect.h"

#include <cstdint>

class UBitmap;
class UDrawPort;
class UView;

class USprite : public CmObject
{
public:
    DECLARE_CLASS_NAMES(USprite, CmObject)

    static constexpr std::int32_t kSmoothMoves = 0x1;

    // Draws the sprite's picture on the port; the answer is not read.
    using DrawCallback = std::int32_t (*)(UDrawPort& port, USprite& sprite);

    // pointer: where the pointer is, in the rectangle's coordinates; the
    // owner is not counted. The view is where the sprite shows (not kept).
    USprite(UView* view, const Rect& rect, std::int32_t flags, DrawCallback draw, const Point& pointer,
            CmObject* owner);
    // The copy has backgrounds of its own and is hidden.
    USprite(const USprite& other);
    USprite& operator=(const USprite&) = delete;
    ~USprite() override;
    CmObject* clone() const override { return new USprite(*this); }
    void updateFrom(CmObject*, std::int32_t) override {}

    const Rect& getRect() const { return rect; }
    const Point& getPosition() const { return position; }
    bool isShown() const { return shown; }
    CmObject* getOwner() const { return owner; }
    void setLimits(const Rect& limits) { this->limits = limits; }
    const Rect& getLimits() const { return limits; }
    void setCallback(DrawCallback callback) { draw = callback; }
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    // A new size makes new (empty) backgrounds; hide the sprite first.
    void setSize(const Point& size);
    // The pointer's new place: the rectangle follows it.
    void setPosition(const Point& point);

    // Moves the sprite with the pointer, showing it again at the new place
    // when it was shown.
    virtual void moveTo(UDrawPort& port, const Point& point);
    // Saves what lies under the part of the rectangle inside clip (and the
    // port's clip), then draws the picture there.
    virtual void show(UDrawPort& port, const Rect& clip);
    // Puts back what show saved.
    virtual void hide(UDrawPort& port);

private:
    void makeBackgrounds();
    void deleteBackgrounds();
    // Copies the screen under r (port coordinates) into the bitmap at r
    // relative to the given origin.
    void save(UDrawPort& port, UBitmap& into, const Rect& r, const Point& origin);
    // Draws r (port coordinates) of the bitmap back, relative to origin.
    void restore(UDrawPort& port, UBitmap& from, const Rect& r, const Point& origin);
    void drawPicture(UDrawPort& port, const Rect& clip);
    [[nodiscard]] bool smoothMove(UDrawPort& port, const Point& point);

    DrawCallback draw = nullptr;
    Rect rect;
    Rect limits{-1000000, -1000000, 1000000, 1000000};
    Point hotspot;
    Point position;
    bool shown = false;
    // The part of the rectangle whose screen the background holds.
    Rect saved;
    UBitmap* background = nullptr;
    UBitmap* secondBackground = nullptr;
    CmObject* owner = nullptr;
    std::int32_t flags = 0;
};
