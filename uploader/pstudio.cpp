/*
 * Runs the life of the studio's devices and panels around one shared state flag, kStarted. Devices
 * enter through addDevice, directly or from components by way of ListFace::adopt and
 * addNumberedDevice, and live as children of the tree's root. Before startStudio they are only
 * stored; after it, addDevice also activates them. Messages and port notifications arrive through
 * receiveMessage and updateFrom, which start detection, open panels or pass the news on to the
 * devices. A device whose activation failed stays in the tree with kActivationFailed set, and the
 * stopping and removing code reads that flag to leave it alone.
 */
#include "uploader/pstudio.h"

#include "base/cmstring.h"
#include "base/componentcategories.h"
#include "base/componentservices.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fdefaultpool.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/upanel.h"
#include "ui/values/commandlookup.h"
#include "uploader/applicationlink.h"
#include "uploader/commandhandlers.h"
#include "uploader/idevicedetector.h"
#include "uploader/pdevice.h"
#include "uploader/pdevicetree.h"
#include "uploader/ppanelentry.h"
#include "uploader/ppanelstrip.h"
#include "uploader/ppendingdevicesetting.h"
#include "uploader/pport.h"
#include "uploader/pportregistry.h"

#include <cstring>
#include <string>

namespace
{
// Not counted: the constructor sets it, so the studio made last is the current one, even one made
// by clone.
PStudio* currentStudio = nullptr;

// Highest number addDevice tries as a name suffix before it gives up and answers false.
constexpr std::int32_t kMaxNameNumber = 999999999;

const TranslatedText notRemovableText("This device \"%s\" can not be removed.");

// The class registry makes the running studio's list by either ID.
FUnknown* createDeviceList()
{
    PStudio* studio = PStudio::instance();
    if (!studio)
        return nullptr;
    // The caller receives a reference to the existing studio, not a new object. The list face
    // passes its release on to the studio, so this count is the one the caller later gives back.
    studio->addRef();
    return studio->asDeviceList();
}

MetaClass deviceListRecord(nullptr, createDeviceList, &IDeviceList::iid);
MetaClass deviceList2Record(nullptr, createDeviceList, &IDeviceList2::iid);
} // namespace

PStudio::PStudio()
{
    // The owning lists take over the reference of what is appended, which is why the new CmString
    // below is not released here. The sharing lists hold references of their own beside the
    // caller's.
    pendingSettings.setOwnership(CmContainer::kOwning);
    deviceClasses.setOwnership(CmContainer::kOwning);
    panelEntries.setOwnership(CmContainer::kSharing);
    panelListeners.setOwnership(CmContainer::kSharing);
    currentStudio = this;
    deviceClasses.append(new CmString("Device Class"));
    tree = new PDeviceTree;
}

PStudio::~PStudio()
{
    // Nothing may reach a studio that is gone: not the registry's
    // notifications, not a posted "DetectDevices".
    if (isStarted())
        PPortRegistry::instance().removeDependent(this);
    // A "DetectDevices" message may still be waiting with this studio as its receiver.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FObject*>(this));
    if (CommandHandlers* handlers = CommandHandlers::get(); handlers && isStarted())
        handlers->removeHandler(this);
    if (panelStrip)
        panelStrip->removeDependent(this);
    // Another studio may have become the current one since, and its entry must stay. Clearing
    // comes before the devices go, so code that runs during their removal no longer finds this
    // studio through instance.
    if (currentStudio == this)
        currentStudio = nullptr;
    tree->getRootNode()->removeAllChildren();
    tree->release();
}

PStudio* PStudio::instance()
{
    return currentStudio;
}

void PStudio::setInstance(PStudio* studio)
{
    currentStudio = studio;
}

std::int32_t PStudio::queryInterface(const FUID& iid, void** obj)
{
    // One face answers both IDs. Its reference calls end in the studio's count, so the addRef here
    // pairs with a release on the face.
    if (iid == IDeviceList::iid || iid == IDeviceList2::iid)
    {
        addRef();
        *obj = &listFace;
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t PStudio::countDevices() const
{
    return tree->getRootNode()->countChildren();
}

PDevice* PStudio::getDevice(std::int32_t index) const
{
    // The cast gives null for a child that is no device, so loops over the index check each
    // result.
    return PDevice::cast(tree->getRootNode()->childAt(index));
}

bool PStudio::activateDevice(PDevice* device)
{
    if (device->activate())
        return true;
    // The mark keeps stopStudio and removeDevice from deactivating a device that never became
    // active.
    device->setNodeFlag(PDevice::kActivationFailed, true);
    return false;
}

bool PStudio::startStudio()
{
    if (isStarted())
        return true;
    FDefaultPool::instance().remove("MIDIPortReassign", 0);
    // Activation and onActivated run as two passes: by the time the first device hears
    // onActivated, activation has been tried on all of them. The second pass also reaches devices
    // whose activation failed.
    for (std::int32_t i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDevice(i))
        {
            if (ApplicationLink* application = ApplicationLink::get())
                application->showStartupProgress(device->getTitle());
            activateDevice(device);
        }
    for (std::int32_t i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDevice(i))
            device->onActivated();
    if (CommandHandlers* handlers = CommandHandlers::get())
        handlers->addHandler(this);
    // From here on addDevice activates what it adds, and updateFrom passes notifications on.
    flags |= kStarted;
    // Detection is posted and comes back through receiveMessage, so it does not run inside the
    // start itself.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(static_cast<FObject*>(this), new FMessage("DetectDevices"), true);
    PPortRegistry::instance().addDependent(this);
    return true;
}

bool PStudio::stopStudio()
{
    if (!isStarted())
        return true;
    // Unhooked first: kStarted stays set until the end, so a port change during the deactivations
    // would otherwise still post a new detection.
    PPortRegistry::instance().removeDependent(this);
    if (CommandHandlers* handlers = CommandHandlers::get())
        handlers->removeHandler(this);
    for (std::int32_t i = countDevices() - 1; i >= 0; --i)
    {
        PDevice* device = getDevice(i);
        if (device && !device->hasNodeFlag(PDevice::kActivationFailed))
            device->deactivate();
        // Updates deferred while this device was deactivated are delivered before the next one is
        // taken down.
        UpdateHandler::instance(true)->deliverDeferred(nullptr);
    }
    if (panelStrip)
        panelStrip->close();
    flags &= ~kStarted;
    return true;
}

void PStudio::removeAllDevices()
{
    // Nothing is deactivated or reported here, so active devices need stopStudio first.
    tree->getRootNode()->removeAllChildren();
    panelEntries.removeAll();
}

bool PStudio::nameTaken(const ConstString& name, const PDevice* except) const
{
    for (std::int32_t i = 0; i < countDevices(); ++i)
    {
        // The device passed as except never counts as a rival for its own name.
        PDevice* other = getDevice(i);
        if (other && other != except && other->getTitle().equals(name))
            return true;
    }
    return false;
}

PDevice* PStudio::findDeviceByName(const ConstString& name) const
{
    for (std::int32_t i = 0; i < countDevices(); ++i)
    {
        PDevice* device = getDevice(i);
        if (device && device->getTitle().equals(name))
            return device;
    }
    return nullptr;
}

bool PStudio::addDevice(PDevice* device, std::int32_t deviceFlags)
{
    if (!device)
        return false;
    PDeviceNode* root = tree->getRootNode();
    // A device already under the root is refused, and the caller keeps its reference, as with
    // every false answer.
    if (root->indexOfChild(device) >= 0)
        return false;
    if (nameTaken(device->getTitle(), device))
    {
        const FString base(device->getTitle());
        FString candidate;
        std::int32_t number = 2;
        for (;; ++number)
        {
            if (number > kMaxNameNumber)
                return false;
            // Each try starts again from the original title, so numbers do not pile up. With
            // "Mixer" and "Mixer 2" taken, number 2 gives "Mixer 2", which is refused, and number
            // 3 gives "Mixer 3", which is kept.
            candidate.assign(base);
            candidate.append8(" ").append8(std::to_string(number).c_str());
            if (!nameTaken(candidate, device))
                break;
        }
        device->setTitle(candidate.text16());
    }
    // The given flags join those the device already has, and they are set before it enters the
    // tree.
    device->setNodeFlags(device->getNodeFlags() | deviceFlags);
    root->addChild(device);
    if (isStarted())
    {
        // A pending setting is applied only after successful activation and onActivated. A device
        // that fails to activate is still added, and the answer is still true.
        if (activateDevice(device))
        {
            device->onActivated();
            if (device->hasNodeFlag(PDevice::kApplyPendingSetting))
                applyPendingSetting(device);
        }
    }
    reportDevicesChanged();
    return true;
}

bool PStudio::applyPendingSetting(PDevice* device)
{
    for (std::int32_t i = 0; i < pendingSettings.count(); ++i)
    {
        auto* setting = static_cast<PPendingDeviceSetting*>(pendingSettings.at(i));
        if (setting->getDeviceID().equals(device->getID()))
        {
            // The result is taken before removeAt, because the owning list gives up its reference
            // to the setting there. A setting is used once: it leaves the list even when applying
            // it failed.
            const bool applied = setting->applyTo(device);
            pendingSettings.removeAt(i);
            return applied;
        }
    }
    return false;
}

void PStudio::addPendingSetting(PPendingDeviceSetting* setting)
{
    // Settings are looked up only while addDevice runs, so one must be here before its device is
    // added to a started studio.
    if (setting)
        pendingSettings.append(setting);
}

bool PStudio::addNumberedDevice(std::int32_t number, PDevice* device, bool flag)
{
    // Checked before the renaming below, so a device already in the tree keeps its ID and title.
    if (!device || tree->getRootNode()->indexOfChild(device) >= 0)
        return false;
    if (number > 0)
    {
        std::string suffix(1, ' ');
        // Number 1 makes the suffix " 2", so "Mixer" becomes "Mixer 2"; number 0 leaves both texts
        // alone. The sum is made in 64 bits because the largest 32-bit number plus 1 would
        // overflow.
        suffix += std::to_string(static_cast<std::int64_t>(number) + 1);
        FString id(device->getID());
        id.append8(suffix.c_str());
        FString title(device->getTitle());
        title.append8(suffix.c_str());
        device->setID(id.text16());
        device->setTitle(title.text16());
    }
    // addDevice may still change the title if the numbered one is taken as well.
    return addDevice(device, PDevice::kMadeByList | (flag ? 0 : PDevice::kNumbered));
}

bool PStudio::removeDevice(PDevice* device)
{
    if (!device)
        return false;
    // Tested before anything is touched, so a refused device stays active and in the tree.
    if (device->hasNodeFlag(PDevice::kNotRemovable))
    {
        FString text;
        text.printChecked(ConstString(notRemovableText.text()), device->getTitle());
        showAlert(text);
        return false;
    }
    // Deactivation comes while the tree still holds the device. After removeChild the pointer is
    // good only for a caller with its own reference.
    if (isStarted() && !device->hasNodeFlag(PDevice::kActivationFailed))
        device->deactivate();
    tree->getRootNode()->removeChild(device);
    reportDevicesChanged();
    return true;
}

void PStudio::reportDevicesChanged()
{
    // Two audiences hear of it: dependents of the studio, and dependents of the tree's root node.
    changed(kDevicesChanged);
    tree->getRootNode()->changed(1);
}

void PStudio::detectDevices()
{
    ComponentCategories* registry = ComponentCategories::get();
    if (!registry)
        return;
    const char* category = "Device Detection";
    const std::int32_t count = registry->countCategory(category);
    for (std::int32_t i = 0; i < count; ++i)
    {
        SharedRef<FUnknown> component(registry->createByIndex(category, i));
        if (!component)
            continue;
        QueryPtr<IComponentBase> base(component);
        QueryPtr<IDeviceDetector> detector(component);
        // A component needs both interfaces: one to be initialized and terminated, the other to
        // describe itself and detect.
        if (!base || !detector)
            continue;
        if (base->initialize(registry->getHostContext()) != S_OK)
            continue;
        DeviceDetectorInfo info;
        // Both texts are checked for null before strcmp reads them.
        if (detector->getDescription(&info) == S_OK && info.kind && info.method &&
            std::strcmp(info.kind, "Remote Devices") == 0 && std::strcmp(info.method, "Plug and Play") == 0)
            detector->detect();
        // Pairs with the successful initialize above, also when the description did not match and
        // nothing was detected.
        base->terminate();
    }
}

std::int32_t PStudio::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("DetectDevices"))
    {
        detectDevices();
        return 1;
    }
    if (message->isNamed("Quitting"))
    {
        // The devices' answers are not looked at; the message counts as handled either way.
        for (std::int32_t i = 0; i < countDevices(); ++i)
            if (PDevice* device = getDevice(i))
                device->receiveMessage(message);
        return 1;
    }
    if (message->isNamed("MenuSelect"))
    {
        const std::int64_t tag = message->getInt("Tag");
        if (tag < kPanelMenuTags || tag > kPanelMenuTags + 0xFFF)
            return 0;
        // The low 12 bits are the entry's index: tag 0x12003 opens entry 3. An index past the list
        // opens nothing, yet the message still counts as handled.
        static_cast<void>(openPanel(static_cast<std::int32_t>(tag & 0xFFF)));
        return 1;
    }
    if (message->isNamed("Interpret"))
        return interpretPanelAction(message);
    return 0;
}

std::int32_t PStudio::interpretPanelAction(FMessage* message)
{
    FString category;
    FString name;
    if (!readActionNames(message->getObject("Action"), category, name) || !category.equals8("Devices"))
        return 0;
    if (name.equals8("Show Panel"))
    {
        showPanelStrip();
        return 1;
    }
    // Answers 0, so the caller sees this action as not handled. Other names answer 1, even when no
    // entry bears them.
    if (name.equals8("Setup"))
        return 0;
    static_cast<void>(openPanelByName(name));
    return 1;
}

void PStudio::addPanelEntry(PPanelEntry* entry)
{
    if (entry)
        panelEntries.append(entry);
}

PPanelEntry* PStudio::getPanelEntry(std::int32_t index) const
{
    return static_cast<PPanelEntry*>(panelEntries.at(index));
}

void PStudio::addPanelListener(CmObject* listener)
{
    // A listener is kept once, so it hears each opening once and a single removal is enough.
    if (listener && !panelListeners.contains(listener))
        panelListeners.append(listener);
}

void PStudio::removePanelListener(CmObject* listener)
{
    panelListeners.remove(listener);
}

UWindow* PStudio::openPanel(std::int32_t index)
{
    PPanelEntry* entry = getPanelEntry(index);
    if (!entry)
        return nullptr;
    UView* contents = entry->getContents();
    // No contents means no panel exists yet, so one is made and shown.
    if (!contents)
        return createPanelWindow(entry, true);
    auto* window = dynamic_cast<UWindow*>(contents->getRootView());
    if (!window)
        return nullptr;
    // Only a hidden window that is no UPanel is brought back; everything else goes on to be
    // closed.
    if (!dynamic_cast<UPanel*>(window) && !window->isVisible())
    {
        window->show();
        window->toFront();
        return window;
    }
    // Asking for an open panel again closes it.
    if (window->canClose())
        window->cancel();
    return nullptr;
}

UWindow* PStudio::openPanelByName(const ConstString& name)
{
    for (std::int32_t i = 0; i < countPanelEntries(); ++i)
        if (getPanelEntry(i)->getName().equals(name))
            return openPanel(i);
    return nullptr;
}

UWindow* PStudio::createPanelWindow(PPanelEntry* entry, bool show)
{
    // A null entry ends at the check below, so the code after it can use entry freely.
    UView* made = entry ? entry->make() : nullptr;
    if (!made)
        return nullptr;
    auto* window = dynamic_cast<UWindow*>(made);
    if (!window)
    {
        if (auto* base = dynamic_cast<UBaseView*>(made))
        {
            window = base->setWindowized(UBaseView::kStoredState, true, false, nullptr);
            made->release(); // the window holds the view now
        }
        else
        {
            const Rect& frame = made->getFrame();
            constexpr std::uint32_t kPanelWindowStyle = 253;
            // Only the size is taken from the view, not its position: a frame 300 wide and 200
            // high gives the corners 100, 100 and 400, 300.
            window = new UDocWindow(Rect(100, 100, 100 + frame.width(), 100 + frame.height()), kPanelWindowStyle,
                                    made->getTitle().text16());
            window->addView(made);
        }
        if (!window)
            return nullptr;
    }
    if (show)
        window->show();
    if (UDesktop* desktop = UDesktop::get())
        if (!desktop->containsWindow(window))
            desktop->addWindow(window);
    SharedRef<FMessage> opened(new FMessage("Device Panel OpenClose"));
    opened->setInt("ID", entry->getID());
    opened->setObject("Window", window, false);
    // Listeners hear of the window last, when it is complete and on the desktop, and also when it
    // was made without being shown.
    for (std::int32_t i = 0; i < panelListeners.count(); ++i)
        panelListeners.at(i)->receiveMessage(opened);
    return window;
}

void PStudio::showPanelStrip()
{
    if (panelStrip)
    {
        panelStrip->toFront();
        return;
    }
    panelStrip = new PPanelStrip;
    // The pointer is not counted, so the studio must be a dependent to learn in updateFrom that
    // the strip is going and forget it.
    panelStrip->addDependent(this);
}

void PStudio::updateFrom(CmObject* changedObject, std::int32_t message)
{
    // Handled before the check for kStarted, so a strip that goes while the studio is stopped is
    // forgotten too. Its notifications do not reach the devices.
    if (panelStrip && changedObject == static_cast<CmObject*>(panelStrip))
    {
        if (message == 2)
        {
            panelStrip->removeDependent(this);
            panelStrip = nullptr;
        }
        return;
    }
    if (!isStarted())
        return;
    // The detection is only posted; the same notification still goes on to the devices below.
    if (changedObject == &PPortRegistry::instance() && message == PPort::kPortsChanged)
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(static_cast<FObject*>(this), new FMessage("DetectDevices"), true);
    for (std::int32_t i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDevice(i))
            device->updateFrom(changedObject, message);
}

PDevice* PStudio::deviceOfType(const char* typeName, std::int32_t index) const
{
    if (!typeName)
        return nullptr;
    for (std::int32_t i = 0, seen = 0; i < countDevices(); ++i)
    {
        PDevice* device = getDevice(i);
        // seen rises only for devices of the type, as the name is compared first. With types A, B,
        // A and index 1, the first A raises seen to 1, B is passed over and the second A is
        // returned.
        if (device && device->getClassName().equals8(typeName) && seen++ == index)
            return device;
    }
    return nullptr;
}

namespace
{
IDevice2* retainedDevice(PDevice* device)
{
    if (!device)
        return nullptr;
    // The reference is the caller's, who has to release it.
    device->addRef();
    return device->asDevice();
}
} // namespace

IDevice2* PStudio::ListFace::getDeviceAt(std::int32_t index)
{
    return retainedDevice(studio.getDevice(index));
}

std::int32_t PStudio::ListFace::countDevicesOfType(const char* typeName)
{
    std::int32_t count = 0;
    // Asks for index 0, 1, 2 and so on; the first index without a device is the count. A null type
    // name gives 0.
    while (studio.deviceOfType(typeName, count))
        ++count;
    return count;
}

IDevice2* PStudio::ListFace::getDeviceOfType(const char* typeName, std::int32_t index)
{
    return retainedDevice(studio.deviceOfType(typeName, index));
}

IDevice2* PStudio::ListFace::adopt(FUnknown* made, std::int32_t number, bool flag)
{
    if (!made)
        return nullptr;
    // The reference of the making becomes the studio's.
    PDevice* device = PDevice::cast(unknownToCmObject(made));
    // On failure the studio has not taken the reference, so it is released here. On success the
    // caller gets a second one through retainedDevice.
    if (!device || !studio.addNumberedDevice(number, device, flag))
    {
        made->release();
        return nullptr;
    }
    return retainedDevice(device);
}

IDevice2* PStudio::ListFace::createDevice(const FUID& classID, std::int32_t number, bool flag)
{
    ComponentLookup* registry = ComponentLookup::getRegistry();
    if (!classID.isValid() || !registry)
        return nullptr;
    return adopt(registry->queryClassInfo(classID), number, flag);
}

IDevice2* PStudio::ListFace::createDeviceByName(const char* category, const char* className,
                                                std::int32_t number, bool flag)
{
    ComponentCategories* registry = ComponentCategories::get();
    if (!category || !className || !registry)
        return nullptr;
    return adopt(registry->createByName(category, className), number, flag);
}

std::int32_t PStudio::ListFace::removeDevice(FUnknown* unknown)
{
    PDevice* device = PDevice::cast(unknownToCmObject(unknown));
    // Tested here too, so a component gets an error code and the user does not see the alert of
    // PStudio::removeDevice.
    if (!device || device->hasNodeFlag(PDevice::kNotRemovable))
        return E_INVALIDARG;
    return studio.removeDevice(device) ? S_OK : 1;
}
