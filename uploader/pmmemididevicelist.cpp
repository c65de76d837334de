/*
 * Asks the system for its MIDI outputs and then its inputs, and lets consider drop or keep each by
 * name. The index counted here is the device ID that a socket later opens, so it is stored with
 * the name.
 */
#include "uploader/pmmemididevicelist.h"

#include <algorithm>

namespace
{
constexpr std::u16string_view kVesperine = u"Vesperine";

std::u16string nameOf(const WCHAR (&name)[MAXPNAMELEN])
{
    // A name that fills the array without a zero ends at the array's end.
    const WCHAR* end = std::find(name, name + MAXPNAMELEN, u'\0');
    return std::u16string(name, end);
}

void consider(std::vector<PMmeMidiSystemDevice>& devices, const std::u16string& name, UINT deviceId,
              bool input, const PMmeMidiDeviceList::DirectMusicPorts& directMusic)
{
    const std::vector<std::u16string>& presented = input ? directMusic.inputs : directMusic.outputs;
    // A device named Synth counts as shown when a socket is called "Synth Port 1"; with no sockets
    // listed the answer is false.
    const bool shownByDirectMusic =
        std::any_of(presented.begin(), presented.end(),
                    [&](const std::u16string& socket) { return socket.starts_with(name); });
    if (directMusic.present && !directMusic.keepDuplicates && name != kVesperine && shownByDirectMusic)
        return;
    // The first test finds the word anywhere, the second needs the whole name: "Vesperine 2" is
    // registered.
    const bool ownDevice = name.find(u"Quellbridge") != std::u16string::npos || name == kVesperine;
    devices.push_back({name, deviceId, input, !ownDevice});
}
} // namespace

std::vector<PMmeMidiSystemDevice> PMmeMidiDeviceList::collect(const DirectMusicPorts& directMusic)
{
    std::vector<PMmeMidiSystemDevice> devices;
    const UINT outputs = midiOutGetNumDevs();
    for (UINT id = 0; id < outputs; ++id)
    {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
            consider(devices, nameOf(caps.szPname), id, false, directMusic);
    }
    const UINT inputs = midiInGetNumDevs();
    for (UINT id = 0; id < inputs; ++id)
    {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
            consider(devices, nameOf(caps.szPname), id, true, directMusic);
    }
    return devices;
}
