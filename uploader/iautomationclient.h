#pragma once

// IAutomationClient: an object that records and plays back the edits of a
// device node's values. A node without a client of its own tells the client
// of its nearest device-node ancestor that has one when children come and
// go. No component of the program installs one; plug-ins may.
//
// Threads: main thread.

#include "base/funknown.h"

#include <cstdint>

class PDeviceNode;
class UValue;

class IAutomationClient : public FUnknown
{
public:
    // Takes over a value change; the answer is the node's automateValue's.
    virtual bool automate(std::int32_t number, PDeviceNode* node, UValue* value) = 0;
    virtual void childRemoved(PDeviceNode* node) = 0;
    virtual void childAdded(PDeviceNode* node) = 0;
    virtual void writeEnableChanged(bool on) = 0;
    virtual void readEnableChanged(bool on) = 0;
    virtual bool isAutomationDisabled() = 0;
    virtual void setAutomationDisabled(PDeviceNode* node, bool on) = 0;

    static constexpr FUID iid{0x7EB32813, 0xD4E044DE, 0x98D759F5, 0x27AD0123};
};
