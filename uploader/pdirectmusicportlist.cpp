/*
 * Builds the list of usable DirectMusic ports by enumerating them twice, kernel-mode ports first
 * and the others second. The order matters: isTaken compares a port of the second pass with those
 * already in the list, so an emulated twin gives way to its kernel-mode port.
 */
#include "uploader/pdirectmusicportlist.h"

#include <algorithm>

namespace
{
// Capabilities of software synthesizers: audio paths, wave and DirectSound.
constexpr DWORD kSynthesizerFlags = DMUS_PC_AUDIOPATH | DMUS_PC_WAVE | DMUS_PC_DIRECTSOUND;

bool contains(const std::u16string& text, const char16_t* word)
{
    return text.find(word) != std::u16string::npos;
}

std::u16string nameOf(const DMUS_PORTCAPS& caps)
{
    // The search is bounded by the array, so a description without a terminator yields the whole
    // array.
    const WCHAR* begin = caps.wszDescription;
    const WCHAR* end = std::find(begin, begin + std::size(caps.wszDescription), u'\0');
    return std::u16string(begin, end);
}

// Whether the port passes the filter in this pass (kernel-mode ports in
// pass 0, the others in pass 1).
bool isTaken(const DMUS_PORTCAPS& caps, const std::u16string& name, bool kernelPass, bool ignorePortFilter,
             const std::vector<PDirectMusicPort>& taken)
{
    const bool input = caps.dwClass == DMUS_PC_INPUTCLASS;
    // Tested before the synthesizer check, so a kernel-mode port with this name is taken whatever
    // its capabilities.
    if (contains(name, u"Fennox"))
        return kernelPass;
    // A channel count of 2 marks a synthesizer, while 0 or 0xFFFFFFFF passes.
    if ((caps.dwFlags & kSynthesizerFlags) != 0 ||
        (caps.dwMaxAudioChannels >= 1 && caps.dwMaxAudioChannels <= 0x7FFFFFFE))
        return false;
    if (kernelPass)
        return true;
    // With input "Synth A" taken, input "Synth A [Emulated]" is a duplicate, but an output of that
    // name is not.
    const bool duplicate = std::any_of(taken.begin(), taken.end(),
                                       [&](const PDirectMusicPort& port)
                                       { return port.input == input && name.starts_with(port.name); });
    if (duplicate && !ignorePortFilter)
        return false;
    if (contains(name, u"Quellbridge"))
        return false;
    if (contains(name, u"Vesperine"))
        return caps.guidPort ==
               (input ? PDirectMusicPortList::kVesperineInput : PDirectMusicPortList::kVesperineOutput);
    return true;
}
} // namespace

std::vector<PDirectMusicPort> PDirectMusicPortList::collect(IDirectMusic* directMusic, bool ignorePortFilter,
                                                            bool skipNonKernelPorts)
{
    std::vector<PDirectMusicPort> taken;
    if (!directMusic)
        return taken;
    for (int pass = 0; pass < (skipNonKernelPorts ? 1 : 2); ++pass)
    {
        const bool kernelPass = pass == 0;
        for (DWORD index = 0; index < kMaxPorts; ++index)
        {
            DMUS_PORTCAPS caps{};
            caps.dwSize = sizeof(DMUS_PORTCAPS);
            // Anything but S_OK, such as S_FALSE past the last port, ends this pass only.
            if (directMusic->EnumPort(index, &caps) != S_OK)
                break;
            // Sorts each port into exactly one pass, so none is listed twice.
            if ((caps.dwType == DMUS_PORT_KERNEL_MODE) != kernelPass)
                continue;
            if (caps.dwClass != DMUS_PC_INPUTCLASS && caps.dwClass != DMUS_PC_OUTPUTCLASS)
                continue;
            const std::u16string name = nameOf(caps);
            if (!isTaken(caps, name, kernelPass, ignorePortFilter, taken))
                continue;
            const bool input = caps.dwClass == DMUS_PC_INPUTCLASS;
            const bool vesperine = caps.guidPort == (input ? kVesperineInput : kVesperineOutput);
            taken.push_back({name, caps.guidPort, input, !vesperine});
        }
    }
    return taken;
}
