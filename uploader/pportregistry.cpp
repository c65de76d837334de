/*
 * Keeps the list of registered ports and, apart from it, settings entries found by port ID. A
 * "system" port gets its entry applied when it registers and writes it back when it unregisters or
 * the file is saved, so the entry outlives the port. Successful registration and unregistration
 * end in notify(), after the list has changed, so whoever is told can already look ports up.
 * Loading replaces settings and mappings together; saving first collects from the ports still
 * listed.
 */
#include "uploader/pportregistry.h"

#include "base/istring.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/objectfile.h"
#include "platform/win32/wintypes.h"
#include "uploader/pport.h"
#include "uploader/pportfilter.h"
#include "uploader/pportidmapping.h"
#include "uploader/pportvalue.h"

namespace
{
constexpr const char* kSystemSubType = "system";

FUnknown* createRegistryInterface()
{
    // The cast picks the interface part of the object; the registry also derives from CmObject,
    // whose address can differ.
    return static_cast<IPortRegistry2*>(&PPortRegistry::instance());
}

// Components find the registry by either interface's class ID.
MetaClass registryRecord(nullptr, createRegistryInterface, &IPortRegistry2::iid);
MetaClass olderRegistryRecord(nullptr, createRegistryInterface, &IPortRegistry::iid);

void savePortSetup()
{
    (void)PPortRegistry::instance().saveSettings();
}

// A missing or unreadable file leaves the registry without saved settings;
// the start-up goes on either way.
bool loadPortSetup()
{
    (void)PPortRegistry::instance().loadSettings();
    // The hook is added after the load and whatever its result, so a first start without a file
    // still gets one written later.
    FDefaultPool::addSaveHook(savePortSetup);
    return true;
}

OneTimeProcedure loadPortSetupProcedure(true, loadPortSetup, "PPortRegistry", 0);

bool isSystemPort(const PPort* port)
{
    return port->isSubType(kSystemSubType);
}
} // namespace

PPortRegistry::PPortRegistry()
{
    // Both lists own their elements, so removeAll() lets go of them. The port list is not switched
    // to owning, because devices keep their ports.
    mappings.setOwnership(CmContainer::kOwning);
    settings.setOwnership(CmContainer::kOwning);
}

PPortRegistry::~PPortRegistry() = default;

PPortRegistry& PPortRegistry::instance()
{
    // Built on the first call, so the static records and the start-up procedure can reach it
    // whatever the order of static initialisation.
    static PPortRegistry registry;
    return registry;
}

std::int32_t PPortRegistry::queryInterface(const FUID& iid, void** obj)
{
    // Both class IDs get the same pointer. No reference is added, as addRef() and release() count
    // nothing here.
    if (iid == IPortRegistry2::iid || iid == IPortRegistry::iid)
    {
        *obj = static_cast<IPortRegistry2*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool PPortRegistry::registerPort(PPort* port)
{
    if (!port)
        return false;
    port->setFlag(PPort::kRegistered, true);
    // An index of -1 means not numbered yet. A port that registers again keeps its number, so
    // values that name it by index still find it.
    if (port->getIndex() == -1)
        port->setIndex(PPort::takeNextIndex());
    PPortID id;
    // Settings are restored before the port is listed and announced, so clients never see it first
    // under its unrestored name. A port without an ID is listed all the same.
    if (port->getID(id) && isSystemPort(port))
    {
        if (FAttributes* saved = findPortSettings(id))
            port->restoreSettings(saved);
    }
    ports.add(port);
    notify(port, PPort::kPortsChanged);
    return true;
}

bool PPortRegistry::unregisterPort(PPort* port)
{
    // The flag makes a second call return false, so the settings are stored and the clients told
    // once for each registration.
    if (!port || !port->hasFlag(PPort::kRegistered))
        return false;
    port->setFlag(PPort::kRegistered, false);
    ports.remove(port);
    if (isSystemPort(port))
        storePortSettings(port);
    notify(port, PPort::kPortsChanged);
    return true;
}

void PPortRegistry::forgetPort(PPort* port)
{
    ports.remove(port);
}

PPort* PPortRegistry::registeredAt(std::int32_t index) const
{
    // The cast relies on registerPort() being the only place that adds to the list.
    return static_cast<PPort*>(ports.at(index));
}

PPort* PPortRegistry::findPortByIndex(std::int32_t index) const
{
    for (std::int32_t i = 0; i < ports.count(); ++i)
    {
        if (registeredAt(i)->getIndex() == index)
            return registeredAt(i);
    }
    return nullptr;
}

PPort* PPortRegistry::findPortByID(const ConstString& id) const
{
    PPortID portID;
    for (std::int32_t i = 0; i < ports.count(); ++i)
    {
        // The first match in registration order wins when two ports share an ID.
        if (registeredAt(i)->getID(portID) && portID.equals(id))
            return registeredAt(i);
    }
    return nullptr;
}

bool PPortRegistry::findPorts(CmContainer& container, const PPortFilter& filter) const
{
    for (std::int32_t i = 0; i < ports.count(); ++i)
    {
        if (filter.accepts(registeredAt(i)))
            container.add(registeredAt(i));
    }
    return container.count() > 0;
}

void PPortRegistry::notify(PPort* port, std::int32_t code)
{
    // The port choosers follow first, so that clients see them up to date.
    PPortValue::portsChanged(port, code);
    // Dependents hear of the change later, through the deferred message, while the clients below
    // are called before notify() returns.
    deferChanged(code);
    IPort* face = port ? port->asInterface() : nullptr;
    // A client may remove itself while it is told.
    for (std::int32_t i = 0; i < clients.count(); ++i)
    {
        if (IPortRegistryNotification** client = clients.at(i))
            (*client)->portChanged(face, code);
    }
}

void PPortRegistry::storePortSettings(PPort* port)
{
    PPortID id;
    if (!port || !port->getID(id))
        return;
    // An existing entry is reused, so a port that comes and goes several times leaves one entry,
    // not several.
    FAttributes* entry = findPortSettings(id);
    if (!entry)
    {
        entry = new FAttributes;
        settings.add(entry);
    }
    // Emptying comes first so that a setting the port no longer stores does not linger; "ID" must
    // then be written again, or findPortSettings() would not find the entry.
    entry->removeAll();
    entry->setString("ID", id, true);
    port->storeSettings(entry);
    entry->flattenObjects();
}

FAttributes* PPortRegistry::findPortSettings(const ConstString& id) const
{
    String savedID;
    for (std::int32_t i = 0; i < settings.count(); ++i)
    {
        auto* entry = dynamic_cast<FAttributes*>(settings.at(i));
        if (entry && entry->getString("ID", savedID) && savedID.equals(id))
            return entry;
    }
    return nullptr;
}

bool PPortRegistry::loadSettings()
{
    SharedRef<FAttributes> file(new FAttributes);
    // The old settings are dropped only after the file was read, so a failed load leaves them as
    // they were.
    if (!loadObjectFileAs(String(kSettingsFile), kSettingsRoot, file))
        return false;
    settings.removeAll();
    const std::int32_t settingsCount = file->countList("Settings");
    for (std::int32_t i = 0; i < settingsCount; ++i)
    {
        FAttributes* entry = file->nextSubAttributes("Settings");
        if (!entry)
            break;
        settings.add(entry);
    }
    mappings.removeAll();
    const std::int32_t mappingCount = file->countList("Mappings");
    for (std::int32_t i = 0; i < mappingCount; ++i)
    {
        auto* mapping = new PPortIDMapping;
        // Only a mapping with both IDs is kept; a failed one is released here because no list has
        // taken it over.
        if (file->restoreNext("Mappings", mapping))
            mappings.add(mapping);
        else
            mapping->release();
    }
    return true;
}

bool PPortRegistry::saveSettings()
{
    // Ports still present have not been through unregisterPort(), so their current settings are
    // collected now. Entries of absent ports are written as they were last stored.
    for (std::int32_t i = 0; i < ports.count(); ++i)
    {
        if (isSystemPort(registeredAt(i)))
            storePortSettings(registeredAt(i));
    }
    SharedRef<FAttributes> file(new FAttributes);
    for (std::int32_t i = 0; i < settings.count(); ++i)
    {
        auto* entry = dynamic_cast<FAttributes*>(settings.at(i));
        if (entry && entry->getList().count() > 0)
        {
            // The extra reference is for the file's attributes, which let go of the entry when
            // they are destroyed; the settings list keeps its own.
            entry->addRef();
            file->appendSubAttributes("Settings", entry);
        }
    }
    for (std::int32_t i = 0; i < mappings.count(); ++i)
    {
        if (auto* mapping = dynamic_cast<PPortIDMapping*>(mappings.at(i)))
            file->storeList("Mappings", mapping);
    }
    // With nothing to keep, an old file is removed, since it would bring back outdated settings at
    // the next start. This counts as success.
    if (file->getList().count() == 0)
    {
        removeObjectFile(String(kSettingsFile));
        return true;
    }
    return saveObjectFileAs(String(kSettingsFile), kSettingsRoot, file, false);
}

void PPortRegistry::clearSettings()
{
    settings.removeAll();
    mappings.removeAll();
}

IPort* PPortRegistry::getPort(std::int32_t index)
{
    PPort* port = registeredAt(index);
    return port ? port->asInterface() : nullptr;
}

IPort* PPortRegistry::findPort(const char* id)
{
    PPort* port = id ? findPortByID(ConstString(id)) : nullptr;
    return port ? port->asInterface() : nullptr;
}

std::int32_t PPortRegistry::unregisterPort(FUnknown* object)
{
    auto* port = dynamic_cast<PPort*>(unknownToCmObject(object));
    if (!port)
        return E_INVALIDARG;
    // Connections are dropped before the clients hear of the removal, and also when the port turns
    // out not to be registered, which gives 1 instead of 0.
    port->disconnectAll();
    return unregisterPort(port) ? 0 : 1;
}

std::int32_t PPortRegistry::makePortID(IStringResult* result, const char* deviceName, const char* portName,
                                       bool source)
{
    if (!result)
        return E_INVALIDARG;
    PPortID id;
    // A missing name counts as an empty one, so null reaches neither ConstString.
    PPort::makePortID(id, ConstString(deviceName ? deviceName : ""), ConstString(portName ? portName : ""),
                      source);
    result->setText(id.isEmpty() ? "" : id.text8());
    return 0;
}

void PPortRegistry::addClient(IPortRegistryNotification* client)
{
    if (client && !clients.contains(client))
        clients.add(client);
}

void PPortRegistry::removeClient(IPortRegistryNotification* client)
{
    clients.remove(client);
}
