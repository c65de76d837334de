#pragma once

// PDeviceNode: a node of the studio's device tree (pdevicetree.h). Devices
// (pdevice.h) are nodes under the tree's root, and devices hold further
// nodes (their channels, parameter nodes). A node has a translated display
// title kept in a string value, the name it was created with (its class
// name), a list of class IDs by which class-ID paths find it, two switches
// for writing and reading automation, a switch that disables automation and
// a preset choice value made on demand, and a freeze lock that spreads to
// its whole subtree.
//
// The user interface reaches a node as its controller (IController: values
// by name, messages) and components reach it as IDevice2 (names,
// parameters, sub-devices), both through face objects that count on the
// node.
//
// Parameters: a node answers its parameters by tag through query, which
// subclasses answer; the base has none, so the parameter operations answer
// none, false or 0 here.
//
// Threads: nodes are main-thread objects. They are made, changed, asked and
// destroyed on the main thread only.

#include "base/cmlinkedlist.h"
#include "base/fnode.h"
#include "base/fstring.h"
#include "ui/values/icontroller.h"
#include "uploader/idevice.h"

#include <cstdint>

class CmUID;
class IAutomationClient;
class PSnapshotFilter;
class PPresetBank;
class UStringValue;
class UValue;

class PDeviceNode : public FNode
{
public:
    DECLARE_CMOBJECT_CLASS(PDeviceNode, FNode)

    // Node flags.
    static constexpr std::int32_t kAutomationGroup = 0x08;
    static constexpr std::int32_t kFreezeLock = 0x40;

    // Change messages of a node.
    static constexpr std::int32_t kFreezeLockChanged = 1024;
    static constexpr std::int32_t kEnableSwitchesChanged = 1025;

    // Tags of the node's own values.
    static constexpr std::int32_t kTitleTag = 1024;
    static constexpr std::int32_t kWriteEnableTag = 4013;
    static constexpr std::int32_t kReadEnableTag = 4014;

    // Kinds of query.
    enum QueryKind : std::int32_t
    {
        kCountParameters = 0,
        kParameterTagAt = 1,
        kParameterName = 3,
        kParameterText = 4,
        kParameterValue = 5,
        kValueByName = 6,
        kHasParameter = 7,
    };

    // The view kind of a device's setup view (createView).
    static constexpr std::int32_t kSetupView = 100;

    // The name becomes the ID and the class name. Without a title the title
    // is the translation of the name. The parent is set without joining its
    // children: the caller adds the node.
    PDeviceNode(const char* name, const char16_t* title, PDeviceNode* parent);
    PDeviceNode();
    PDeviceNode(const PDeviceNode&) = delete;
    PDeviceNode& operator=(const PDeviceNode&) = delete;
    // Tells the dependents (message 2) first.
    ~PDeviceNode() override;

    // IController and IDevice2 (and IDevice) by their faces; the rest as
    // FObject.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // The search by ID first; then the first child device node whose title
    // equals the text.
    FNode* findChild(const char16_t* text) const override;
    // Tell the nearest automation client of a child device node.
    bool addChild(FNode* node) override;
    bool removeChild(FNode* node) override;
    // Reacts to edits (message 1) of the node's own values.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Get Value Name" with "Value" and the out string "String".
    std::int32_t receiveMessage(FMessage* message) override;
    // "DeviceNode Name", "ClassName", the node's ID and children, "Selected
    // Preset" (with a preset choice), "NodeFlags", "NumberClassIDs" and the
    // string list "ClassIDs"; true when every write succeeded.
    bool storeAttributes(FAttributes* attributes) override;
    // Takes "Name" in place of a missing "DeviceNode Name". A node left
    // without an ID takes its title (numbered among its siblings). False
    // when the title or a listed class ID is missing; the rest is read.
    bool restoreAttributes(FAttributes* attributes) override;
    // The title, a format byte 2, a byte 1 with the preset index or 0.
    bool writeBinary(FObjectArchive& archive) override;
    // Also the older forms: a format byte 0, or 1 followed by a device node
    // record that is read and dropped.
    bool readBinary(FObjectArchive& archive) override;

    // The owner of the tree; null here (asks the parent).
    virtual CmObject* getRootOwner();
    // The device the node belongs to: asks the parent; a device answers
    // itself.
    virtual PDeviceNode* getDevice();
    virtual void setTitle(const char16_t* text);
    virtual const String& getTitle() const;
    virtual std::int32_t countClassIDs() const;
    // Borrowed; null outside the list.
    virtual CmUID* getClassID(std::int32_t index) const;
    virtual bool getParameterName(std::int32_t tag, String& out);
    virtual bool getParameterNameAt(std::int32_t index, String& out);
    virtual bool getParameterText(std::int32_t tag, String& out, std::int32_t argument);
    virtual bool hasParameter(std::int32_t tag);
    // Stores the tag at the index; true when there is a parameter there.
    virtual bool hasParameterAt(std::int32_t index, std::int32_t& tag);
    // Borrowed; null without parameter.
    virtual UValue* getParameter(std::int32_t tag);
    // An edit of the parameter's value, when there is one.
    virtual void setParameterValue(std::int32_t tag, std::int32_t value);
    // 0 without parameter.
    virtual std::int32_t getParameterValue(std::int32_t tag);
    // "volume" (tag 1025, automation groups only), "pan", "mute"; null else.
    virtual const char* getParameterKey(std::int32_t tag) const;
    virtual bool isParameterKey(const char* text, std::int32_t tag) const;
    // Called after a device's activation.
    virtual void onActivated() {}
    // Through the automation client when the value has edit gestures and
    // there is a client; else applyValue.
    virtual bool automateValue(UValue* value, std::int32_t number);
    virtual bool applyValue(UValue* value, std::int32_t number);
    // Sets the parameter at a position 0 to 1 unless it is missing, being
    // edited or disabled; notifies (once) only when its text changed.
    virtual void setParameterNormalized(std::int32_t tag, float position);
    // Also on every child device node (with skipGroups, not on children
    // that are automation groups); the owning device hears of it deferred.
    virtual bool setWriteEnable(bool on, bool skipGroups);
    virtual bool isWriteEnabled() const;
    virtual UValue* getWriteEnableValue();
    virtual bool setReadEnable(bool on, bool skipGroups);
    virtual bool isReadEnabled() const;
    virtual UValue* getReadEnableValue();
    // Keeps the client with a reference. Removing the client switches both
    // enable switches off.
    virtual void setAutomationClient(IAutomationClient* client);
    // A node that offers presets answers its bank; none here.
    virtual PPresetBank* getPresetBank(std::int32_t index);
    // Around applying a preset of the bank to the node; false stops it.
    virtual bool beforePreset(std::int32_t, FAttributes*, PPresetBank*) { return true; }
    virtual bool afterPreset(std::int32_t, FAttributes*, PPresetBank*) { return true; }
    // The preset choice value (a PPresetChoiceValue with the node as its
    // target), made on first use for a node that has a preset bank,
    // starting at the bank's current choice for the node; null without a
    // bank.
    virtual UValue* getPresetChoiceValue();
    // The normalized values of the node's parameters (those of the filter,
    // when given and holding the node) under "Parameter Tags" and
    // "Parameter Values", and the children's snapshots under
    // "SubSnapshots". True when something was stored.
    virtual bool storeSnapshot(FAttributes* attributes, PSnapshotFilter* filter);
    // Sets the parameters and the children back. Stops at the first bad
    // parameter pair; a child item that matches no child makes the answer
    // false, but the others are still restored. The same attributes may be
    // restored again.
    virtual bool restoreSnapshot(FAttributes* attributes);
    // A new view of the kind with a reference for the caller; asks the
    // parent, null without one. Devices answer their setup view.
    virtual CmObject* createView(std::int32_t kind);
    // Sets or clears the lock of this node and every device node below. The
    // dependents (deferred) and the listener hear of a change.
    virtual void setFreezeLock(bool on);
    // The node's parameters and values by kind; 0 here.
    virtual std::intptr_t query(std::int32_t kind, std::int32_t indexOrTag, const char* name);

    // The value of that name: "[Tag:n" parameters, class-ID paths,
    // "readEnable", "writeEnable", "preset", "deviceName",
    // "disableAutomation", else query(kValueByName). Borrowed.
    UValue* findValue(const char* name);
    // The node at the class-ID path, and where the path's rest begins;
    // null when the path names nothing.
    PDeviceNode* resolveClassIDPath(const char* path, const char** rest);

    const String& getClassName() const { return nodeClassName; }
    std::int32_t getNodeFlags() const { return nodeFlags; }
    void setNodeFlags(std::int32_t flags) { nodeFlags = flags; }
    bool hasNodeFlag(std::int32_t flag) const { return (nodeFlags & flag) != 0; }
    void setNodeFlag(std::int32_t flag, bool on) { nodeFlags = on ? nodeFlags | flag : nodeFlags & ~flag; }
    bool isFreezeLocked() const { return hasNodeFlag(kFreezeLock); }
    // Told of freeze-lock changes (updateFrom (node, 1024)); not counted.
    void setListener(CmObject* object) { listener = object; }
    // Takes over the caller's reference.
    void addClassID(CmUID* id);
    UStringValue* getTitleValue() const { return title; }
    IAutomationClient* getAutomationClient() const { return automationClient; }

    IController* asController() { return &controllerFace; }
    IDevice2* asDevice() { return &deviceFace; }

    // The node behind an object, or null.
    static PDeviceNode* cast(CmObject* object);

private:
    class ControllerFace : public IController
    {
    public:
        explicit ControllerFace(PDeviceNode& node) : node(node) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return node.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return node.addRef(); }
        std::uint32_t release() override { return node.release(); }
        std::int32_t handleMessage(FMessage* message) override { return node.receiveMessage(message); }
        UValue* findValue(const char* name) override { return node.findValue(name); }
        bool supports(const char* name) override;
        IController* getSubController(const char*) override { return nullptr; }
        // The element "Presets" of class "PresetChoice" becomes the node's
        // preset choice box; other elements are the builder's.
        UView* createView(UIElement* element, UIWizard* builder) override;
        UView* viewCreated(UView* view, UIElement*) override { return view; }
        void templateViewCreated(UView*, UIElement*) override {}
        void notify(CmObject*, std::int32_t) override {}

    private:
        PDeviceNode& node;
    };

    class DeviceFace : public IDevice2
    {
    public:
        explicit DeviceFace(PDeviceNode& node) : node(node) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return node.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return node.addRef(); }
        std::uint32_t release() override { return node.release(); }
        const char* getClassName() override { return node.nodeClassName.text8(); }
        const char16_t* getTitle() override;
        std::int32_t countParameters() override;
        std::int32_t getParameterTag(std::int32_t index) override;
        void getParameterName(std::int32_t tag, IString* result) override;
        IValue2* findValue(const char* name) override;
        IValue2* getParameter(std::int32_t tag) override;
        std::int32_t countSubDevices() override { return node.countChildren(); }
        IDevice2* getSubDevice(std::int32_t index) override;
        void getPath(IString* result) override;
        void getParameterText(std::int32_t tag, std::int32_t argument, IString* result) override;

    private:
        PDeviceNode& node;
    };

    // The client of this node or of its nearest device-node ancestor.
    IAutomationClient* findAutomationClient();
    // The first node with the automation-group bit, from this one up.
    PDeviceNode* findAutomationGroup();
    bool isAutomationDisabled();
    UValue* getDisableAutomationValue();
    void enableSwitchEdited(UValue* value, bool writing);
    // A new preset choice value on the bank at the index, replacing one
    // held; the node is its target.
    void makePresetChoice(PPresetBank* bank, std::int32_t index);
    // Applies the preset that the preset choice value names, when its bank
    // holds it.
    void applyChosenPreset();

    UStringValue* title;
    FString nodeClassName;
    IAutomationClient* automationClient = nullptr;
    UValue* writeEnable;
    UValue* readEnable;
    UValue* disableAutomation = nullptr;
    CmObject* listener = nullptr;
    std::int32_t nodeFlags = 0;
    UValue* presetChoice = nullptr;
    CmLinkedList classIDs;
    ControllerFace controllerFace{*this};
    DeviceFace deviceFace{*this};
};
