#pragma once

// PMidiOutSocket: a back-end's socket for one system MIDI output. It is a
// sink port of the back-end device (sub-type "system", no pass-through of
// flush requests): the program's events go into it and leave through the
// system. An event without a time (start below 0) is sent at once on the
// caller's thread; timed events wait in a queue ordered by start time that
// the back-end's output thread serves with processQueue. A note-on gets its
// note-off queued by the socket, unless flags say otherwise; for a note-on
// sent now, the note-off lies its length after the current time.
//
// The back-ends supply the system calls: sendNow writes one event to the
// system port, flushOutput hands on what sendNow collected, openSystemPort
// and closeSystemPort open and close the system port.
//
// Threads: receiveEvent runs on the sender's thread (the loader thread,
// a device's thread), processQueue on the back-end's output thread. The
// queue lock guards the queue and the last sent time; sendNow and
// flushOutput are called with it held, and the back-ends guard their own
// state inside it with locks of their own.

#include "base/flock.h"
#include "uploader/peventqueue.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidisocket.h"

class PMidiEvent;

class PMidiOutSocket : public PMidiSocket<PMidiInput>
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiOutSocket, PMidiInput)

    // What processQueue answers when nothing waits: 30 days in seconds.
    static constexpr double kNothingDue = 2592000.0;

    PMidiOutSocket();
    PMidiOutSocket(CmObject* owner, const char* systemPortName);
    // Nothing of the copied socket's queue or system port.
    PMidiOutSocket(const PMidiOutSocket& other);

    CmObject* clone() const override { return new PMidiOutSocket(*this); }

    // Enabling starts the time of the last sent event anew.
    bool open() override;
    bool openSystemPort() override { return systemPortOpen = true; }
    bool closeSystemPort() override
    {
        systemPortOpen = false;
        return true;
    }

    // Takes MIDI events (kMidiFlag and a status byte): sends or queues them
    // and queues the note-off of a note-on. kTaken, or kNotTaken.
    std::int32_t receiveEvent(PEvent* event) override;
    // Drops the queued events of the source (all when null); the note-offs
    // among them are sent 0.1 s after the last sent event, so that no note
    // hangs.
    std::int32_t receiveFlush(CmObject* source) override;

    // An event without a time goes out at once; a timed one is queued as a
    // copy. Called with the queue lock held.
    virtual void scheduleEvent(PMidiEvent* event);
    virtual void sendNow(PMidiEvent*) {}
    virtual void flushOutput() {}
    // Sends the events due before now (seconds); answers the start time of
    // the last event sent, or kNothingDue when the queue is (or ran) empty.
    virtual double processQueue(double now);
    // Ends every note whose note-on went out 0.1 s after the last sent
    // event, drops the notes not yet started, and empties the queue.
    virtual void allNotesOff();
    // False while the back-end has output waiting.
    virtual bool isIdle() { return true; }

    // The current time on the scale of event times: the system millisecond
    // timer in seconds.
    static double currentTime();

    // For inspection: the number of queued events.
    std::int32_t countQueued();

protected:
    // Takes a queued event out for the caller, who gets a reference.
    PMidiEvent* takeQueued(PEvent* event);

    FLock queueLock{"PMidiOutSocket queue"};
    PEventQueue queue;
    double lastSentTime = 0.0;
};
