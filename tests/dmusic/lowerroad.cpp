/*
 * Brings up a simulated PnP stack with DirectMusic on top, from the PnP manager through the bus,
 * driver and device to the opened ports, and takes it down in the opposite order. The constructor
 * stops at the first failure and leaves its text in problem, so the teardown tests what exists
 * before it lets go of it. send packs and plays one event; receive collects the parts of a message
 * in pending, which keeps an unfinished message from one call to the next.
 */
#include "lowerroad.h"

#include "driver/adapter.h"
#include "platform/nt/quellbridgeids.h"
#include "platform/win32/kernel32sync.h"

#include <chrono>
#include <cstring>

LowerRoad::LowerRoad()
{
    pnp = std::make_unique<nt::PnpManager>();
    bus = std::make_unique<sim::UsbBus>(*pnp);
    const NTSTATUS status = pnp->loadDriver(
        DriverEntry, u"quellbridge", {nt::usbHardwareId(QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID)}, &driver);
    if (!NT_SUCCESS(status))
    {
        // The constructor still completes, so the destructor runs; quellbridge is null from here
        // on and device() must not be called.
        problem = "the driver did not load";
        return;
    }
    quellbridge = std::make_shared<sim::QuellbridgeDevice>();
    bus->attach(quellbridge);
    pnp->waitForIdle();

    comEntered = SUCCEEDED(CoInitialize(nullptr));
    if (FAILED(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                reinterpret_cast<void**>(&directMusic))))
    {
        problem = "no DirectMusic";
        return;
    }
    DMUS_BUFFERDESC description{sizeof(DMUS_BUFFERDESC), 0, GUID_NULL, 8192};
    directMusic->CreateMusicBuffer(&description, &outBuffer, nullptr);
    directMusic->CreateMusicBuffer(&description, &inBuffer, nullptr);
    output = openPort(u"Quellbridge Out 1");
    input = openPort(u"Quellbridge In 1");
    if (!output || !input || !outBuffer || !inBuffer)
    {
        problem = "the driver's ports did not open";
        return;
    }
    // Auto-reset: each successful wait in receive uses up the signal, so the next wait needs a new
    // one.
    readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    input->SetReadNotificationHandle(readEvent);
    if (FAILED(output->Activate(TRUE)) || FAILED(input->Activate(TRUE)))
        problem = "the driver's ports did not start";
}

LowerRoad::~LowerRoad()
{
    close();
}

IDirectMusicPort* LowerRoad::openPort(const std::u16string& name)
{
    DMUS_PORTCAPS caps{};
    caps.dwSize = sizeof(caps);
    for (DWORD index = 0; directMusic->EnumPort(index, &caps) == S_OK; ++index)
    {
        if (caps.dwType != DMUS_PORT_KERNEL_MODE || name != caps.wszDescription)
            continue;
        DMUS_PORTPARAMS params{};
        params.dwSize = sizeof(params);
        params.dwValidParams = DMUS_PORTPARAMS_CHANNELGROUPS;
        params.dwChannelGroups = 1;
        IDirectMusicPort* port = nullptr;
        return SUCCEEDED(directMusic->CreatePort(caps.guidPort, &params, &port, nullptr)) ? port : nullptr;
    }
    return nullptr;
}

void LowerRoad::closePorts()
{
    for (IDirectMusicPort** port : {&output, &input})
    {
        if (*port)
        {
            (*port)->Activate(FALSE);
            (*port)->Release();
            *port = nullptr;
        }
    }
    for (IDirectMusicBuffer** buffer : {&outBuffer, &inBuffer})
    {
        if (*buffer)
            (*buffer)->Release();
        *buffer = nullptr;
    }
    // The input port was given this handle, so the handle closes only after the port is released.
    if (readEvent)
        CloseHandle(readEvent);
    readEvent = nullptr;
}

void LowerRoad::close()
{
    closePorts();
    if (directMusic)
        directMusic->Release();
    directMusic = nullptr;
    if (comEntered)
        CoUninitialize();
    comEntered = false;
    if (quellbridge)
    {
        // The removal must be handled while the driver is still loaded, hence the wait before
        // unloadDriver.
        bus->detach(*quellbridge);
        pnp->waitForIdle();
        quellbridge.reset();
    }
    if (driver)
        pnp->unloadDriver(driver);
    driver = nullptr;
    // The bus was built on *pnp, so it goes first.
    bus.reset();
    pnp.reset();
}

HRESULT LowerRoad::send(const BYTE* message, DWORD size)
{
    if (!output)
        return E_FAIL;
    outBuffer->Flush();
    untimedStamp += 100;
    HRESULT hr = outBuffer->PackUnstructured(untimedStamp, 0, size, const_cast<BYTE*>(message));
    return SUCCEEDED(hr) ? output->PlayBuffer(outBuffer) : hr;
}

DWORD LowerRoad::receive(BYTE* message, DWORD capacity, DWORD timeoutMs)
{
    if (!input)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        DWORD size = 0;
        LPBYTE bytes = nullptr;
        // One Read may bring several messages; those left in inBuffer by the last call are used up
        // here before the port is read again.
        while (inBuffer->GetNextEvent(nullptr, nullptr, &size, &bytes) == S_OK)
        {
            if (bytes[0] == 0xF0)
                pendingSize = 0;
            else if (bytes[0] >= 0x80 || pendingSize == 0)
                continue; // not a part of a system-exclusive message
            // With 500 bytes pending, a part of 13 would pass the 512: the message is dropped, and
            // its later parts are skipped because pendingSize is 0.
            if (pendingSize + size > sizeof(pending))
            {
                pendingSize = 0;
                continue;
            }
            std::memcpy(pending + pendingSize, bytes, size);
            pendingSize += size;
            if (pending[pendingSize - 1] == 0xF7)
            {
                const DWORD length = pendingSize;
                pendingSize = 0;
                if (length > capacity)
                    return 0;
                std::memcpy(message, pending, length);
                return length;
            }
        }
        if (input->Read(inBuffer) == S_OK)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The cast cuts fractions, so 0.4 ms left gives 0; the added 1 keeps the loop from
        // spinning until the deadline.
        WaitForSingleObject(readEvent, static_cast<DWORD>(left) + 1);
    }
}
