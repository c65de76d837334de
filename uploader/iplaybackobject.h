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

    static constexpr FUID iid{0x88AB30A8, 0x31784413, 0x8EA2586B, 0xF7AA320B};
};

class IPlaybackSource : public FUnknown
{
public:
    static constexpr FUID iid{0x7A6F999F, 0xBDBC4BCC, 0xAC403DAB, 0xACE8A171};
};
