#pragma once

// Overlays: transient marks drawn over a view (rubber bands, insertion
// marks, labels of drag feedback and editing tools). UOverlayWindow is a
// window of type 6 that lies exactly over its owner view and follows it as
// the view moves, is resized or scrolled; its owner draws into it
// (drawOverlay). UOverlayPainter collects the area that needs repainting and
// repaints it in one of four modes: into the overlay, by invalidating, by
// redrawing at once, or by inverting. UOverlayDrawing records a drawing and
// the object it shows.
//
// Threads: main thread only; the size check is also posted and then runs
// at the next idle turn.

#include "base/urect.h"
#include "ui/shell/uwindow.h"

#include <cstdint>

class UDrawPort;

class UOverlayWindow : public UWindow
{
public:
    DECLARE_CLASS_NAMES(UOverlayWindow, UWindow)

    static constexpr const char* kSizeCheckMessage = "TransparentWindow needs size check";

    // Over the view (its rect), following it.
    UOverlayWindow(UView* owner, std::uint32_t styleFlags);
    // At the frame, without an owner.
    UOverlayWindow(const Rect& frame, std::uint32_t styleFlags, bool followsView);
    ~UOverlayWindow() override;
    UOverlayWindow(const UOverlayWindow&) = delete;
    UOverlayWindow& operator=(const UOverlayWindow&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t getWindowType() override { return kOverlay; }
    // A native window inside the owner's window, then as any window.
    bool show() override;
    std::int32_t receiveMessage(FMessage* message) override;
    // The owner view moved or changed size (message 11).
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawBackground(Rect& update) override;

    // Takes the owner view's visible rect, in window coordinates.
    virtual void sizeCheck(bool flag);
    // The owner's drawing; nothing here.
    virtual void drawOverlay(UDrawPort& port, const Rect& rect);
    virtual bool activateOverlay();

    UView* getOwnerView() const { return ownerView; }
    bool followsOwner() const { return followsView; }

private:
    void observe(bool on);

    // Not counted: the overlay lives inside its owner's time.
    UView* ownerView = nullptr;
    UView* observedScrollView = nullptr;
    bool followsView = false;
    bool observing = false;
};

class UOverlayPainter
{
public:
    enum Mode : std::int32_t
    {
        kOverlay = 0,
        kInvalidate = 1,
        kRedraw = 2,
        kInvert = 3
    };

    explicit UOverlayPainter(Mode mode = kInvalidate, UOverlayWindow* overlay = nullptr)
        : mode(mode), overlay(overlay)
    {
    }

    // A new port on the view (the caller's); null without a view.
    static UDrawPort* createPort(UView* view);
    void addDirtyRect(UDrawPort& port, const Rect& rect);
    // Repaints what is dirty, once, and forgets it.
    void flush(UView* view, bool flag);
    void repaint(const Rect& rect, UView* view, bool flag);
    void drawFrame(UDrawPort& port, const Rect& rect);
    void drawBox(UDrawPort& port, const Rect& rect);
    void drawLabel(UDrawPort& port, UView* view, const char16_t* text, const Point& point);

    Mode getMode() const { return mode; }
    const URect& getDirtyRect() const { return dirtyRect; }

private:
    Mode mode;
    // Not counted.
    UOverlayWindow* overlay;
    URect dirtyRect;
};

class UOverlayDrawing : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UOverlayDrawing, CmObject)

    UOverlayDrawing() = default;
    UOverlayDrawing(const UOverlayDrawing& other);
    ~UOverlayDrawing() override;
    UOverlayDrawing& operator=(const UOverlayDrawing&) = delete;
    CmObject* clone() const override { return new UOverlayDrawing(*this); }

    // The content dies (message 2): it is forgotten.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Counted and observed; the previous one is let go (a window whose last
    // reference this was is cancelled).
    void setContent(CmObject* object);
    CmObject* getContent() const { return content; }
    void setVisible(bool on) { visible = on; }
    bool isVisible() const { return visible; }
    URect rect;

private:
    void observe(CmObject* object, bool on);

    bool visible = true;
    CmObject* content = nullptr;
};
