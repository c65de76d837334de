/*
 * Implements the root DirectMusic object, which lists and opens the ports of the published kernel
 * filters, makes event buffers and hands out the master clock. EnumPort and CreatePort each take a
 * fresh FilterSnapshot and search it in order, holding the filters' references until they return.
 * Nothing is remembered between calls, so a port index holds only while the filter list stays the
 * same; CreatePort goes by the port GUID that EnumPort reports.
 */
#include "platform/win32/dmusic.h"

#include "platform/win32/comobject.h"
#include "platform/win32/dmusicbuffer.h"
#include "platform/win32/dmusicclock.h"
#include "platform/win32/dmusicport.h"
#include "platform/win32/kernel32.h"

#include <new>

namespace
{
// Filters looked at by one enumeration; a machine has a handful at most.
constexpr DWORD maxFilters = 32;

// The published filters, each with a reference, released on destruction.
class FilterSnapshot
{
public:
    FilterSnapshot()
    {
        // The answer is the number published, not the number copied. With 40 filters only 32 slots
        // are filled, and without the limit below the destructor would run past the array.
        count = DMusKernelGetFilters(filters, maxFilters);
        if (count > maxFilters)
            count = maxFilters;
    }
    ~FilterSnapshot()
    {
        for (DWORD i = 0; i < count; ++i)
            filters[i]->Release();
    }
    // A copy would release the same references a second time.
    FilterSnapshot(const FilterSnapshot&) = delete;
    FilterSnapshot& operator=(const FilterSnapshot&) = delete;

    IDMusKernelFilter* filters[maxFilters] = {};
    DWORD count = 0;
};

class DirectMusic final : public ComObject<ComFace<IDirectMusic, IID_IDirectMusic>>
{
public:
    HRESULT EnumPort(DWORD index, DMUS_PORTCAPS* caps) override
    {
        if (!caps)
            return E_POINTER;
        // dwSize is the one field the caller fills in; the others are written on success.
        if (caps->dwSize != sizeof(DMUS_PORTCAPS))
            return E_INVALIDARG;
        FilterSnapshot snapshot;
        for (DWORD f = 0; f < snapshot.count; ++f)
        {
            IDMusKernelFilter* filter = snapshot.filters[f];
            const DWORD ports = filter->getPortCount();
            // The index counts through all filters in turn. If the first has 2 ports and the
            // second 3, index 3 becomes 1 after the first and picks the second filter's port 1.
            if (index >= ports)
            {
                index -= ports;
                continue;
            }
            DMusKernelPortCaps kernel;
            const HRESULT hr = filter->getPortCaps(index, &kernel);
            if (FAILED(hr))
                return hr;
            caps->dwFlags = kernel.dwFlags;
            caps->guidPort = kernel.guidPort;
            caps->dwClass = kernel.dwClass;
            // The filter's capabilities carry no type, since each port found here belongs to a
            // kernel filter.
            caps->dwType = DMUS_PORT_KERNEL_MODE;
            caps->dwMemorySize = kernel.dwMemorySize;
            caps->dwMaxChannelGroups = kernel.dwMaxChannelGroups;
            caps->dwMaxVoices = kernel.dwMaxVoices;
            caps->dwMaxAudioChannels = kernel.dwMaxAudioChannels;
            caps->dwEffectFlags = kernel.dwEffectFlags;
            // The loop is bounded by the destination's size, so equal sizes keep it inside the
            // source as well.
            static_assert(sizeof(caps->wszDescription) == sizeof(kernel.wszDescription));
            for (size_t i = 0; i < sizeof(caps->wszDescription) / sizeof(WCHAR); ++i)
                caps->wszDescription[i] = kernel.wszDescription[i];
            return S_OK;
        }
        // S_FALSE counts as success for SUCCEEDED, so a caller's enumeration loop has to compare
        // with S_OK to end.
        return S_FALSE;
    }

    HRESULT CreateMusicBuffer(DMUS_BUFFERDESC* description, IDirectMusicBuffer** buffer,
                              LPUNKNOWN outer) override
    {
        if (!description || !buffer)
            return E_POINTER;
        *buffer = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // A larger dwSize is accepted because only the known fields are read. GUID_NULL is the one
        // buffer format taken.
        if (description->dwSize < sizeof(DMUS_BUFFERDESC) || description->cbBuffer == 0 ||
            !(description->guidBufferFormat == GUID_NULL))
            return E_INVALIDARG;
        *buffer = DirectMusicBuffer::create(description->cbBuffer);
        return *buffer ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT CreatePort(REFCLSID portGuid, DMUS_PORTPARAMS* params, IDirectMusicPort** result,
                       LPUNKNOWN outer) override
    {
        if (!params || !result)
            return E_POINTER;
        *result = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // dwFeatures is not read for either size, so the shorter form needs no further care.
        if (params->dwSize != sizeof(DMUS_PORTPARAMS) &&
            params->dwSize != offsetof(DMUS_PORTPARAMS, dwFeatures))
            return E_INVALIDARG;
        // dwChannelGroups counts only when its valid bit is set; otherwise one group is asked for.
        const DWORD asked =
            (params->dwValidParams & DMUS_PORTPARAMS_CHANNELGROUPS) ? params->dwChannelGroups : 1;

        FilterSnapshot snapshot;
        for (DWORD f = 0; f < snapshot.count; ++f)
        {
            IDMusKernelFilter* filter = snapshot.filters[f];
            for (DWORD p = 0; p < filter->getPortCount(); ++p)
            {
                DMusKernelPortCaps caps;
                // A port that cannot describe itself is passed over here, whereas EnumPort returns
                // its failure.
                if (FAILED(filter->getPortCaps(p, &caps)) || !(caps.guidPort == portGuid))
                    continue;
                // Starting from the asked number means that a grant left unchanged counts as met
                // in full.
                DWORD granted = asked;
                DirectMusicPort* port = nullptr;
                const HRESULT hr = DirectMusicPort::create(filter, p, caps.dwClass == DMUS_PC_INPUTCLASS,
                                                           asked, &granted, &port);
                // The first port with the GUID decides: if it fails to open, no later one is
                // tried.
                if (FAILED(hr))
                    return hr;
                *result = port;
                if (granted == asked)
                    return S_OK;
                // The port is open and returned in this case too. A caller that asked for 4 groups
                // and was granted 2 finds 2 in params, with the valid bit set even if it was clear
                // before.
                params->dwValidParams |= DMUS_PORTPARAMS_CHANNELGROUPS;
                params->dwChannelGroups = granted;
                return S_FALSE;
            }
        }
        return E_INVALIDARG; // no port with that GUID
    }

    HRESULT GetMasterClock(GUID* clockGuid, IReferenceClock** clock) override
    {
        if (clockGuid)
            *clockGuid = GUID_DirectMusicKernelClock;
        // master adds a reference, which the caller has to release. Either output may be null when
        // it is not wanted.
        if (clock)
            *clock = DirectMusicClock::master();
        return S_OK;
    }

    // Kernel ports are activated one by one (IDirectMusicPort::Activate);
    // nothing depends on the activation of the whole object.
    HRESULT Activate(BOOL) override { return S_OK; }

    // Only software synthesisers render through DirectSound; kernel ports do not.
    HRESULT SetDirectSound(LPDIRECTSOUND, HWND) override { return S_OK; }
};
} // namespace

HRESULT DirectMusicCreateInstance(REFIID iid, LPVOID* object)
{
    auto* directMusic = new (std::nothrow) DirectMusic;
    if (!directMusic)
        return E_OUTOFMEMORY;
    const HRESULT hr = directMusic->QueryInterface(iid, object);
    // Gives up the creator's reference, so that after a successful QueryInterface the caller's is
    // the one that keeps the object, and after a failed one nothing does.
    directMusic->Release();
    return hr;
}
