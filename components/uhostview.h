#pragma once

// UHostView: a framework view that code outside the framework (the client)
// fills through interfaces only (ihostview.h). The view asks the client to
// draw (through a HostDrawContext on a port of the view), passes presses,
// keys, the wheel, focus and size changes on, and offers the client
// invalidation, coordinates, the mouse state and the view's scheme. The
// client's optional interfaces are those of embedded plug-in views
// (IEmbeddedView, IEmbeddedViewOld, IEmbeddedViewOld2), asked anew at each
// use. Made by its class ID, which is also IHostView's ID.
//
// Threads: main thread only.

#include "components/ihostview.h"
#include "ui/values/uview.h"

class UHostView : public UView, public IHostView, public IHostViewCoordinates, public IHostViewScheme
{
public:
    DECLARE_CLASS_NAMES(UHostView, UView)

    UHostView();
    UHostView(const UHostView& other);
    ~UHostView() override;
    UHostView& operator=(const UHostView&) = delete;
    CmObject* clone() const override { return new UHostView(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UView::addRef(); }
    std::uint32_t release() override { return UView::release(); }
    std::int32_t receiveMessage(FMessage* message) override;

    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onKeyDown(UKeyCode& key) override;
    bool onKeyUp(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    void notifyHook(std::uint32_t ticks) override;
    bool sizeChanged(const Rect& oldBounds) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;

    // IHostView
    std::int32_t setClient(FUnknown* client) override;
    std::int32_t invalidRect(const Rect* rect) override;
    std::int32_t redrawRect(const Rect* rect) override;
    std::int32_t getMouseButtons(std::int32_t* buttons) override;
    std::int32_t getMousePosition(std::int32_t* x, std::int32_t* y) override;
    std::int32_t getScheme(IHostViewScheme** scheme) override;
    using UView::getScheme;
    using UView::invalidRect;
    using UView::redrawRect;
    using UView::getMousePosition;

    // IHostViewCoordinates
    std::int32_t localToWindow(Point* point) override;
    std::int32_t localToScreen(Point* point) override;
    using UView::localToWindow;
    using UView::localToScreen;

    // IHostViewScheme
    std::int32_t getColor(const char* name, std::int32_t* rgb) override;
    std::int32_t getMetric(const char* name, std::int32_t* value) override;
    std::int32_t getFont(const char* name, FUnknown** font) override;

    FUnknown* getClient() const { return client; }

private:
    template <class Interface> Interface* clientAs() const;
    void takeClientSize(Rect size);

    // Counted.
    FUnknown* client = nullptr;
};
