#pragma once

// PMmeMidiDeviceList: the system MIDI devices that the multimedia MIDI
// back-end makes sockets for. Where DirectMusic presents the system's ports
// already, a device is left out when a DirectMusic socket of the same
// direction has a name that begins with the device's name, unless
// duplicates are kept; a device named exactly "Vesperine" is always served.
// The Quellbridge's own devices and "Vesperine" are served but not
// registered.
//
// Threads: any.

#include "platform/win32.h"

#include <string>
#include <vector>

struct PMmeMidiSystemDevice
{
    std::u16string name;
    UINT deviceId = 0;
    bool input = false;
    // Listed in the port registry.
    bool registered = true;
};

class PMmeMidiDeviceList
{
public:
    // The names of the DirectMusic back-end's sockets, by direction; both
    // empty and directMusic false when there is no such back-end.
    struct DirectMusicPorts
    {
        bool present = false;
        bool keepDuplicates = true;
        std::vector<std::u16string> outputs;
        std::vector<std::u16string> inputs;
    };

    // The outputs in device order, then the inputs; devices whose
    // capabilities cannot be read are left out.
    static std::vector<PMmeMidiSystemDevice> collect(const DirectMusicPorts& directMusic);
};
