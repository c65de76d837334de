#pragma once

// IPlaybackObject: the timing of a queued event as components outside the
// object model see it (start, length, end and offset in seconds, and the
// event that follows it in its queue).
//
// IPlaybackSource marks the objects that produce events for playback: an
// event hands out its source only when the source offers it.

#include "base/funknown.h"

class IPlaybackObject : public FUnknown
{
public:
    // The producer's IPlaybackSource, without a reference for the caller;
    // null when there is none or it does not offer the interface.
    virtual FUnknown* getSource() = 0;
    // The event after this one in its queue, when listElement is an event;
    // null otherwise.
    virtual IPlaybackObject* getNext(FUnknown* listElement) = 0;
    virtual double getStartTime() = 0;
    virtual double getLength() = 0;
    virtual double getEndTime() = 0;
    virtual double getOffset() = 0;
    // Reserved for other kinds of playback objects; events answer false.
    virtual bool isPlaybackOf(FUnknown* object) = 0;

    static constexpr FUID iid{0x5E0C7A14, 0x9B2D4F61, 0xA3C87E05, 0x1D64B2F9};
};

class IPlaybackSource : public FUnknown
{
public:
    static constexpr FUID iid{0x3F91D6A2, 0x47E84C0B, 0x8D15B9E3, 0x62A07C4E};
};
