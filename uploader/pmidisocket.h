#pragma once

// PMidiSocket<Port>: what the two back-end sockets share, the life cycle of
// their system port. A socket is enabled while its device is active (open,
// close) and keeps its system port open only while it is enabled and has at
// least one connection: the first connection of an enabled socket opens the
// port, the removal of the last closes it, close closes it. Opening is
// tried again only through these transitions.
//
// Threads: the transitions run on the main thread. isOpen may be read on
// the back-end's threads.

#include <atomic>
#include <cstdint>

class CmObject;
class PPort;

template <class Port> class PMidiSocket : public Port
{
public:
    using Port::Port;
    PMidiSocket() = default;
    // A copy starts closed and disabled.
    PMidiSocket(const PMidiSocket& other) : Port(other) {}

    bool open() override
    {
        if (!enabled)
        {
            if (this->isConnected())
                (void)openSystemPort();
            enabled = true;
        }
        return true;
    }

    bool close() override
    {
        if (enabled)
        {
            if (systemPortOpen)
                (void)closeSystemPort();
            enabled = false;
        }
        return true;
    }

    bool addConnection(PPort* partner) override
    {
        const bool added = Port::addConnection(partner);
        if (this->isConnected() && !systemPortOpen && enabled)
            (void)openSystemPort();
        return added;
    }

    bool removeConnection(PPort* partner) override
    {
        const bool removed = Port::removeConnection(partner);
        if (!this->isConnected() && systemPortOpen)
            (void)closeSystemPort();
        return removed;
    }

    // The back-ends open and close the system port and then call these.
    [[nodiscard]] virtual bool openSystemPort() = 0;
    virtual bool closeSystemPort() = 0;

    bool isOpen() const { return systemPortOpen; }
    bool isEnabled() const { return enabled; }

protected:
    std::atomic<bool> systemPortOpen{false};
    bool enabled = false;
};
