#pragma once

// A thread that keeps sending MIDI clock out of a port, as a system input
// with traffic does, until it goes. The port must outlive it.

#include "uploader/pmidievent.h"
#include "uploader/pport.h"

#include <atomic>
#include <thread>

class TalkingPort
{
public:
    explicit TalkingPort(PPort& out)
        : thread(
              [this, &out]
              {
                  while (!stopping.load())
                  {
                      auto* event = new PMidiEvent(0xF8, 0, 0);
                      event->setSourceObject(&out);
                      out.sendEvent(event);
                      event->release();
                      ++sent;
                  }
              })
    {
    }
    ~TalkingPort()
    {
        stopping.store(true);
        thread.join();
    }
    TalkingPort(const TalkingPort&) = delete;
    TalkingPort& operator=(const TalkingPort&) = delete;

    // Returns once the thread has finished more sends after the call began
    // (so a send that was under way then has ended too).
    void waitForMoreSends(int count) const
    {
        const int from = sent.load();
        while (sent.load() < from + count)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> stopping{false};
    std::atomic<int> sent{0};
    std::thread thread;
};
