// The studio: unique names, activation around start and stop, removal,
// the device list, detection and pending settings.

#include "uploader/pstudio.h"

#include "base/classfactory.h"
#include "base/componentcategories.h"
#include "base/componentservices.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/useralert.h"
#include "uploader/applicationlink.h"
#include "uploader/idevicedetector.h"
#include "uploader/pdevicetree.h"
#include "uploader/pmididevice.h"
#include "uploader/ppendingdevicesetting.h"
#include "uploader/pportkinds.h"
#include "uploader/pportregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Collects, in call order, what the fake devices, the detectors and the application link do while
// a studio drives them, so a test can compare a whole sequence instead of single effects. The
// studio calls the fakes, they append short lines such as "activate Early", and the test compares
// the vector with the expected list. The vector outlives the single test, so the StudioTest
// constructor empties it, and tests empty it again between phases to look at the latest step
// alone.
std::vector<std::string> journal;

std::string text8(const ConstString& text)
{
    return text.text8();
}

// A device that writes its activation, deactivation and restores into the
// journal; activation fails when asked to.
class JournalDevice : public PDevice
{
public:
    explicit JournalDevice(const char* name, bool failing = false) : PDevice(name, nullptr), failing(failing)
    {
    }
    // The line is written before the answer is given, so a device that fails still shows its
    // attempt. The title is read at call time, so a name numbered by then appears with its number.
    bool activate() override
    {
        journal.push_back("activate " + text8(getTitle()));
        return !failing;
    }
    bool deactivate() override
    {
        journal.push_back("deactivate " + text8(getTitle()));
        return true;
    }
    // Kept apart from the "activate" line because the studio makes this call as a second step,
    // whose place in the sequence the tests check.
    void onActivated() override { journal.push_back("activated " + text8(getTitle())); }
    // Only the "Setting" string is recorded, which is enough to tell which stored attributes
    // arrived: "kept" becomes "restore kept".
    bool restoreAttributes(FAttributes* attributes) override
    {
        FString text;
        attributes->getString("Setting", text);
        journal.push_back("restore " + text8(text));
        return true;
    }
    std::int32_t receiveMessage(FMessage* message) override
    {
        journal.push_back(std::string(message->getName()) + " to " + text8(getTitle()));
        return 1;
    }
    bool failing;
};

class ApplicationRecorder : public ApplicationLink
{
public:
    // The recorder is the application link for as long as it lives. The destructor sets the link
    // to null, so no pointer to a destroyed local stays behind. It does not put back a link that
    // was set before.
    ApplicationRecorder() { ApplicationLink::set(this); }
    ~ApplicationRecorder() { ApplicationLink::set(nullptr); }
    void showStartupProgress(const ConstString& text) override
    {
        journal.push_back("progress " + text8(text));
    }
    std::int32_t receiveMessage(FMessage*) override { return 0; }
};

// Filled by recordAlert, a plain function that has no object of its own to write into.
std::vector<std::string> alerts;

void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(text.text8());
}

class StudioTest : public ::testing::Test
{
protected:
    // The studio member already exists when this body runs. Messages that an earlier test left in
    // the shared messenger are delivered here, so a later deliverPosted() in the test handles only
    // what the test itself caused.
    StudioTest()
    {
        journal.clear();
        alerts.clear();
        setAlertFunction(recordAlert);
        FMessenger::instance()->deliverPosted();
    }
    // The body runs before the studio member is released, so the studio is stopped while it is
    // still whole. Tests may have stopped it already or never started it. The recorder is taken
    // out first, so alerts from this stop are not recorded.
    ~StudioTest() override
    {
        setAlertFunction(nullptr);
        studio->stopStudio();
    }

    // Adds a device to the studio; the studio holds it.
    template <class Device> Device* add(Device* device, std::int32_t flags = 0)
    {
        // An EXPECT is used because the function returns a value and ASSERT_TRUE works only in
        // functions returning void. A refused device is therefore reported, but the test goes on.
        EXPECT_TRUE(studio->addDevice(device, flags));
        return device;
    }

    // The fixture is built anew for each test, so every StudioTest starts with a fresh studio that
    // has not been started.
    SharedRef<PStudio> studio{new PStudio};
};

TEST_F(StudioTest, EqualNamesAreNumbered)
{
    // The first device keeps the bare name and the numbers begin at 2, so three equal names end as
    // "MIDI Device", "MIDI Device 2" and "MIDI Device 3".
    PDevice* first = add(new PMidiDevice);
    PDevice* second = add(new PMidiDevice);
    PDevice* third = add(new PMidiDevice);
    EXPECT_EQ(text8(first->getTitle()), "MIDI Device");
    EXPECT_EQ(text8(second->getTitle()), "MIDI Device 2");
    EXPECT_EQ(text8(third->getTitle()), "MIDI Device 3");
    EXPECT_EQ(text8(third->getID()), "MIDI Device 3"); // the tree numbers IDs alike
    EXPECT_EQ(studio->findDeviceByName(ConstString(u"MIDI Device 2")), second);

    EXPECT_FALSE(studio->addDevice(second, 0)); // already there
    EXPECT_FALSE(studio->addDevice(nullptr, 0));
    // Neither refused call may change the list, so the count stays at the three devices added
    // above.
    EXPECT_EQ(studio->countDevices(), 3);
}

TEST_F(StudioTest, DevicesAreActivatedByStartOrWhenAddedAfterIt)
{
    ApplicationRecorder application;
    // Planted before the start so that the null result of getDefaults() further down shows that
    // starting removed the "MIDIPortReassign" entry.
    FDefaultPool::instance().setInt("MIDIPortReassign", "x", 1);
    add(new JournalDevice("Early"));
    PDevice* failing = add(new JournalDevice("Broken", true));
    EXPECT_TRUE(journal.empty()); // not started: nothing is activated

    ASSERT_TRUE(studio->startStudio());
    EXPECT_TRUE(studio->isStarted());
    // Starting takes two passes: every device first gets its progress line and its activate()
    // call, and onActivated() follows once all have been tried. "Broken" gets the second call too,
    // although its activate() returned false; the failure is kept in its node flag.
    EXPECT_EQ(journal, (std::vector<std::string>{"progress Early", "activate Early", "progress Broken",
                                                 "activate Broken", "activated Early", "activated Broken"}));
    EXPECT_TRUE(failing->hasNodeFlag(PDevice::kActivationFailed));
    EXPECT_EQ(FDefaultPool::instance().getDefaults("MIDIPortReassign", 0, false), nullptr);

    journal.clear();
    add(new JournalDevice("Late"));
    PDevice* lateFailing = add(new JournalDevice("Late broken", true));
    // A device added to a running studio is activated at once and without a progress line. Here a
    // failure does end the sequence: "Late broken" gets no onActivated(), unlike "Broken" during
    // the start.
    EXPECT_EQ(journal, (std::vector<std::string>{"activate Late", "activated Late", "activate Late broken"}));
    EXPECT_TRUE(lateFailing->hasNodeFlag(PDevice::kActivationFailed));

    // Stopping goes from the last to the first and skips failed devices.
    journal.clear();
    ASSERT_TRUE(studio->stopStudio());
    EXPECT_EQ(journal, (std::vector<std::string>{"deactivate Late", "deactivate Early"}));
    // A second stop also reports success but touches no device, so the journal keeps its two
    // lines.
    EXPECT_TRUE(studio->stopStudio());
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(StudioTest, NotRemovableDevicesStay)
{
    PDevice* fixed = add(new JournalDevice("Loader"), PDevice::kNotRemovable);
    PDevice* plain = add(new JournalDevice("Plain"));
    IDeviceList2* list = studio->asDeviceList();

    EXPECT_EQ(list->removeDevice(fixed->asDevice()), E_INVALIDARG);
    EXPECT_TRUE(alerts.empty()); // the list refuses without an alert
    // Asked directly, the studio also refuses, but it answers false and raises an alert that
    // carries the device's title.
    EXPECT_FALSE(studio->removeDevice(fixed));
    EXPECT_EQ(alerts, std::vector<std::string>{"This device \"Loader\" can not be removed."});
    EXPECT_EQ(studio->countDevices(), 2);

    // An object that is no device and a null pointer get the same code as the fixed device, so a
    // caller cannot tell the three cases apart by the result.
    SharedRef<CmObject> other(new CmObject);
    EXPECT_EQ(list->removeDevice(other), E_INVALIDARG);
    EXPECT_EQ(list->removeDevice(nullptr), E_INVALIDARG);

    // The studio has to run for this part, because the removal is expected to deactivate the
    // device first. The journal is emptied afterwards to drop the lines of the start.
    ASSERT_TRUE(studio->startStudio());
    journal.clear();
    EXPECT_EQ(list->removeDevice(plain->asDevice()), S_OK);
    EXPECT_EQ(journal, std::vector<std::string>{"deactivate Plain"});
    EXPECT_EQ(studio->countDevices(), 1);
}

TEST_F(StudioTest, DeviceListCountsAndHandsOutDevices)
{
    add(new JournalDevice("Kind"));
    add(new JournalDevice("Other"));
    PDevice* second = add(new JournalDevice("Kind"));
    IDeviceList2* list = studio->asDeviceList();

    EXPECT_EQ(list->countDevices(), 3);
    // The third device is titled "Kind 2" by now and still counts as "Kind": the type is the name
    // it was made with, not the numbered title.
    EXPECT_EQ(list->countDevicesOfType("Kind"), 2);
    EXPECT_EQ(list->countDevicesOfType(nullptr), 0);
    // The index counts from zero among the devices of that type only. Index 1 is therefore the
    // third device of the studio, passing over "Other", and index 2 is past the end.
    SharedRef<IDevice2> found(list->getDeviceOfType("Kind", 1));
    EXPECT_EQ(found.get(), second->asDevice());
    EXPECT_EQ(text8(FString(found->getTitle())), "Kind 2");
    EXPECT_EQ(list->getDeviceOfType("Kind", 2), nullptr);
    EXPECT_EQ(list->getDeviceAt(3), nullptr);

    // The class registry makes the running studio's list.
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IDeviceList2::iid));
    QueryPtr<IDeviceList2> asked(made);
    EXPECT_EQ(asked.get(), list);
}

// Makes devices by class ID and by category and name.
class DeviceMaker : public ComponentLookup, public ComponentCategories
{
public:
    // One object serves both lookups, by class ID and by category. Both are set to null at the
    // end, so later tests cannot reach a destroyed maker.
    DeviceMaker()
    {
        ComponentLookup::setRegistry(this);
        ComponentCategories::set(this);
    }
    ~DeviceMaker()
    {
        ComponentLookup::setRegistry(nullptr);
        ComponentCategories::set(nullptr);
    }
    static constexpr FUID kDeviceID{1, 2, 3, 4};
    FUnknown* queryClassInfo(const FUID& classID) override
    {
        if (classID == kDeviceID)
            return static_cast<FObject*>(new JournalDevice("Made"));
        // Any other class ID yields an object too, just not a device. This makes the device list
        // check what it was given instead of merely meeting a null.
        return static_cast<FObject*>(new CmObject);
    }
    std::int32_t countCategory(const char*) override { return 0; }
    FUnknown* createByIndex(const char*, std::int32_t) override { return nullptr; }
    FUnknown* createInCategory(FUnknown*, FUnknown*, const char*, std::int32_t) override { return nullptr; }
    FUnknown* createByName(const char* category, const char* name) override
    {
        // Only the category "Devices" is known. Within it "Made" leads to the device, and any
        // other name to the plain object through an ID that differs from kDeviceID.
        return std::string(category) == "Devices"
                   ? queryClassInfo(std::string(name) == "Made" ? kDeviceID : FUID())
                   : nullptr;
    }
    FUnknown* getHostContext() override { return nullptr; }
};

TEST_F(StudioTest, DeviceListMakesNumberedDevices)
{
    DeviceMaker maker;
    IDeviceList2* list = studio->asDeviceList();
    SharedRef<IDevice2> first(list->createDevice(DeviceMaker::kDeviceID, 0, false));
    SharedRef<IDevice2> second(list->createDevice(DeviceMaker::kDeviceID, 1, true));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text8(FString(first->getTitle())), "Made");
    EXPECT_EQ(text8(FString(second->getTitle())), "Made 2");
    EXPECT_EQ(text8(studio->getDevice(1)->getID()), "Made 2");
    // The two createDevice() calls differ in their last two arguments, and only the first device
    // carries kNumbered. The second was still titled "Made 2", so giving out unique titles does
    // not depend on that flag.
    EXPECT_EQ(studio->getDevice(0)->getNodeFlags(), PDevice::kMadeByList | PDevice::kNumbered);
    EXPECT_EQ(studio->getDevice(1)->getNodeFlags(), PDevice::kMadeByList);

    // The maker answers this ID with a plain CmObject, so the null comes from the list turning
    // that object down and not from a failed lookup.
    EXPECT_EQ(list->createDevice(FUID{5, 6, 7, 8}, 0, false), nullptr); // not a device
    EXPECT_EQ(list->createDevice(FUID(), 0, false), nullptr);
    SharedRef<IDevice2> byName(list->createDeviceByName("Devices", "Made", 0, false));
    EXPECT_TRUE(byName);
    // DeviceMaker::createByName() builds a std::string from the category, which must not be null,
    // so the list has to give its answer before asking the maker.
    EXPECT_EQ(list->createDeviceByName(nullptr, "Made", 0, false), nullptr);
    // Two devices made by ID and one by name; the refused calls left nothing in the studio.
    EXPECT_EQ(studio->countDevices(), 3);
}

// A detection component: the component base and the detector, described
// as asked.
class Detector : public FObject, public IComponentBase, public IDeviceDetector
{
public:
    Detector(const char* kind, const char* method, std::int32_t initResult)
        : kind(kind), method(method), initResult(initResult)
    {
    }
    // Each interface is a base of its own within the object, so the pointer has to be cast to
    // exactly the type asked for. A successful answer takes a reference that the caller must
    // release; other interfaces are left to FObject.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IComponentBase::iid)
            *obj = static_cast<IComponentBase*>(this);
        else if (iid == IDeviceDetector::iid)
            *obj = static_cast<IDeviceDetector*>(this);
        else
            return FObject::queryInterface(iid, obj);
        addRef();
        return S_OK;
    }
    // Both counting calls lead to the one count in FObject, whichever interface pointer they are
    // made through.
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t initialize(FUnknown*) override
    {
        journal.push_back(std::string("initialize ") + kind);
        return initResult;
    }
    std::int32_t terminate() override
    {
        journal.push_back(std::string("terminate ") + kind);
        return 0;
    }
    std::int32_t detect() override
    {
        journal.push_back(std::string("detect ") + kind);
        return 0;
    }
    std::int32_t getDescription(DeviceDetectorInfo* info) override
    {
        // The strings are handed over as the pointers the detector was made with. The tests pass
        // literals, which outlive the detector.
        info->kind = kind;
        info->method = method;
        return 0;
    }
    const char* kind;
    const char* method;
    std::int32_t initResult;
};

class DetectorRegistry : public ComponentCategories
{
public:
    DetectorRegistry() { ComponentCategories::set(this); }
    ~DetectorRegistry() { ComponentCategories::set(nullptr); }
    std::int32_t countCategory(const char* category) override
    {
        // Has to match the number of detectors that createByIndex() tells apart, where index 3
        // takes the default branch.
        return std::string(category) == "Device Detection" ? 4 : 0;
    }
    FUnknown* createByIndex(const char*, std::int32_t index) override
    {
        // The detectors vary one property at a time. Index 0 is a remote Plug and Play detector,
        // index 1 differs from it in kind, index 2 in method, and index 3 fails to initialize.
        switch (index)
        {
        case 0:
            return static_cast<FObject*>(new Detector("Remote Devices", "Plug and Play", 0));
        case 1:
            return static_cast<FObject*>(new Detector("Local Devices", "Plug and Play", 0));
        case 2:
            return static_cast<FObject*>(new Detector("Remote Devices", "Polling", 0));
        default:
            return static_cast<FObject*>(new Detector("Failing", "Plug and Play", 1));
        }
    }
    FUnknown* createInCategory(FUnknown*, FUnknown*, const char*, std::int32_t) override { return nullptr; }
    FUnknown* createByName(const char*, const char*) override { return nullptr; }
    FUnknown* getHostContext() override { return nullptr; }
};

TEST_F(StudioTest, DetectionRunsOnceAfterStartAndWhenPortsChange)
{
    DetectorRegistry registry;
    ASSERT_TRUE(studio->startStudio());
    FMessenger::instance()->post(static_cast<FObject*>(studio.get()), new FMessage("DetectDevices"), true);
    FMessenger::instance()->deliverPosted(); // one run: the second post was dropped
    // A detector must be initialized before it can be asked what it is. Only the first goes on to
    // detect(); the next two have the wrong kind or method and are terminated at once. "Failing"
    // returned 1 from initialize(), so it gets no terminate() call.
    const std::vector<std::string> oneRun{"initialize Remote Devices", "detect Remote Devices",
                                          "terminate Remote Devices",  "initialize Local Devices",
                                          "terminate Local Devices",   "initialize Remote Devices",
                                          "terminate Remote Devices",  "initialize Failing"};
    EXPECT_EQ(journal, oneRun);

    journal.clear();
    // A change of ports travels in two stages, which fixes the order of these calls: the deferred
    // update has to reach the studio before the message it posts can be delivered. The result is
    // one full run, as after the start.
    PPortRegistry::instance().notify(nullptr, PPort::kPortsChanged);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(journal, oneRun);
}

TEST_F(StudioTest, QuittingReachesEveryDevice)
{
    add(new JournalDevice("One"));
    add(new JournalDevice("Two"));
    SharedRef<FMessage> quitting(new FMessage("Quitting"));
    // Sent straight to the studio, which passes it on in the order the devices were added and
    // answers 1. A message it does not know is answered with 0.
    EXPECT_EQ(studio->receiveMessage(quitting), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Quitting to One", "Quitting to Two"}));
    SharedRef<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(studio->receiveMessage(other), 0);
}

TEST_F(StudioTest, PendingSettingIsAppliedToTheDeviceItNames)
{
    auto* attributes = new FAttributes;
    attributes->setString("Setting", ConstString("kept"), true);
    // The setting for "Other" comes first, so finding the one for "Target" means searching past an
    // entry that does not match.
    studio->addPendingSetting(new PPendingDeviceSetting(ConstString("Other"), nullptr, nullptr));
    studio->addPendingSetting(new PPendingDeviceSetting(ConstString("Target"), attributes, nullptr));
    ASSERT_TRUE(studio->startStudio());
    journal.clear();

    add(new JournalDevice("Target")); // without the flag nothing is applied
    EXPECT_EQ(studio->countPendingSettings(), 2);
    // The name is taken by the device above, so this one becomes "Target 2" and no longer matches
    // the setting, even with the flag.
    PDevice* flagged = add(new JournalDevice("Target"), PDevice::kApplyPendingSetting);
    EXPECT_EQ(text8(flagged->getID()), "Target 2");
    EXPECT_EQ(studio->countPendingSettings(), 2); // its ID is now another

    // Removing the first "Target" frees the name, so the next device keeps it unnumbered and its
    // ID matches the setting.
    studio->removeDevice(studio->getDevice(0));
    journal.clear();
    add(new JournalDevice("Target"), PDevice::kApplyPendingSetting);
    // The setting is restored after the activation and then leaves the list, where only the one
    // for "Other" remains.
    EXPECT_EQ(journal, (std::vector<std::string>{"activate Target", "activated Target", "restore kept"}));
    EXPECT_EQ(studio->countPendingSettings(), 1);
}

TEST(Studio, GoneStudioHearsNothing)
{
    // No fixture is used, since the studio has to end in the middle of the test. Older messages
    // are delivered first, so that only those of this studio are waiting later.
    FMessenger::instance()->deliverPosted();
    {
        SharedRef<PStudio> studio(new PStudio);
        EXPECT_EQ(PStudio::instance(), studio.get());
        ASSERT_TRUE(studio->startStudio()); // posts "DetectDevices", follows the registry
    }
    EXPECT_EQ(PStudio::instance(), nullptr);
    EXPECT_EQ(ClassFactory::instance()->createByClassID(IDeviceList::iid), nullptr);
    // These calls have no expectation of their own. They deliver what the studio posted or
    // followed during its life, and the test passes if none of it reaches the destroyed object.
    PPortRegistry::instance().notify(nullptr, PPort::kPortsChanged);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    FMessenger::instance()->deliverPosted();
}

} // namespace
