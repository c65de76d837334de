#pragma once

// PPortGraphLock: keeps deliveries through ports apart from changes of the
// port graph. Every port's connection list, and a MIDI input's receiver, is
// changed on the main thread only (the user's port choice, activation and
// deactivation, a device that goes), while a back-end's input thread, the
// system's MIDI callback thread or the loader thread walk those lists and
// call the receivers at the far end. A change waits until no delivery of
// another thread is in flight, and a delivery that starts while a change
// waits waits for that change: so a port that was unlinked is called by no
// thread once the unlink returned, and the main thread waits for at most
// the deliveries already running.
//
// One lock for the whole graph: a delivery crosses several ports (an input
// socket, the loader's input, the loader's check of its input's
// connection), and one lock cannot be taken in two orders.
//
// Rules:
// - Reading is held by a thread other than the main thread for as long as
//   it walks connection lists or calls through them (PPort::sendEvent and
//   its kin take it). A thread may read again inside its own reading. The
//   main thread, the only one that changes the graph, needs no lock to read
//   it, and Reading does nothing there.
// - Changing is held on the main thread around the change of a list or a
//   receiver (a port released inside it unlinks itself inside it too), and
//   nothing else: never while it opens or closes a system port, notifies or
//   waits for another thread.
// - A receiver called inside a delivery never connects or disconnects
//   ports, and never waits for another thread that delivers through ports
//   (that thread would wait for a change the main thread is waiting to
//   make).

class PPortGraphLock
{
public:
    class [[nodiscard]] Reading
    {
    public:
        Reading();
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        bool counted = false; // a thread other than the main thread
        bool nested = false;  // inside another reading of this thread
    };

    class [[nodiscard]] Changing
    {
    public:
        Changing();
        ~Changing();
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;
    };
};
