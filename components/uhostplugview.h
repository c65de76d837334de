#pragma once

// UHostPlugView: a framework view offered as an embedded view
// (IEmbeddedView), so that whoever holds the interface (a plug-in that
// asked the wizard service for a template view) can put the framework view
// into any native parent window. Attaching makes a child window inside the
// given parent, holding the view on all four sides; detaching closes it
// (HostedViewWindow). The view keeps its own size: it is never resizable
// through the interface, but may ask its frame for a new size
// (requestResize). Every platform type is accepted; the parent is taken as
// a native window handle.
//
// createPlugViewControl (plugviewcontrol.h) unwraps it again, so a
// framework view that went out as an embedded view comes back as itself.
//
// Ownership: one reference to the hosted view, taken over from the
// creator, and a counted host frame. Cloning is refused: the child window
// belongs to one object.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "components/hostedviewwindow.h"
#include "ui/shell/iembeddedview.h"

class UView;

class UHostPlugView : public CmObject, public IEmbeddedView
{
public:
    DECLARE_CLASS_NAMES(UHostPlugView, CmObject)

    // Takes over the caller's reference to the view.
    explicit UHostPlugView(UView* view);
    ~UHostPlugView() override;
    UHostPlugView(const UHostPlugView&) = delete;
    UHostPlugView& operator=(const UHostPlugView&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Asks the host frame for a new size; 1 without a frame.
    virtual std::int32_t requestResize(Rect& newSize);

    std::int32_t supportsPlatformType(const char*) override { return 0; }
    std::int32_t attachToParent(HWND parent, const char*) override { return hosted.attach(parent); }
    std::int32_t detachFromParent() override { return hosted.detach(); }
    std::int32_t onMouseWheel(float) override { return 0; }
    std::int32_t onKeyDown(char16_t character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        return hosted.keyDown(character, keyCode, modifiers);
    }
    std::int32_t onKeyUp(char16_t character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        return hosted.keyUp(character, keyCode, modifiers);
    }
    std::int32_t getViewSize(Rect* size) override { return hosted.getSize(size); }
    std::int32_t setViewSize(Rect* newSize) override { return hosted.setSize(newSize); }
    std::int32_t setFocused(bool focused) override { return hosted.setFocused(focused); }
    std::int32_t setHostFrame(IEmbeddedViewFrame* newFrame) override;
    // 1: never resizable.
    std::int32_t isResizable() override { return 1; }
    // Leaves the rectangle as it is; answers as isResizable.
    std::int32_t constrainViewSize(Rect*) override { return isResizable(); }

    HostedViewWindow& getHosted() { return hosted; }

private:
    HostedViewWindow hosted;
    IEmbeddedViewFrame* frame = nullptr;
};
