/*
 * Implements the shared time arithmetic, interface queries and object references of queued events.
 * The compound time operations call the virtual setters one after another, so an overriding setter
 * can see a half-finished change.
 */
#include "uploader/pevent.h"

#include "base/sharedref.h"
#include "platform/win32/wintypes.h"

MetaClass PEvent::metaClassRecord("PEvent", createObject<PEvent>, nullptr, &CmIDLink::metaClassRecord);

PEvent::PEvent(const PEvent& other)
    : CmIDLink(other), IPlaybackObject(), source(other.source), attached(other.attached),
      startTime(other.startTime), length(other.length), offset(other.offset), flags(other.flags)
{
    if (attached)
        attached->addRef();
}

PEvent::~PEvent()
{
    if (attached)
        attached->release();
}

std::int32_t PEvent::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlaybackObject::iid)
    {
        // The caller owns this reference. The cast selects the IPlaybackObject base, whose address
        // differs from that of the CmIDLink base.
        addRef();
        *obj = static_cast<IPlaybackObject*>(this);
        return S_OK;
    }
    return CmIDLink::queryInterface(iid, obj);
}

void PEvent::setEndTime(double seconds)
{
    // With a start of 2.0, an end of 3.5 gives length 1.5 and an end of 1.0 gives 0.
    const double newLength = seconds - getStartTime();
    setLength(newLength < 0.0 ? 0.0 : newLength);
}

void PEvent::trimStart(double delta)
{
    // Start 2.0, length 1.0, offset 0 trimmed by 0.25 become 2.25, 0.75 and 0.25.
    setStartTime(getStartTime() + delta);
    setLength(getLength() - delta);
    setOffset(getOffset() + delta);
}

void PEvent::trimEnd(double delta)
{
    const double newLength = getLength() - delta;
    setLength(newLength < 0.0 ? 0.0 : newLength);
}

FUnknown* PEvent::getSource()
{
    if (!source)
        return nullptr;
    // The source outlives its events; the query's reference is given back.
    QueryPtr<IPlaybackSource> playbackSource(static_cast<FObject*>(source));
    return playbackSource.get();
}

IPlaybackObject* PEvent::getNext(FUnknown* listElement)
{
    QueryPtr<FObject> object(listElement);
    if (!object || !object->isTypeOf("PEvent", true))
        return nullptr;
    auto* next = dynamic_cast<PEvent*>(getNext());
    return next ? static_cast<IPlaybackObject*>(next) : nullptr;
}

void PEvent::setAttachedObject(CmObject* object)
{
    if (object == attached)
        return;
    // Referenced before the old object is released, since that release could otherwise destroy the
    // new one too.
    if (object)
        object->addRef();
    if (attached)
        attached->release();
    attached = object;
}
