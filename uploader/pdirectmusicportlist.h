#pragma once

// PDirectMusicPortList: the DirectMusic ports that the back-end makes
// sockets for. Kernel-mode ports (the MIDI drivers' ports, the Quellbridge
// driver's among them) come first and are always taken, except software
// synthesizers; other ports only when the back-end does not skip them, and
// then not the duplicates of ports already taken (a name that begins with
// the name of a taken port of the same direction) unless the port filter is
// ignored, not the Quellbridge's and not "Vesperine" ports other than the
// two known ones. The known "Vesperine" ports are taken but not registered.
//
// Threads: any.

#include "platform/win32.h"

#include <string>
#include <vector>

struct PDirectMusicPort
{
    std::u16string name;
    GUID guid{};
    bool input = false;
    // Listed in the port registry.
    bool registered = true;
};

class PDirectMusicPortList
{
public:
    // The known "Vesperine" ports.
    static constexpr GUID kVesperineInput = {
        0x1D6BDE90, 0xA1DF, 0x4570, {0x94, 0x07, 0xBA, 0x2F, 0x6D, 0xC6, 0x15, 0x86}};
    static constexpr GUID kVesperineOutput = {
        0x52698C80, 0x131A, 0x4E7D, {0x9E, 0x04, 0x4A, 0xA2, 0x1A, 0xF9, 0xDE, 0x54}};
    // Enumeration stops here whatever DirectMusic answers.
    static constexpr DWORD kMaxPorts = 1024;

    // The ports to take, in enumeration order, kernel-mode ports first.
    static std::vector<PDirectMusicPort> collect(IDirectMusic* directMusic, bool ignorePortFilter,
                                                 bool skipNonKernelPorts);
};
