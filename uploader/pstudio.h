#pragma once

// PStudio: the one object that owns the program's devices. It keeps them as
// the children of its device tree's root, activates them when it starts and
// deactivates them when it stops, gives every device a unique display name
// (and, through the tree, a unique node ID), runs device detection through
// plug-in components, and offers its devices to components as IDeviceList2
// (also made by the class registry from the list's two IDs).
//
// One studio exists per run: the constructor makes it the process's studio
// (instance) until the application clears that at shutdown, or the studio
// goes.
//
// Its panel side keeps the device panels that devices and components offer
// (PPanelEntry, shared with whoever added them): "MenuSelect" with a tag in
// 0x12000-0x12FFF and the "Devices" actions of "Interpret" open them by
// index or name, asking for an open one again closes it, panel listeners
// hear "Device Panel OpenClose" when one is made, and the panel strip
// (PPanelStrip) offers a button for each.
//
// Threads: the studio is a main-thread object. Start and stop come from the
// application, messages at idle time, notifications from the port registry;
// all on the main thread.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/conststring.h"
#include "uploader/idevicelist.h"

#include <cstdint>

class PDevice;
class PDeviceTree;
class PPanelEntry;
class PPanelStrip;
class PPendingDeviceSetting;
class UWindow;

class PStudio : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PStudio, CmObject)

    // Studio flags.
    static constexpr std::uint32_t kStarted = 0x4;

    // Change messages of the studio.
    static constexpr std::int32_t kDevicesChanged = 102;

    PStudio();
    PStudio(const PStudio&) = delete;
    PStudio& operator=(const PStudio&) = delete;
    // Releases every device still under the root, then the tree.
    ~PStudio() override;

    // The process's studio; null before one is made and after it is cleared.
    static PStudio* instance();
    // The application clears it (null) at shutdown.
    static void setInstance(PStudio* studio);

    // The device list with the object's own count.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // A new, empty studio: a copy must not share the tree or the lists.
    CmObject* clone() const override { return new PStudio; }

    // Activates the devices, takes a place among the command handlers,
    // posts "DetectDevices" and follows the port registry. True.
    bool startStudio();
    // Deactivates the devices from the last to the first. True.
    bool stopStudio();
    bool isStarted() const { return (flags & kStarted) != 0; }
    // From the last device to the first, then every panel entry.
    void removeAllDevices();
    // Takes over the caller's reference when it answers true. Renames a
    // device whose display name another device has ("Name 2", "Name 3",
    // ...), sets the flags and, once started, activates the device.
    [[nodiscard]] bool addDevice(PDevice* device, std::int32_t flags);
    // Devices made through the device list: number > 0 appends number + 1
    // to the ID and the title first.
    [[nodiscard]] bool addNumberedDevice(std::int32_t number, PDevice* device, bool flag);
    // Refused, with an alert, for a device that cannot be removed (0x80).
    // The studio releases its reference.
    bool removeDevice(PDevice* device);
    // The first device whose display name is the text; null when none.
    PDevice* findDeviceByName(const ConstString& name) const;
    // Runs the components of the category "Device Detection" that describe
    // themselves as "Remote Devices" found by "Plug and Play".
    void detectDevices();

    // "DetectDevices" runs detection, "Quitting" goes to every device;
    // "MenuSelect" (tag 0x12000 + index) and "Interpret" with a "Devices"
    // action open panels ("Show Panel" the strip, "Setup" is not handled).
    std::int32_t receiveMessage(FMessage* message) override;
    // The panel strip going away (2) is forgotten. While started: a port
    // registered or unregistered (100) brings detection at idle; every
    // notification goes on to the devices.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // ---- Panels ----

    // Tags of "MenuSelect" that open panels: kPanelMenuTags + index.
    static constexpr std::int32_t kPanelMenuTags = 0x12000;

    // The studio adds a reference of its own.
    void addPanelEntry(PPanelEntry* entry);
    std::int32_t countPanelEntries() const { return panelEntries.count(); }
    // Null outside the list. Borrowed.
    PPanelEntry* getPanelEntry(std::int32_t index) const;
    // Listeners receive "Device Panel OpenClose" with "ID" and "Window" when
    // a panel window is made; the studio holds a reference to each.
    void addPanelListener(CmObject* listener);
    void removePanelListener(CmObject* listener);
    // Makes the entry's panel when it has none (shown); brings a hidden
    // window that is no panel to the front; closes an open one, which
    // answers null. Null for an index outside the list or when nothing
    // could be made. Borrowed: a shown window holds itself.
    UWindow* openPanel(std::int32_t index);
    // The first entry of that name, as openPanel.
    UWindow* openPanelByName(const ConstString& name);
    // Runs the entry's create function and puts what it made into a window
    // unless it is one: a base view in its own window, any other view in a
    // new window of its size. Tells the panel listeners. Borrowed.
    UWindow* createPanelWindow(PPanelEntry* entry, bool show);
    // Brings the strip forward, or makes it.
    void showPanelStrip();
    // Null while there is none. Borrowed: the strip holds itself.
    PPanelStrip* getPanelStrip() const { return panelStrip; }

    // Waits for the device whose node ID it names; taken over.
    void addPendingSetting(PPendingDeviceSetting* setting);
    std::int32_t countPendingSettings() const { return pendingSettings.count(); }

    std::int32_t countDevices() const;
    // Null outside the list or for a child that is no device.
    PDevice* getDevice(std::int32_t index) const;
    PDeviceTree* getTree() const { return tree; }
    const CmLinkedList& getDeviceClasses() const { return deviceClasses; }
    IDeviceList2* asDeviceList() { return &listFace; }

private:
    class ListFace : public IDeviceList2
    {
    public:
        explicit ListFace(PStudio& studio) : studio(studio) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return studio.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return studio.addRef(); }
        std::uint32_t release() override { return studio.release(); }
        std::int32_t countDevices() override { return studio.countDevices(); }
        IDevice2* getDeviceAt(std::int32_t index) override;
        std::int32_t countDevicesOfType(const char* typeName) override;
        IDevice2* getDeviceOfType(const char* typeName, std::int32_t index) override;
        IDevice2* createDevice(const FUID& classID, std::int32_t number, bool flag) override;
        IDevice2* createDeviceByName(const char* category, const char* className, std::int32_t number,
                                     bool flag) override;
        std::int32_t removeDevice(FUnknown* device) override;

    private:
        // Adds a made component that is a device; releases anything else.
        IDevice2* adopt(FUnknown* made, std::int32_t number, bool flag);

        PStudio& studio;
    };

    // The index-th device of that type name; null when none.
    PDevice* deviceOfType(const char* typeName, std::int32_t index) const;
    // Another device under the root with that display name.
    bool nameTaken(const ConstString& name, const PDevice* except) const;
    bool applyPendingSetting(PDevice* device);
    // Activates the device; marks it when that fails. True on success.
    bool activateDevice(PDevice* device);
    void reportDevicesChanged();
    std::int32_t interpretPanelAction(FMessage* message);

    PDeviceTree* tree = nullptr;
    CmLinkedList pendingSettings;
    CmLinkedList deviceClasses;
    CmLinkedList panelEntries;
    CmLinkedList panelListeners;
    PPanelStrip* panelStrip = nullptr; // not counted; the studio is its dependent
    std::uint32_t flags = 0;
    ListFace listFace{*this};
};
