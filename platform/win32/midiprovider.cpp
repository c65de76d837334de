/*
 * Keeps one process-wide, mutex-guarded list of MIDI providers and builds the device lists from
 * it. Each listing works on a copy of that list taken under the lock, so the providers' inputs()
 * and outputs() run with the lock released. The shared pointers in the copy keep a provider alive
 * through a listing even when another thread removes it meanwhile.
 */
#include "platform/win32/midiprovider.h"

#include "platform/win32/alsamidiprovider.h"

#include <algorithm>
#include <mutex>

namespace
{
struct ProviderList
{
    std::mutex lock;
    std::vector<std::shared_ptr<MidiProvider>> providers; // guarded by lock
    bool hostChecked = false;                             // guarded by lock
};

ProviderList& providerList()
{
    static ProviderList list;
    return list;
}

// The providers at this moment; the host's sequencer joins on the first call.
std::vector<std::shared_ptr<MidiProvider>> currentProviders()
{
    ProviderList& list = providerList();
    std::lock_guard guard(list.lock);
    if (!list.hostChecked)
    {
        // Set before the attempt, so a host without a sequencer is asked once and not on every
        // listing. The attempt runs with the lock held and must not call back into this list, as
        // std::mutex is not recursive.
        list.hostChecked = true;
        // Goes to the front, so the host's devices keep the lowest numbers even when another
        // provider was installed before the first listing.
        if (auto host = AlsaMidiProvider::createIfPresent())
            list.providers.insert(list.providers.begin(), std::move(host));
    }
    return list.providers;
}
} // namespace

void installMidiProvider(std::shared_ptr<MidiProvider> provider)
{
    ProviderList& list = providerList();
    std::lock_guard guard(list.lock);
    list.providers.push_back(std::move(provider));
}

void removeMidiProvider(const MidiProvider* provider)
{
    ProviderList& list = providerList();
    std::lock_guard guard(list.lock);
    // Matches by address; a pointer that is not in the list changes nothing.
    std::erase_if(list.providers, [provider](const auto& p) { return p.get() == provider; });
}

std::vector<std::shared_ptr<MidiInputDevice>> listMidiInputs()
{
    std::vector<std::shared_ptr<MidiInputDevice>> devices;
    for (const auto& provider : currentProviders())
        for (auto& device : provider->inputs())
            devices.push_back(std::move(device));
    return devices;
}

std::vector<std::shared_ptr<MidiOutputDevice>> listMidiOutputs()
{
    std::vector<std::shared_ptr<MidiOutputDevice>> devices;
    for (const auto& provider : currentProviders())
        for (auto& device : provider->outputs())
            devices.push_back(std::move(device));
    return devices;
}
