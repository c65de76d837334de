#pragma once

// UHostPlugViewObsolete: a framework view offered under the older
// embedded-view interfaces (IEmbeddedViewOld and IEmbeddedViewOld2, one
// interface pointer for both), for plug-ins of that generation that ask
// the wizard service for a template view. Attaching makes a child window
// inside the given parent, holding the view on all four sides; detaching
// closes it (HostedViewWindow). Idle calls and wheel turns do nothing.
//
// createPlugViewControlObsolete (plugviewcontrol.h) unwraps it again.
//
// Ownership: one reference to the hosted view, taken over from the
// creator, and a counted host frame. Cloning is refused.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "components/hostedviewwindow.h"
#include "components/iembeddedviewold.h"

class UView;

class UHostPlugViewObsolete : public IEmbeddedViewOld2, public CmObject
{
public:
    DECLARE_CLASS_NAMES(UHostPlugViewObsolete, CmObject)

    // Takes over the caller's reference to the view.
    explicit UHostPlugViewObsolete(UView* view);
    ~UHostPlugViewObsolete() override;
    UHostPlugViewObsolete(const UHostPlugViewObsolete&) = delete;
    UHostPlugViewObsolete& operator=(const UHostPlugViewObsolete&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t attachToParent(HWND parent) override { return hosted.attach(parent); }
    std::int32_t detachFromParent() override { return hosted.detach(); }
    std::int32_t onIdle() override { return 0; }
    std::int32_t onMouseWheel(float) override { return 0; }
    std::int32_t onKeyDown(char character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        return hosted.keyDown(static_cast<unsigned char>(character), keyCode, modifiers);
    }
    std::int32_t setViewSize(Rect* newSize) override { return hosted.setSize(newSize); }
    std::int32_t setFocused(bool focused) override { return hosted.setFocused(focused); }
    std::int32_t getViewSize(Rect* size) override { return hosted.getSize(size); }
    std::int32_t setHostFrame(IEmbeddedViewFrameOld* newFrame) override;
    std::int32_t onKeyUp(char character, std::int16_t keyCode, std::int16_t modifiers) override
    {
        return hosted.keyUp(static_cast<unsigned char>(character), keyCode, modifiers);
    }

    HostedViewWindow& getHosted() { return hosted; }

private:
    HostedViewWindow hosted;
    IEmbeddedViewFrameOld* frame = nullptr;
};
