#pragma once

// IDevice and IDevice2: a node of the studio's device tree (a device, or a
// node below one) as components outside the object model see it: names,
// parameters and sub-devices. IDevice names the kind; IDevice2 carries the
// operations. PDeviceNode offers both through a face object.
//
// Texts that are built for the call (a parameter's name and text, the
// node's path) are written into the caller's string object, so two callers
// never share a result.
//
// Threads: main thread, like the nodes themselves.

#include "base/funknown.h"

#include <cstdint>

class IString;
class IValue2;

class IDevice : public FUnknown
{
public:
    static constexpr FUID iid{0xAA9BD1AE, 0x0EF94229, 0xB79F96F0, 0xA9BB031D};
};

class IDevice2 : public IDevice
{
public:
    // The name the node was created with.
    virtual const char* getClassName() = 0;
    // The display name.
    virtual const char16_t* getTitle() = 0;
    virtual std::int32_t countParameters() = 0;
    // -1 when there is no parameter at the index.
    virtual std::int32_t getParameterTag(std::int32_t index) = 0;
    // The name into the result; the empty text when the node has none.
    virtual void getParameterName(std::int32_t tag, IString* result) = 0;
    // With a reference for the caller; null when there is none.
    virtual IValue2* findValue(const char* name) = 0;
    virtual IValue2* getParameter(std::int32_t tag) = 0;
    virtual std::int32_t countSubDevices() = 0;
    // The child's interface with a reference for the caller; null when the
    // child is no device node.
    virtual IDevice2* getSubDevice(std::int32_t index) = 0;
    // The IDs from below the root down to the node, joined with "\".
    virtual void getPath(IString* result) = 0;
    // The parameter's text into the result; the empty text when none.
    virtual void getParameterText(std::int32_t tag, std::int32_t argument, IString* result) = 0;

    static constexpr FUID iid{0x6A55D22C, 0xAF994846, 0xA5055148, 0x28B17F11};
};
