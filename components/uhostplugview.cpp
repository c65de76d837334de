/*
 * Offers a framework view to a plug-in as an embedded view, wrapped for the interface generation
 * asked for, and keeps the counted host frame through which a resize request travels back to the
 * host.
 */
#include "components/uhostplugview.h"

#include "components/uhostplugviewobsolete.h"
#include "ui/description/hostplugviewmaker.h"
#include "ui/values/uview.h"

namespace
{
// The wizard service hands template views to plug-ins wrapped, for each
// generation in its own interfaces.
FUnknown* wrapTemplateView(UView* view, bool older)
{
    if (older)
        return static_cast<IEmbeddedViewOld2*>(new UHostPlugViewObsolete(view));
    return static_cast<IEmbeddedView*>(new UHostPlugView(view));
}

[[maybe_unused]] const bool makerInstalled = []
{
    setHostPlugViewMaker(wrapTemplateView);
    return true;
}();
} // namespace

UHostPlugView::UHostPlugView(UView* view) : hosted(view) {}

UHostPlugView::~UHostPlugView()
{
    if (frame)
        frame->release();
}

std::int32_t UHostPlugView::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IEmbeddedView::iid)
    {
        addRef();
        *obj = static_cast<IEmbeddedView*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t UHostPlugView::requestResize(Rect& newSize)
{
    // Without a frame there is nobody to ask, so the request fails and newSize stays as it was.
    if (!frame)
        return 1;
    return frame->requestViewResize(this, &newSize);
}

std::int32_t UHostPlugView::setHostFrame(IEmbeddedViewFrame* newFrame)
{
    // The new frame is counted before the old one is released, so setting the same frame again
    // cannot drop its last reference in between.
    if (newFrame)
        newFrame->addRef();
    if (frame)
        frame->release();
    frame = newFrame;
    return 0;
}
