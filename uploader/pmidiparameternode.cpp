/*
 * Builds the small tree of nodes that stands for a MIDI port and its 16 channels. A port node
 * first fills the shared name table and then creates its channel nodes, which read their names
 * from it. Channel nodes ask their parent for the direction, and a change of the port node is
 * passed down to them. The exit procedure frees the table.
 */
#include "uploader/pmidiparameternode.h"

#include "base/onetimeprocedure.h"
#include "files/translatedtext.h"
#include "uploader/pport.h"

#include <array>
#include <string>

// Registered without a create function, because the class is abstract: isInput is pure virtual.
MetaClass PMidiParameterNode::metaClassRecord("PMidiParameterNode", nullptr, nullptr,
                                              &PDeviceNode::metaClassRecord);
MetaClass PMidiPortNode::metaClassRecord("PMidiPortNode", createObject<PMidiPortNode>, nullptr,
                                         &PMidiParameterNode::metaClassRecord);
MetaClass PMidiChannelNode::metaClassRecord("PMidiChannelNode", createObject<PMidiChannelNode>, nullptr,
                                            &PMidiParameterNode::metaClassRecord);

namespace
{
constexpr std::int32_t kChannels = 16;
const TranslatedText channelWord("Channel ");

// The channel names, made with the first port node; freed at exit.
std::array<std::u16string*, kChannels> channelNames{};

void makeChannelNames()
{
    for (std::int32_t channel = 0; channel < kChannels; ++channel)
    {
        // Existing entries are kept, so further port nodes reuse the names, and pointers handed
        // out by channelName stay valid.
        if (channelNames[channel])
            continue;
        std::u16string name = channelWord.text();
        // Channels count from 0 but are shown from 1: channel 9 gets the digits "10".
        for (char digit : std::to_string(channel + 1))
            name.push_back(static_cast<char16_t>(digit));
        channelNames[channel] = new std::u16string(std::move(name));
    }
}

bool freeChannelNames()
{
    for (std::u16string*& name : channelNames)
    {
        delete name;
        // Nulling the entries makes channelName answer null afterwards instead of a freed string.
        name = nullptr;
    }
    return true;
}

OneTimeProcedure freeChannelNamesProcedure(false, freeChannelNames, "PMidiChannelNode", 50);

// The node ID of a name: the name itself when it is plain ASCII.
String idOf(const char16_t* name)
{
    String id;
    if (!name)
        return id;
    for (const char16_t* c = name; *c; ++c)
    {
        if (*c >= 128)
        {
            // One character of 128 or more is enough, so several nodes with such names share this
            // ID and cannot be told apart by it. A null name gives an empty ID.
            id.assign8("ParamNode");
            return id;
        }
    }
    id.assign16(name);
    return id;
}
} // namespace

PMidiParameterNode::PMidiParameterNode(const char16_t* name, PDeviceNode* parent)
    : PDeviceNode(idOf(name).text8(), name, parent)
{
}

PDeviceNode* PMidiParameterNode::getDevice()
{
    // Each node asks its parent in turn, so the question climbs from channel to port to interface.
    auto* parentNode = dynamic_cast<PDeviceNode*>(getParent());
    return parentNode ? parentNode->getDevice() : nullptr;
}

PMidiPortNode::PMidiPortNode(PPort* port, PDeviceNode* parent)
    : PMidiParameterNode(port ? port->getName().text16() : nullptr, parent), port(port)
{
    // Must come before the channel nodes are made, as their constructor takes the name from the
    // table and would get null.
    makeChannelNames();
    for (std::int32_t channel = 0; channel < kChannels; ++channel)
        addChild(new PMidiChannelNode(channel, this));
}

bool PMidiPortNode::isInput() const
{
    return port && port->hasFlag(PPort::kInput);
}

void PMidiPortNode::afterUpdate()
{
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        if (auto* channel = dynamic_cast<PMidiChannelNode*>(childAt(i)))
            channel->changed(1);
    }
}

PMidiChannelNode::PMidiChannelNode(std::int32_t channel, PMidiPortNode* parent)
    : PMidiParameterNode(channelName(channel), parent), channel(channel)
{
}

bool PMidiChannelNode::isInput() const
{
    auto* portNode = dynamic_cast<PMidiPortNode*>(getParent());
    return portNode && portNode->isInput();
}

const char16_t* PMidiChannelNode::channelName(std::int32_t channel)
{
    // One missing entry makes every name null, even if the wanted one exists. A channel outside
    // 0-15 gives null too.
    for (const std::u16string* name : channelNames)
    {
        if (!name)
            return nullptr;
    }
    return channel >= 0 && channel < kChannels ? channelNames[channel]->c_str() : nullptr;
}
