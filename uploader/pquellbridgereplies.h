#pragma once

// PQuellbridgeReplies: pairs what the Quellbridge answers with the message
// the loader waits on. One thread at a time waits (the loader thread during
// an upload, the main thread for a check); the MIDI input thread reports
// what arrived.
//
// The device's acknowledgement names no message, so an acknowledgement can
// only be matched by when it arrives. A waiter says what it expects before
// it sends (expect), so an answer that comes at once is not missed; what
// arrived before that is dropped, so an acknowledgement whose wait gave up
// never satisfies a later wait. Within a wait the first acknowledgement
// counts; every other one (a second in the same wait, one while nobody
// waits for an acknowledgement) is a stray. A stray shows that the pairing
// of the image's messages with their acknowledgements cannot be trusted: a
// duplicated, late or foreign acknowledgement that arrived in the next
// message's wait would have been taken for that message's, and pushes the
// true one out past the end. The upload therefore counts the strays of each
// image (beginImage, strays) and fails an image that had any.
//
// Limits: a foreign acknowledgement and a lost one in the same image cancel
// out and are not seen; a stray that arrives only after the image's last
// wait and the pause that follows it is not counted for that image.
//
// Threads: any; the state is guarded by its lock, and the waiter sleeps on a
// semaphore that every arrival and cancel rings.

#include "base/flock.h"
#include "base/fsemaphore.h"
#include "uploader/pquellbridgeprotocol.h"

#include <cstdint>

class PQuellbridgeReplies
{
public:
    enum class Expected
    {
        Nothing,
        Acknowledgement,
        VersionReply,
    };

    PQuellbridgeReplies() = default;
    PQuellbridgeReplies(const PQuellbridgeReplies&) = delete;
    PQuellbridgeReplies& operator=(const PQuellbridgeReplies&) = delete;

    // Before sending the message to wait on: forgets what arrived so far.
    void expect(Expected kind);
    // Waits up to the time for what was expected; true when it arrived (then
    // nothing is expected any more). False on time-out or after cancel.
    [[nodiscard]] bool wait(std::int32_t milliseconds);
    // The versions of the reply the last successful wait for one took.
    QuellbridgeProtocol::DeviceVersions lastVersions();

    // Input thread. A reply is taken (true) only while one is expected; its
    // versions are stored before the waiter is woken.
    void acknowledgementArrived();
    [[nodiscard]] bool versionReplyArrived(const QuellbridgeProtocol::DeviceVersions& versions);

    // Starts counting strays anew.
    void beginImage();
    std::int32_t strays();

    // Wakes the waiter and makes every wait fail from now on (the loader is
    // going away).
    void cancel();

private:
    FLock lock{"PQuellbridgeReplies"};
    FSemaphore doorbell;
    // Guarded by lock.
    Expected expected = Expected::Nothing;
    bool arrived = false;
    bool cancelled = false;
    std::int32_t strayCount = 0;
    QuellbridgeProtocol::DeviceVersions versions;
};
