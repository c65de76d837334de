/*
 * Stands in for the DirectMusic object and its ports, without a driver. A test fills the port list
 * and the read result first; enumeration then copies the list out entry by entry. Opening a port
 * takes no notice of that list: whatever GUID is asked for, a new port is made with the read
 * result of that moment. The fake keeps the newest port alive, so its read count can still be
 * checked after the code under test has released it.
 */
#pragma once

// A DirectMusic of the tests' own: it lists the ports a test gives it and
// opens ports that do nothing but count their reads, and answer them as the
// test says.

#include "platform/win32.h"
#include "platform/win32/comobject.h"
#include "platform/win32/dmusicbuffer.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

class FakeDirectMusicPort final : public ComObject<ComFace<IDirectMusicPort, IID_IDirectMusicPort>>
{
public:
    explicit FakeDirectMusicPort(HRESULT readResult) : readResult(readResult) {}

    HRESULT PlayBuffer(IDirectMusicBuffer*) override { return S_OK; }
    HRESULT SetReadNotificationHandle(HANDLE) override { return S_OK; }
    // The buffer stays as it came, even when the result is S_OK.
    HRESULT Read(IDirectMusicBuffer*) override
    {
        ++reads;
        return readResult;
    }
    HRESULT Activate(BOOL) override { return S_OK; }

    const HRESULT readResult;
    // Atomic, so a test can look at it while another thread reads.
    std::atomic<int> reads{0};

private:
    ~FakeDirectMusicPort() override = default;
};

class FakeDirectMusic final : public IDirectMusic
{
public:
    struct Port
    {
        std::u16string name;
        DWORD portClass = DMUS_PC_OUTPUTCLASS;
        DWORD type = DMUS_PORT_KERNEL_MODE;
        DWORD flags = 0;
        DWORD maxAudioChannels = 0;
        GUID guid{};
    };

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDirectMusic)
        {
            *object = static_cast<IDirectMusic*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack; the count only follows the rules.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT EnumPort(DWORD index, DMUS_PORTCAPS* caps) override
    {
        // S_FALSE ends the enumeration: with two ports, indexes 0 and 1 succeed and 2 stops the
        // caller.
        if (index >= ports.size())
            return S_FALSE;
        const Port& port = ports[index];
        caps->dwFlags = port.flags;
        caps->guidPort = port.guid;
        caps->dwClass = port.portClass;
        caps->dwType = port.type;
        caps->dwMaxAudioChannels = port.maxAudioChannels;
        // Leaves room for the closing zero: a name of 200 characters is cut to 127, and the zero
        // goes to index 127.
        const std::size_t length = std::min<std::size_t>(port.name.size(), 127);
        std::copy_n(port.name.begin(), length, caps->wszDescription);
        caps->wszDescription[length] = 0;
        return S_OK;
    }
    HRESULT CreateMusicBuffer(DMUS_BUFFERDESC* description, IDirectMusicBuffer** buffer, LPUNKNOWN) override
    {
        *buffer = DirectMusicBuffer::create(description->cbBuffer);
        return *buffer ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT CreatePort(REFCLSID, DMUS_PORTPARAMS*, IDirectMusicPort** result, LPUNKNOWN) override
    {
        auto* port = new FakeDirectMusicPort(readResult);
        // This reference is the fake's, besides the caller's.
        port->AddRef();
        // An earlier port now lives only as long as its opener holds it.
        if (lastPort)
            lastPort->Release();
        lastPort = port;
        *result = port;
        return S_OK;
    }
    HRESULT GetMasterClock(GUID*, IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT Activate(BOOL) override { return S_OK; }
    HRESULT SetDirectSound(LPDIRECTSOUND, HWND) override { return S_OK; }

    ~FakeDirectMusic()
    {
        if (lastPort)
            lastPort->Release();
    }

    std::vector<Port> ports;
    HRESULT readResult = S_FALSE;
    // The port made last, with a reference of the fake's.
    FakeDirectMusicPort* lastPort = nullptr;

private:
    // Reaching 0 destroys nothing.
    std::atomic<ULONG> references{1};
};
