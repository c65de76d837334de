#pragma once

// PPortRegistry: the one place that knows every registered port of every
// device in the process. It numbers ports, restores the user's saved
// settings (user name, hidden) of the system's MIDI ports ("system"
// sub-type) when they register, finds ports by index, ID and criteria
// (PPortFilter), tells its clients of every change, and keeps the settings
// file "Port Setup": loaded by the start-up procedure "PPortRegistry"
// (order 0), saved whenever the defaults are saved.
//
// The registry does not count the ports: a device unregisters a port before
// it releases it (a port that goes while registered takes itself out).
// Settings of ports that are not present are kept from load to save.
//
// Threads: none of its own and no lock. Registration, lookups,
// notifications and the settings file belong to the main thread.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/tarray.h"
#include "uploader/iportregistry.h"

#include <cstdint>

class CmContainer;
class FAttributes;
class PPort;
class PPortFilter;

class PPortRegistry : public CmObject, public IPortRegistry2
{
public:
    DECLARE_CLASS_NAMES(PPortRegistry, CmObject)

    static constexpr const char* kSettingsFile = "Port Setup";
    static constexpr const char* kSettingsRoot = "PortSetup";

    PPortRegistry();
    PPortRegistry(const PPortRegistry&) = delete;
    PPortRegistry& operator=(const PPortRegistry&) = delete;
    ~PPortRegistry() override;

    // The process's registry, alive from static initialisation to exit.
    static PPortRegistry& instance();

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // The registry lives as long as the process: nothing is counted.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    // Numbers the port when it has no index yet, restores the saved settings
    // of a "system" port, lists it and tells the clients. True.
    bool registerPort(PPort* port);
    // Keeps a "system" port's settings and tells the clients; false when the
    // port is not registered.
    bool unregisterPort(PPort* port);
    // Takes a port that is going away out of the list, without telling
    // anyone or asking it anything.
    void forgetPort(PPort* port);

    PPort* findPortByIndex(std::int32_t index) const;
    PPort* findPortByID(const ConstString& id) const;
    // Appends the registered ports that pass, in registration order; true
    // when the container then holds at least one element.
    bool findPorts(CmContainer& container, const PPortFilter& filter) const;
    std::int32_t countRegistered() const { return ports.count(); }
    PPort* registeredAt(std::int32_t index) const;

    // Tells the port values (PPortValue::portsChanged), its dependents
    // (deferred) and the clients, in order.
    void notify(PPort* port, std::int32_t code);
    // The port's settings into its entry (made when missing), which is
    // emptied first.
    void storePortSettings(PPort* port);
    // Borrowed; null when no entry has that ID.
    FAttributes* findPortSettings(const ConstString& id) const;

    // "Port Setup" from the settings folder; false (and nothing changed)
    // when it is missing or unreadable.
    bool loadSettings();
    // Stores the settings of the registered "system" ports, then writes the
    // file, or removes it when there is nothing to keep.
    bool saveSettings();
    // Empties settings and mappings (for a fresh start of the tests).
    void clearSettings();

    // IPortRegistry2.
    std::int32_t countPorts() override { return ports.count(); }
    IPort* getPort(std::int32_t index) override;
    IPort* findPort(const char* id) override;
    std::int32_t unregisterPort(FUnknown* port) override;
    std::int32_t makePortID(IStringResult* result, const char* deviceName, const char* portName,
                            bool source) override;
    void addClient(IPortRegistryNotification* client) override;
    void removeClient(IPortRegistryNotification* client) override;

private:
    CmArray ports{20, 20};
    CmArray mappings{0, 10};
    CmArray settings{0, 10};
    TArray<IPortRegistryNotification*> clients{0, 10};
};
