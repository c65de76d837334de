/*
 * Hosts a framework view for plug-ins of the older generation, with key characters widened from
 * one byte and a counted frame of the older type.
 */
#include "components/uhostplugviewobsolete.h"

#include "ui/values/uview.h"

UHostPlugViewObsolete::UHostPlugViewObsolete(UView* view) : hosted(view) {}

UHostPlugViewObsolete::~UHostPlugViewObsolete()
{
    if (frame)
        frame->release();
}

std::int32_t UHostPlugViewObsolete::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IEmbeddedViewOld::iid || iid == IEmbeddedViewOld2::iid)
    {
        addRef();
        *obj = static_cast<IEmbeddedViewOld2*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t UHostPlugViewObsolete::setHostFrame(IEmbeddedViewFrameOld* newFrame)
{
    // Counting first keeps the frame alive when it is the one already held.
    if (newFrame)
        newFrame->addRef();
    if (frame)
        frame->release();
    frame = newFrame;
    return 0;
}
