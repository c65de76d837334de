#pragma once

// PDevice: the base of every device that the studio holds in its device
// tree. A device node that owns input (sink) and output (source) ports,
// keeps optional channel nodes under a child node "Channels", opens and
// closes its ports when it is activated and deactivated, passes the freeze
// lock on to what feeds its MIDI inputs, and lets other objects connect a
// port to it (IConnector). Ports added with registration are registered
// with the port registry, and every registered port is unregistered before
// it leaves the device.
//
// The device holds the reference with which each of its ports was made;
// removing a port releases it.
//
// Threads: devices are main-thread objects (made, activated, connected and
// destroyed on the main thread). Their ports pass events on other threads
// (see PPort).

#include "base/cmarray.h"
#include "uploader/iconnector.h"
#include "uploader/pdevicenode.h"
#include "uploader/pportowner.h"

#include <cstdint>

class PPort;

class PDevice : public PDeviceNode, public PPortOwner
{
public:
    DECLARE_CMOBJECT_CLASS(PDevice, PDeviceNode)

    // Device flags (in the node flags) that the studio reads and sets.
    // Given by the device list unless its caller asks otherwise.
    static constexpr std::int32_t kNumbered = 0x2;
    // The studio refuses to remove the device.
    static constexpr std::int32_t kNotRemovable = 0x80;
    // The device takes its pending stored setting when it is added.
    static constexpr std::int32_t kApplyPendingSetting = 0x100;
    // Made through the device list.
    static constexpr std::int32_t kMadeByList = 0x200;
    // Activation failed: the studio never deactivates the device.
    static constexpr std::int32_t kActivationFailed = 0x400;

    // A device without name or title.
    PDevice();
    PDevice(const char* name, const char16_t* title);
    PDevice(const PDevice&) = delete;
    PDevice& operator=(const PDevice&) = delete;
    // Disconnects and unregisters every port, then releases them.
    ~PDevice() override;

    // IConnector by its face; the rest as a node.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // Opens every output, then every input. True.
    virtual bool activate();
    // Closes every output, then every input. True.
    virtual bool deactivate();
    // deactivate, activate, onActivated. True.
    virtual bool reactivate();

    // 0 without channels.
    virtual std::int32_t countChannels() const;
    // Null without channels or outside them.
    virtual PDeviceNode* getChannel(std::int32_t index) const;
    // -1 without channels or when the node is not one.
    virtual std::int32_t indexOfChannel(const PDeviceNode* node) const;
    // Makes the "Channels" node on first use. The channels node takes over
    // the caller's reference.
    virtual bool addChannel(PDeviceNode* node);
    virtual bool insertChannel(PDeviceNode* node, std::int32_t index);
    // Releases the channel node.
    virtual bool removeChannel(PDeviceNode* node);
    virtual bool removeChannelAt(std::int32_t index);

    // The first input (input) or output whose name equals the port name,
    // both with case. A device name that is given and is not this device's
    // ID gives null.
    virtual PPort* findPort(const char* deviceName, const char* portName, bool input) const;
    // Every input, then every output, drops all its connections.
    virtual void disconnectAllPorts();
    // Settings that a device keeps of its own; none here.
    virtual void storeSettings() {}
    // The kind of device ("MIDI" for the MIDI interfaces); null here.
    virtual const char16_t* getTypeName() const { return nullptr; }
    // The device takes over the caller's reference; with registerIt the
    // registry lists the port. True.
    virtual bool addInput(PPort* port, bool registerIt);
    // Disconnects, unregisters when registered, releases. True.
    virtual bool removeInput(PPort* port);
    virtual bool addOutput(PPort* port, bool registerIt);
    virtual bool removeOutput(PPort* port);

    // The device itself, so every node below finds it.
    PDeviceNode* getDevice() override { return this; }
    // Kind 100 (setup): the first component of the category "Setup" that
    // applies to this device, made by the component registry; else null.
    CmObject* createView(std::int32_t kind) override;
    // Forgets the channels node when it goes.
    bool removeChild(FNode* node) override;
    // Then tells what feeds each "midi" input: the message "SetFreezeLock"
    // with "State" and "Device", sent through the inputs in order.
    void setFreezeLock(bool on) override;

    // With type null, all inputs; else those whose type is that (without
    // case).
    std::int32_t countInputs(const char* type = nullptr) const;
    // The index-th input (of that type); null when none.
    PPort* getInput(std::int32_t index, const char* type = nullptr) const;
    std::int32_t countOutputs() const { return outputs.count(); }
    PPort* getOutput(std::int32_t index) const;

    // PPortOwner.
    std::int32_t countOwnedPorts(bool wantInputs) const override;
    PPort* getOwnedPort(bool wantInputs, std::int32_t index) const override;

    IConnector* asConnector() { return &connectorFace; }

    // The device behind an object, or null.
    static PDevice* cast(CmObject* object);

private:
    class ConnectorFace : public IConnector
    {
    public:
        explicit ConnectorFace(PDevice& device) : device(device) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return device.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return device.addRef(); }
        std::uint32_t release() override { return device.release(); }
        std::int32_t connect(FUnknown* port) override;
        bool isConnected(FUnknown* port) override;

    private:
        PDevice& device;
    };

    // The channels node while the device has children; null otherwise.
    PDeviceNode* liveChannels() const;
    // The own port that faces the given port: the first input for a source
    // port, else the first output. Null when there is none.
    PPort* facingPort(const PPort* given) const;
    void dropPort(PPort* port);

    PDeviceNode* channels = nullptr;
    CmArray inputs{0, 5};
    CmArray outputs{0, 5};
    ConnectorFace connectorFace{*this};
};
