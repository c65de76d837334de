// Device nodes and the device tree: titles, lookups by title and by
// class-ID path, the freeze lock, the enable switches and automation, and
// the IDevice2 face.

#include "uploader/pdevicenode.h"

#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "ui/values/ustringvalue.h"
#include "uploader/applicationlink.h"
#include "uploader/iautomationclient.h"
#include "uploader/pdevicetree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string text8(const ConstString& text)
{
    return text.text8();
}

// A tree root -> a, b (b with children b1, b2); each node added to its
// parent. The fixture's root holds them all.
struct SmallTree
{
    // The body runs after the member initialisers below, so the nodes exist by the time they are
    // linked.
    SmallTree()
    {
        root->addChild(a);
        root->addChild(b);
        b->addChild(b1);
        b->addChild(b2);
    }
    // The order of these members matters: they are initialised from top to bottom and each node
    // takes its parent as an argument, so root must stand before a and b, and b before b1 and b2.
    // Only root is held by a SharedRef; the others are handed over through addChild.
    SharedRef<PDeviceNode> root{new PDeviceNode("Root", u"Root", nullptr)};
    PDeviceNode* a = new PDeviceNode("A", u"Alpha", root);
    PDeviceNode* b = new PDeviceNode("B", u"Beta", root);
    PDeviceNode* b1 = new PDeviceNode("B1", nullptr, b);
    PDeviceNode* b2 = new PDeviceNode("B2", nullptr, b);
};

// Counts what a node sends the application object.
class ApplicationRecorder : public ApplicationLink
{
public:
    // Installs itself as the current application object and removes itself in the destructor. The
    // tests declare it before the tree, so it outlives the nodes that may send to it.
    ApplicationRecorder() { ApplicationLink::set(this); }
    ~ApplicationRecorder() { ApplicationLink::set(nullptr); }
    void showStartupProgress(const ConstString& text) override { progress.push_back(text.text8()); }
    std::int32_t receiveMessage(FMessage* message) override
    {
        messages.push_back(message->getName());
        // Keeps the object sent under "DeviceNode", which lets a test tell which node asked.
        senders.push_back(message->getObject("DeviceNode"));
        return 1;
    }
    std::vector<std::string> progress;
    std::vector<std::string> messages;
    std::vector<CmObject*> senders;
};

class FakeClient : public IAutomationClient
{
public:
    std::int32_t queryInterface(const FUID&, void**) override { return E_NOINTERFACE; }
    std::uint32_t addRef() override { return ++count; }
    // Counts down without deleting, because the client lives on the test's stack. The count starts
    // at 1 for the test itself, so a balanced user brings it back to 1.
    std::uint32_t release() override { return --count; }
    bool automate(std::int32_t, PDeviceNode*, UValue*) override { return true; }
    // Stores the bare pointer. The removed node may be gone when the test looks, so tests should
    // count these entries and not follow them.
    void childRemoved(PDeviceNode* node) override { removed.push_back(node); }
    void childAdded(PDeviceNode* node) override { added.push_back(node); }
    void writeEnableChanged(bool) override {}
    void readEnableChanged(bool) override {}
    bool isAutomationDisabled() override { return disabled; }
    void setAutomationDisabled(PDeviceNode*, bool on) override { disabled = on && allowDisable; }
    std::uint32_t count = 1;
    bool disabled = false;
    bool allowDisable = true;
    std::vector<PDeviceNode*> added;
    std::vector<PDeviceNode*> removed;
};

// A node that counts how often its freeze lock is set.
class CountingNode : public PDeviceNode
{
public:
    using PDeviceNode::PDeviceNode;
    // Counts the call and then forwards it; without the forward neither the lock nor the visit to
    // the children would happen.
    void setFreezeLock(bool on) override
    {
        ++calls;
        PDeviceNode::setFreezeLock(on);
    }
    int calls = 0;
};

class Listener : public CmObject
{
public:
    void updateFrom(CmObject*, std::int32_t message) override { messages.push_back(message); }
    std::vector<std::int32_t> messages;
};

// Gives the start of a class-ID path, "[" and 32 hex digits, without the closing bracket, so that
// a case can append "]" for the node itself or ",1]" for a child.
std::string idPath(const CmUID& id)
{
    // Room for 32 digits and the terminating zero.
    char digits[33];
    id.uid.toString(digits);
    return std::string("[") + digits;
}

TEST(DeviceNode, TitlesComeFromTheNameUnlessGiven)
{
    PDeviceTree tree;
    EXPECT_EQ(text8(tree.getRootNode()->getTitle()), "Device Root");
    EXPECT_EQ(text8(tree.getName()), "Devices");

    // The title is null, so the name serves as title, ID and class name alike.
    SharedRef<PDeviceNode> channels(new PDeviceNode("Channels", nullptr, nullptr));
    EXPECT_EQ(text8(channels->getTitle()), "Channels");
    EXPECT_EQ(text8(channels->getID()), "Channels");
    EXPECT_EQ(text8(channels->getClassName()), "Channels");
    EXPECT_EQ(channels->countClassIDs(), 2);

    channels->setTitle(u"Kanäle");
    // The title value points back to its node and carries a fixed tag, which is what lets a node
    // tell its own values apart when one of them changes.
    EXPECT_EQ(channels->getTitleValue()->getTarget(), channels.get());
    EXPECT_EQ(channels->getTitleValue()->getTag(), PDeviceNode::kTitleTag);
}

TEST(DeviceNode, FindChildByIDThenByTitle)
{
    SmallTree tree;
    // The title of b is "Beta", so this match can only come from the ID; "Alpha" is the title of
    // a, whose ID is "A".
    EXPECT_EQ(tree.root->findChild(u"B"), tree.b);
    EXPECT_EQ(tree.root->findChild(u"Alpha"), tree.a);
    EXPECT_EQ(tree.root->findChild(u"alpha"), nullptr); // titles compare with case
    EXPECT_EQ(tree.root->findChild(u"B1"), nullptr);    // children only
}

TEST(DeviceNode, FindValueByNameAndClassIDPath)
{
    SmallTree tree;
    // The class ID at index 0 is shared by plain nodes, so b, b1 and b2 all answer to it.
    const std::string own = idPath(*tree.b->getClassID(0));
    auto* extra = new CmUID(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    // Taken before addClassID hands the object to the node. The node b2 gets a separate object
    // with the same numbers, so a match has to compare values and not pointers.
    const std::string marked = idPath(*extra);
    tree.b->addClassID(extra);
    tree.b2->addClassID(new CmUID(0x11111111, 0x22222222, 0x33333333, 0x44444444));

    struct Case
    {
        std::string name;
        UValue* expected;
    };
    // A part with only an ID names the starting node; a part with an index steps down to a child.
    // The index counts just the children that carry the ID: with the shared ID b1 is 0 and b2 is
    // 1, but with the marked ID b2 is already 0, because b1 lacks it, and 1 finds nothing.
    const Case cases[] = {
        {"deviceName", tree.b->getTitleValue()},
        {"readEnable", tree.b->getReadEnableValue()},
        {"writeEnable", tree.b->getWriteEnableValue()},
        {"preset", nullptr}, // never made by asking
        {"[Tag:5]", nullptr},
        {own + "]deviceName", tree.b->getTitleValue()},
        {marked + "]deviceName", tree.b->getTitleValue()},
        {own + ",1]deviceName", tree.b2->getTitleValue()},
        {own + ",0]" + own + ",0]deviceName", nullptr}, // b1 has no children
        {marked + ",0]deviceName", tree.b2->getTitleValue()},
        {marked + ",1]deviceName", nullptr},
        {own + ",12345]deviceName", nullptr}, // five digits name nothing
        {own + ",]deviceName", nullptr},
        {"[0123]deviceName", nullptr},
        {"unknown", nullptr},
    };
    // The path is printed with a mismatch, as the line number is the same for all rows.
    for (const Case& c : cases)
        EXPECT_EQ(tree.b->findValue(c.name.c_str()), c.expected) << c.name;

    EXPECT_EQ(tree.b->getReadEnableValue()->getTag(), PDeviceNode::kReadEnableTag);
    EXPECT_EQ(tree.b->getWriteEnableValue()->getTag(), PDeviceNode::kWriteEnableTag);
}

TEST(DeviceNode, FreezeLockNotifiesOnChangeButAlwaysVisitsChildren)
{
    SharedRef<CountingNode> parent(new CountingNode("P", nullptr, nullptr));
    auto* child = new CountingNode("C", nullptr, parent);
    parent->addChild(child);
    Listener listener;
    parent->setListener(&listener);

    parent->setFreezeLock(true);
    // Repeats the same state on purpose: the child is visited a second time, so its count is 2,
    // while the listener still has one message because the parent's own state did not change.
    parent->setFreezeLock(true);
    EXPECT_TRUE(child->isFreezeLocked());
    EXPECT_EQ(child->calls, 2);
    EXPECT_EQ(listener.messages, std::vector<std::int32_t>{PDeviceNode::kFreezeLockChanged});

    parent->setFreezeLock(false);
    EXPECT_FALSE(child->isFreezeLocked());
    EXPECT_EQ(listener.messages.size(), 2u);
}

TEST(DeviceNode, WriteEnableEditAsksForAutomationAndSwitchesTheGroup)
{
    ApplicationRecorder application;
    SmallTree tree;
    // Makes b a group, so an edit in one of its children is carried to b and to the other child; a
    // lies outside and stays off.
    tree.b->setNodeFlag(PDeviceNode::kAutomationGroup, true);

    tree.b1->getWriteEnableValue()->editIntValue(1);
    EXPECT_EQ(application.messages, std::vector<std::string>{"CreateAutomation"});
    // The sender is the edited node b1, not the group b, and the spreading to b2 causes no second
    // request.
    EXPECT_EQ(application.senders, std::vector<CmObject*>{tree.b1});
    EXPECT_TRUE(tree.b->isWriteEnabled());
    EXPECT_TRUE(tree.b2->isWriteEnabled()); // the group spreads it
    EXPECT_FALSE(tree.a->isWriteEnabled());

    // Read enable sends nothing.
    tree.b1->getReadEnableValue()->editIntValue(1);
    EXPECT_EQ(application.messages.size(), 1u);
    EXPECT_TRUE(tree.b2->isReadEnabled());
}

TEST(DeviceNode, EnableEditsSnapBackWhileAutomationIsDisabled)
{
    ApplicationRecorder application;
    SmallTree tree;
    UValue* disable = tree.a->findValue("disableAutomation");
    ASSERT_NE(disable, nullptr);
    disable->editIntValue(1); // without a client the switch cannot stay on
    EXPECT_EQ(disable->getValue(), 0);

    // With a client in place the switch can stay on, since the client now holds the disabled
    // state.
    FakeClient client;
    tree.a->setAutomationClient(&client);
    disable->editIntValue(1);
    EXPECT_TRUE(client.disabled);
    EXPECT_EQ(disable->getValue(), 1);

    tree.a->getWriteEnableValue()->editIntValue(1);
    // The edit is taken back to 0, and no "CreateAutomation" goes out for it.
    EXPECT_EQ(tree.a->getWriteEnableValue()->getValue(), 0);
    EXPECT_TRUE(application.messages.empty());
    // The client is declared after the tree and so is destroyed first; the node has to give it up
    // here. The count of 1 shows that the node returned the reference it took.
    tree.a->setAutomationClient(nullptr);
    EXPECT_EQ(client.count, 1u);
}

TEST(DeviceNode, AutomationClientOfAnAncestorHearsOfChildren)
{
    SmallTree tree;
    FakeClient client;
    // The client is set on the root, but the changes happen below b, so the news must travel up
    // through the ancestors.
    tree.root->setAutomationClient(&client);
    auto* added = new PDeviceNode("New", nullptr, tree.b);
    tree.b->addChild(added);
    tree.b->removeChild(tree.b1);
    EXPECT_EQ(client.added, std::vector<PDeviceNode*>{added});
    // Only the number is checked, because the removed node may no longer exist.
    EXPECT_EQ(client.removed.size(), 1u);

    // Removing the client switches both enable switches off.
    tree.root->setWriteEnable(true, false);
    tree.root->setReadEnable(true, false);
    tree.root->setAutomationClient(nullptr);
    EXPECT_FALSE(tree.root->isWriteEnabled());
    EXPECT_FALSE(tree.b2->isReadEnabled());
}

TEST(DeviceNode, DeviceInterfaceAnswersPerCallTexts)
{
    SmallTree tree;
    // Starts from the controller pointer, so the query has to cross from one interface to another
    // on the same node; the query back must end at the very same controller.
    QueryPtr<IDevice2> device(tree.b->asController());
    ASSERT_TRUE(device);
    QueryPtr<IDevice> plain(tree.b);
    EXPECT_TRUE(plain);
    QueryPtr<IController> controller(device.get());
    EXPECT_EQ(controller.get(), tree.b->asController());

    EXPECT_EQ(std::string(device->getClassName()), "B");
    EXPECT_EQ(device->countSubDevices(), 2);
    SharedRef<IDevice2> sub(device->getSubDevice(1));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub.get(), tree.b2->asDevice());
    // There are two children, so index 2 is one past the end and gives null.
    EXPECT_EQ(device->getSubDevice(2), nullptr);

    // Both paths are fetched before either is read: a buffer shared between calls would let the
    // second overwrite the first. The path leaves out the root, so b2 gives "B\B2".
    SharedRef<CmString> first(new CmString);
    SharedRef<CmString> second(new CmString);
    sub->getPath(first);
    device->getPath(second);
    EXPECT_EQ(text8(*first), "B\\B2");
    EXPECT_EQ(text8(*second), "B");

    // Filled beforehand to show that an unknown parameter clears the text and does not leave the
    // old content in place.
    SharedRef<CmString> name(new CmString("stale"));
    device->getParameterName(7, name);
    EXPECT_TRUE(name->isEmpty());

    SharedRef<IValue2> title(device->findValue("deviceName"));
    EXPECT_EQ(title.get(), static_cast<IValue2*>(tree.b->getTitleValue()));
    EXPECT_EQ(device->getParameter(3), nullptr);
}

TEST(DeviceNode, GetValueNameMessageWithoutParameterIsRefused)
{
    SmallTree tree;
    SharedRef<FMessage> message(new FMessage("Get Value Name"));
    FString out;
    message->setObject("Value", tree.a->getTitleValue(), false);
    message->setPointer("String", &out);
    // The known message gets -1 although a value and a string were supplied, because no parameter
    // came with them; a message the node does not know gets 0.
    EXPECT_EQ(tree.a->receiveMessage(message), -1);
    SharedRef<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(tree.a->receiveMessage(other), 0);
}

} // namespace
