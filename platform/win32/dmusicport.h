#pragma once

// A DirectMusic port over a pin of a kernel-mode filter. Output ports hand
// played buffers to their pin. Input ports run a thread of their own while
// active: woken by the pin, it moves captured events into the port's queue,
// passes channel messages through to the output ports chosen with
// ThruChannel, and sets the read notification event; Read empties the queue
// into the caller's buffer.

#include "platform/win32/comobject.h"
#include "platform/win32/dmusic.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class DirectMusicBuffer;

class DirectMusicPort final : public ComObject<ComFace<IDirectMusicPort, IID_IDirectMusicPort>,
                                               ComFace<IDirectMusicThru, IID_IDirectMusicThru>>,
                              private IDMusKernelPinClient
{
public:
    // Opens port number index of filter; grantedChannelGroups receives what
    // the driver grants of channelGroups.
    static HRESULT create(IDMusKernelFilter* filter, DWORD index, bool capture, DWORD channelGroups,
                          DWORD* grantedChannelGroups, DirectMusicPort** port);

    // Only capture ports offer IDirectMusicThru.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT PlayBuffer(IDirectMusicBuffer* buffer) override;
    HRESULT SetReadNotificationHandle(HANDLE event) override;
    HRESULT Read(IDirectMusicBuffer* buffer) override;
    HRESULT Activate(BOOL active) override;

    HRESULT ThruChannel(DWORD sourceChannelGroup, DWORD sourceChannel, DWORD destinationChannelGroup,
                        DWORD destinationChannel, IDirectMusicPort* destinationPort) override;

    // Bytes of captured events the queue holds; what does not fit while
    // nobody reads is dropped.
    static constexpr DWORD queueSize = 64 * 1024;

private:
    DirectMusicPort(IDMusKernelPin* pin, bool capture, DirectMusicBuffer* thruBuffer);
    ~DirectMusicPort() override;

    void dataArrived() override;
    void captureThread();
    void collect(DWORD size);
    void passThrough(const BYTE* records, DWORD size);
    void stopThread();

    struct ThruRoute
    {
        DirectMusicPort* port = nullptr;
        DWORD channel = 0;
    };

    IDMusKernelPin* pin;
    const bool capture;
    bool active = false;

    // Capture: the thread and what wakes it.
    std::thread thread;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool dataPending = false;
    bool stopping = false;

    // Capture: records waiting for Read (times absolute), and the notification.
    std::mutex queueMutex;
    std::unique_ptr<BYTE[]> queue;
    DWORD queueStart = 0;
    DWORD queueEnd = 0;
    HANDLE readEvent = nullptr;
    std::unique_ptr<BYTE[]> staging;

    // Capture: routes of ThruChannel, one per source channel of group 1.
    std::mutex thruMutex;
    ThruRoute thru[16];
    DirectMusicBuffer* thruBuffer;
};
