#pragma once

// The MIDI parameter nodes of a MIDI interface (pmidiinterface.h): under the
// interface, one PMidiPortNode per socket, carrying the socket's name, and
// under each port node 16 PMidiChannelNodes, "Channel 1" to "Channel 16"
// (translated). A node's ID is its name when every character of it is below
// 128, else "ParamNode"; its title is the name.
//
// The 16 channel names are made once, when the first port node is, and kept
// in a process-wide table until the exit procedure "PMidiChannelNode".
//
// Threads: main thread, like every device node.

#include "uploader/pdevicenode.h"

class PPort;

class PMidiParameterNode : public PDeviceNode
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiParameterNode, PDeviceNode)

    PMidiParameterNode() = default;
    // The parent is set; the caller adds the node as its child.
    PMidiParameterNode(const char16_t* name, PDeviceNode* parent);

    // Whether the node belongs to an input socket.
    virtual bool isInput() const = 0;
    // The device of the parent; null without one.
    PDeviceNode* getDevice() override;
};

class PMidiPortNode : public PMidiParameterNode
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiPortNode, PMidiParameterNode)

    PMidiPortNode() = default;
    // Named after the port (not counted), with its 16 channel nodes.
    PMidiPortNode(PPort* port, PDeviceNode* parent);

    bool isInput() const override;
    // Every channel node hears of a change of the port node.
    void afterUpdate() override;

    PPort* getPort() const { return port; }

private:
    PPort* port = nullptr;
};

class PMidiChannelNode : public PMidiParameterNode
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiChannelNode, PMidiParameterNode)

    PMidiChannelNode() = default;
    // Channel 0-15, named from the channel names table.
    PMidiChannelNode(std::int32_t channel, PMidiPortNode* parent);

    // The port node's answer; false under another parent.
    bool isInput() const override;
    std::int32_t getChannel() const { return channel; }

    // The name of channel 0-15; null while the table is not complete.
    static const char16_t* channelName(std::int32_t channel);

private:
    std::int32_t channel = -1;
};
