#pragma once

// PPort: the point through which a device exchanges events and messages with
// other devices. Ports connect in pairs of a source port (gives events out
// of its device) and a sink port (takes them in); both sides list each
// other. The port holds its owner, its connections, its names and flags,
// builds its ID ("I|device|port" for a source port, "O|device|port" for a
// sink port), keeps the user's settings (user name, hidden) for the port
// registry, and passes events, flush requests and messages along its
// connections. PInput, POutput, PMultiInput and PMultiOutput (pportkinds.h)
// fix the direction and whether a port keeps several connections.
//
// Components reach a port through IPort, a face object of the port: the
// interface and the port share operation names with other results.
//
// Connections are not counted: a port that goes away while connected takes
// itself out of its partners' lists, and out of the registry's list when it
// is still registered.
//
// Threads: connecting, disconnecting, settings and names belong to the main
// thread. sendEvent, sendFlush, sendMessage and receiveEvent run on
// whichever thread sends (the loader thread, a back-end's input thread or
// callback) while the devices are active and their sockets open. The
// connection lists are kept apart from those deliveries by the port graph's
// lock (pportgraphlock.h): the walks hold it for reading, every change of a
// list holds it to change, so an unlink returns only once no other thread
// delivers through the link. Another thread that reads countConnections or
// getConnection itself holds a PPortGraphLock::Reading around them. A
// receiver never connects or disconnects ports while it is called.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "uploader/iport.h"

#include <cstdint>

class FAttributes;
class FMessage;
class FUID;
class PEvent;

using PPortID = FString;

class PPort : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PPort, CmObject)

    // Flag bits.
    static constexpr std::uint32_t kInput = 0x01;
    static constexpr std::uint32_t kMulti = 0x02;
    static constexpr std::uint32_t kRegistered = 0x04;
    static constexpr std::uint32_t kHidden = 0x08;
    static constexpr std::uint32_t kExclusive = 0x10;
    static constexpr std::uint32_t kDisabled = 0x20;
    static constexpr std::uint32_t kNoPassThrough = 0x40;
    static constexpr std::uint32_t kFirst = 0x80;

    // Answers of receiveEvent and sendEvent.
    static constexpr std::int32_t kNotTaken = 0;
    static constexpr std::int32_t kTaken = 1;
    static constexpr std::int32_t kTakenLast = 2;

    // Registry notification codes.
    static constexpr std::int32_t kPortsChanged = 100;
    static constexpr std::int32_t kUserNameChanged = 101;
    static constexpr std::int32_t kVisibilityChanged = 102;
    static constexpr std::int32_t kConnectionsChanged = 103;

    PPort();
    // The owner is not counted; normally the device that holds the port.
    PPort(CmObject* owner, const char* name);
    PPort(CmObject* owner, const char16_t* name);
    // Owner, flags, names and index; no connections: the partners would not
    // know the copy.
    PPort(const PPort& other);
    PPort& operator=(const PPort&) = delete;
    ~PPort() override;

    CmObject* clone() const override = 0;
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // The port's name, an int32 0, the connection count and that many pairs
    // of empty strings; the connections themselves are not restored.
    bool writeBinary(FObjectArchive& archive) override;
    bool readBinary(FObjectArchive& archive) override;

    virtual const char* getType() const { return nullptr; }
    virtual const char* getSubType() const { return nullptr; }
    // False, with the ID emptied, when the device name or the name is empty.
    virtual bool getID(PPortID& id) const;
    // The back-end sockets give the ID of their system port.
    virtual bool getSystemID(FUID& id) const;
    // The owner's ID when the owner is a node; true when not empty.
    virtual bool getDeviceName(String& name) const;
    virtual void setName(const char16_t* text) { name.assign16(text); }
    virtual const String& getName() const { return name; }
    virtual const String& getSysName() const { return name; }
    virtual const String& getUserName() const { return userName; }
    // Tells the registry when the text differs from the user name. True.
    virtual bool setUserName(const char16_t* text);
    virtual void getDisplayName(String& out) const;
    // Called by the device's activate and deactivate.
    virtual bool open() { return true; }
    virtual bool close() { return true; }
    // Tells every connection; the last answer, 0 without connections.
    virtual std::int32_t setEnabled(bool enabled);
    virtual std::int32_t enabledChanged(PPort*) { return 0; }
    // Both sides or neither: when the partner refuses, this side is undone.
    virtual bool connect(PPort* partner);
    virtual bool disconnect(PPort* partner);
    virtual bool disconnectAll();
    std::int32_t countConnections() const { return connections.count(); }
    PPort* getConnection(std::int32_t index) const;
    // Asks every connection to drop the queued events of the source (all
    // when null); the last answer, 0 without connections.
    virtual std::int32_t sendFlush(CmObject* source);
    // Passes the request through the owning device to the ports on its other
    // side, unless the port has kNoPassThrough.
    virtual std::int32_t receiveFlush(CmObject* source);
    virtual std::int32_t sendMessage(FMessage* message);
    // Offers the event to the connections in order until one answers
    // kTakenLast; the last answer, kNotTaken without connections. The
    // caller keeps its reference; a receiver that keeps the event adds one.
    virtual std::int32_t sendEvent(PEvent* event);
    virtual std::int32_t receiveEvent(PEvent*) { return kNotTaken; }
    // "UserName" when set and not the name, "Hidden" 1 when hidden. True.
    virtual bool storeSettings(FAttributes* attributes);
    // Empties the user name when "UserName" is missing. True.
    virtual bool restoreSettings(FAttributes* attributes);
    // One side of connect: false for none or a partner already connected.
    virtual bool addConnection(PPort* partner);
    virtual bool removeConnection(PPort* partner);

    bool isType(const char* type) const;
    bool isSubType(const char* subType) const;
    bool isSourcePort() const { return !hasFlag(kInput); }
    bool isVisible() const { return !hasFlag(kHidden); }
    // Tells the registry when the visibility changes.
    void setVisible(bool visible);
    bool isConnected() const { return countConnections() > 0; }

    CmObject* getOwner() const { return owner; }
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    void setFlag(std::uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }
    std::int32_t getIndex() const { return index; }
    void setIndex(std::int32_t value) { index = value; }
    // The next value of the process-wide counter; the first is 1.
    static std::int32_t takeNextIndex();

    IPort* asInterface() { return &face; }

    static bool isConnectedTo(const PPort* port, const PPort* partner);
    // The first connection that the registry lists; null when none.
    static PPort* getRegisteredConnection(const PPort* port);
    // True when the port's first connection is exclusive.
    static bool hasExclusiveConnection(const PPort* port);
    // Not empty, first character I or O, second "|".
    static bool isPortID(const ConstString& text);
    // "I|device|port" (source) or "O|device|port"; empty when a name is.
    static void makePortID(PPortID& id, const ConstString& deviceName, const ConstString& portName,
                           bool source);

protected:
    std::uint32_t flags = 0;

private:
    class Face : public IPort
    {
    public:
        explicit Face(PPort& port) : port(port) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return port.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return port.addRef(); }
        std::uint32_t release() override { return port.release(); }
        bool getID(IStringResult* result) override;
        bool isType(const char* type) override { return port.isType(type); }
        bool isSubType(const char* subType) override { return port.isSubType(subType); }
        bool isSourcePort() override { return port.isSourcePort(); }
        const char16_t* getName() override { return port.getSysName().text16(); }
        const char* getDeviceName() override;
        const char16_t* getDisplayName() override;
        bool setUserName(const char16_t* name) override { return port.setUserName(name); }
        bool isVisible() override { return port.isVisible(); }
        void setVisible(bool visible) override { port.setVisible(visible); }
        bool isConnected() override { return port.isConnected(); }

    private:
        PPort& port;
    };

    // Takes the partner out of the list; false when it was not there.
    bool unlinkPartner(PPort* partner);
    void notifyRegistry(std::int32_t code);

    CmObject* owner = nullptr;
    CmLinkedList connections;
    FString name;
    FString userName;
    std::int32_t index = -1;
    Face face{*this};
};
