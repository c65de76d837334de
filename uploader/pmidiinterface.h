#pragma once

// PMidiInterface: a MIDI back-end as one device of the studio: its input
// list holds the output sockets (PMidiOutSocket: the program's events leave
// through the system) and its output list the input sockets (PMidiInSocket:
// what arrives comes out of them). Every socket added gets a port node with
// its 16 channel nodes under the interface (pmidiparameternode.h).
//
// The value "useSystemTimestamp" (0 or 1) chooses whether incoming events
// are stamped with the time of arrival instead of the system's time stamp;
// the back-ends pass it on to their input threads (useSystemTimestampChanged).
//
// Activation takes over, once, old port settings that earlier versions kept
// in the defaults group named after the device: "In " / "Out " + port name
// (the user name) and "In Flags " / "Out Flags " + port name (bit 0:
// hidden), removed once read.
//
// Threads: main thread, like every device.

#include "uploader/pdevice.h"

class UIntValue;

class PMidiInterface : public PDevice
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiInterface, PDevice)

    // Without a name.
    PMidiInterface();
    explicit PMidiInterface(const char* name);
    ~PMidiInterface() override;

    // "ConnectMidiThru" and "DisconnectMidiThru" with "Input" (an output
    // socket), "Output" (an input socket), "SourceChannel" and
    // "DestinationChannel": 1 when the input socket made or ended the thru,
    // else 0. Other messages go to the node.
    std::int32_t receiveMessage(FMessage* message) override;
    // Then the take-over of old port settings. True.
    bool activate() override;
    // No setup view of its own.
    CmObject* createView(std::int32_t) override { return nullptr; }
    const char16_t* getTypeName() const override { return u"MIDI"; }
    // Then a port node for the socket.
    bool addInput(PPort* port, bool registerIt) override;
    bool addOutput(PPort* port, bool registerIt) override;
    // Only a socket with a port node: the node goes, then the socket.
    bool removeInput(PPort* port) override;
    bool removeOutput(PPort* port) override;
    // "useSystemTimestamp".
    std::intptr_t query(std::int32_t kind, std::int32_t indexOrTag, const char* name) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    UIntValue* getUseSystemTimestampValue() const { return useSystemTimestamp; }
    bool usesSystemTimestamp() const;
    // Sets the value and tells the back-end at once.
    void setUseSystemTimestamp(bool use);

protected:
    // The back-ends pass the choice on to their input threads.
    virtual void useSystemTimestampChanged(bool) {}
    // The integer "Use System Timestamp" of the defaults group, not 0.
    void readUseSystemTimestamp(const char* group);

private:
    bool addPortNode(PPort* port);
    bool removePortNode(PPort* port);
    void takeOverOldPortSettings();

    UIntValue* useSystemTimestamp = nullptr;
};
