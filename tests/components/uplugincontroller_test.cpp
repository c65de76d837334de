/*
 * Checks how UPluginController presents a plug-in's own controller to the framework. A name given
 * to findValue goes to the plug-in's getParameter and comes back as a value, either wrapped in a
 * UPluginValue or as the parameter itself if it already is a framework value. Messages carrying an
 * action become interpretCommand calls, and what the plug-in does not handle goes on to a parent
 * controller. A plug-in with persistent state also gets a preset controller, with the
 * UPluginController as its storage. The action names reader and the installed preset controllers
 * are global, so the fixture and the recorder set them first and clear them at the end.
 */
#include "components/uplugincontroller.h"

#include "base/fmessage.h"
#include "base/fvariant.h"
#include "base/iattributes.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"
#include "components/iplugcontroller.h"
#include "components/iplugparameter.h"
#include "components/upluginvalue.h"
#include "files/fattributes.h"
#include "ui/shell/presetcontrollers.h"
#include "tests/ui_values/testaction.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A parameter with the basic interface only.
class PlainParameter : public FObject, public IPlugParameter
{
public:
    // Nothing is added to what FObject answers, so a wrapper finds no value interface here and has
    // to use the basic calls.
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    // The five characters and the zero after them fit easily in the 128 the interface provides.
    void getText(char16_t buffer[128]) override
    {
        const std::u16string text = u"-3 dB";
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = u'\0';
    }
    void fromString(const char16_t*) override {}
    std::int32_t getValue() override { return value; }
    void setValue(std::int32_t newValue) override
    {
        value = newValue;
        ++sets;
    }
    std::int32_t getMin() override { return 0; }
    std::int32_t getMax() override { return 10; }

    // Starts away from both ends of the range 0 to 10, so reading 4 through the wrapper shows that
    // it came from here.
    std::int32_t value = 4;
    int sets = 0;
};

// A parameter that also offers the framework's full value interface, and
// records how its value was set.
class FullParameter : public UIntValue, public IPlugParameter
{
public:
    FullParameter() : UIntValue(0, 100) {}
    // Both bases declare these methods, so each override passes the call to UIntValue by name.
    // That leaves one reference count and one stored value, whichever interface is used.
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return UIntValue::queryInterface(iid, obj); }
    std::uint32_t addRef() override { return UIntValue::addRef(); }
    std::uint32_t release() override { return UIntValue::release(); }
    void getText(char16_t buffer[128]) override { UIntValue::getString(buffer); }
    void fromString(const char16_t* text) override { UIntValue::setString(text); }
    std::int32_t getValue() override { return UIntValue::getValue(); }
    void setValue(std::int32_t value) override { UIntValue::setValue(value); }
    std::int32_t getMin() override { return UIntValue::getMin(); }
    std::int32_t getMax() override { return UIntValue::getMax(); }
    // The flag is noted before the base class acts, so a call that changes nothing would still
    // show up in the list.
    void setIntValue(std::int32_t value, bool edited) override
    {
        sets.push_back(edited);
        UIntValue::setIntValue(value, edited);
    }

    // One entry for each setIntValue call, true where the change was marked as an edit.
    std::vector<bool> sets;
};

// The plug-in's controller: parameters by name and answers to commands.
class TestPlugController : public FObject, public IPlugController, public IPlugCommandTarget
{
public:
    // Commands are an interface of their own that has to be asked for; other requests are left to
    // FObject.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlugCommandTarget::iid)
        {
            addRef();
            *obj = static_cast<IPlugCommandTarget*>(this);
            return 0;
        }
        return FObject::queryInterface(iid, obj);
    }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    // The caller gets a counted reference. For an unknown name the result is 1 and the output is
    // left untouched.
    std::int32_t getParameter(const char* name, IPlugParameter** parameter) override
    {
        auto found = parameters.find(name);
        if (found == parameters.end())
            return 1;
        found->second->addRef();
        *parameter = found->second;
        return 0;
    }
    // Writes each call as category/name, with " check" added when the plug-in is only asked
    // whether it could act, then gives the answer the test has chosen.
    std::int32_t interpretCommand(const char* category, const char* name, bool checkOnly) override
    {
        calls.push_back(std::string(category) + "/" + name + (checkOnly ? " check" : ""));
        return commandAnswer;
    }

    // The pointers are not counted here, so the parameters have to outlive the lookups; the
    // fixture releases them last.
    std::map<std::string, IPlugParameter*> parameters;
    std::vector<std::string> calls;
    std::int32_t commandAnswer = 0;
};


// A parent controller that answers every message with 7.
class ParentController : public FController
{
public:
    // The controller's own answers in these tests are 1, 0 and -1, so a 7 can only have come from
    // the parent.
    std::int32_t receiveMessage(FMessage*) override { return 7; }
};

class PluginControllerTest : public ::testing::Test
{
protected:
    PluginControllerTest()
    {
        plug->parameters["level"] = plain;
        plug->parameters["gain"] = full;
        setActionNamesReader(readTestAction);
    }
    // Releases run from user to used: the controller, then the plug-in it wraps, then the
    // parameters that the plug-in's map points to without counting.
    ~PluginControllerTest() override
    {
        setActionNamesReader(nullptr);
        controller->release();
        plug->release();
        plain->release();
        full->release();
    }
    // The reader installed by the fixture lets the controller take the category and name, "Edit"
    // and "Undo", from the test action in the message.
    std::int32_t send(const char* messageName)
    {
        SharedRef<FMessage> message(new FMessage(messageName));
        message->setObject("Action", new TestAction("Edit", "Undo"), true);
        return controller->handleMessage(message);
    }

    PlainParameter* plain = new PlainParameter;
    FullParameter* full = new FullParameter;
    TestPlugController* plug = new TestPlugController;
    // Members are initialised in the order they are declared, so this has to stay below plug,
    // which it receives.
    UPluginController* controller = new UPluginController(plug);
};

TEST_F(PluginControllerTest, AParameterIsOneValueAndAFrameworkValueComesBackAsItIs)
{
    UValue* level = controller->findValue("level");
    ASSERT_NE(level, nullptr);
    // A second lookup gives the same object, so whoever holds the value shares it with later
    // callers.
    EXPECT_EQ(controller->findValue("level"), level);
    EXPECT_TRUE(level->isTypeOf("UPluginValue", false));
    // This parameter is a UValue already, so it is returned without a wrapper around it.
    EXPECT_EQ(controller->findValue("gain"), static_cast<UValue*>(full));
    EXPECT_EQ(controller->findValue("missing"), nullptr);
    // The controller's list owns the value: releasing it changes nothing.
    level->release();
    EXPECT_EQ(level->getValue(), 4);
}

TEST_F(PluginControllerTest, ABasicParameterIsReadAndWrittenDirectly)
{
    UValue* level = controller->findValue("level");
    String text;
    level->toString(text);
    EXPECT_TRUE(text.equals16(u"-3 dB"));
    EXPECT_EQ(level->getMax(), 10);
    level->setValue(7);
    // The write reaches the parameter at once, with no separate step to apply it.
    EXPECT_EQ(plain->value, 7);
    // Without the full interface the range cannot be changed.
    level->setMax(50);
    EXPECT_EQ(level->getMax(), 10);
}

TEST_F(PluginControllerTest, WithTheFullInterfaceAnEditIsMarkedAndAnUnchangedValueIsNotSent)
{
    UPluginValue value(full, "gain");
    // The parameter already holds 0, so nothing is sent and the list stays empty.
    value.setValue(0);
    EXPECT_TRUE(full->sets.empty());
    value.setValue(30);
    value.editIntValue(40);
    // The plain set of 30 arrives unmarked and the edit to 40 arrives marked, in that order.
    EXPECT_EQ(full->sets, (std::vector<bool>{false, true}));
    EXPECT_EQ(full->UIntValue::getValue(), 40);
    value.setMax(60);
    EXPECT_EQ(full->UIntValue::getMax(), 60);
    EXPECT_TRUE(value.getName().equals8("gain"));
    IPlugParameter* found = nullptr;
    EXPECT_EQ(value.findParameter("gain", &found), 0);
    EXPECT_EQ(found, static_cast<IPlugParameter*>(full));
    // The value answers only to its own name. The pointer still holds the earlier result here, so
    // finding null shows that a miss clears it.
    EXPECT_EQ(value.findParameter("other", &found), 1);
    EXPECT_EQ(found, nullptr);
}

TEST_F(PluginControllerTest, CommandsReachThePlugInAndTheRestGoesToTheParent)
{
    // The plug-in's answer 0 means done and becomes 1 for the sender. CanInterpret passes the
    // check flag, while Interpret asks for the command itself.
    EXPECT_EQ(send("CanInterpret"), 1);
    EXPECT_EQ(send("Interpret"), 1);
    EXPECT_EQ(plug->calls, (std::vector<std::string>{"Edit/Undo check", "Edit/Undo"}));
    plug->commandAnswer = E_FAIL;
    // The plug-in's failure code is passed on as -1, apart from its answer 1 for a command it does
    // not handle, which gives 0 without a parent.
    EXPECT_EQ(send("Interpret"), -1);
    plug->commandAnswer = 1;
    EXPECT_EQ(send("Interpret"), 0);
    EXPECT_EQ(send("Apply"), 0);

    auto* parent = new ParentController;
    controller->setParentController(parent);
    // The test gives up its reference straight away, so the sends below rely on the one the
    // controller holds.
    parent->release();
    // The plug-in still answers 1, so the command it has declined now goes on to the parent.
    EXPECT_EQ(send("Interpret"), 7);
    EXPECT_EQ(send("Apply"), 7);
    EXPECT_FALSE(controller->supports("anything"));
    // This plug-in answers no query for IPersistentState, so there is nothing to make presets of.
    EXPECT_EQ(controller->getSubController("Preset"), nullptr);
}
} // namespace

namespace
{
// A plug-in controller that keeps its state: one number, saved as
// attributes.
class StatefulPlugController : public TestPlugController, public IPersistentState
{
public:
    // The state interface is checked first, and the rest goes to the base class, so commands still
    // work on a plug-in with state.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPersistentState::iid)
        {
            addRef();
            *obj = static_cast<IPersistentState*>(this);
            return 0;
        }
        return TestPlugController::queryInterface(iid, obj);
    }
    std::uint32_t addRef() override { return TestPlugController::addRef(); }
    std::uint32_t release() override { return TestPlugController::release(); }
    std::int32_t getClassID(FUID& classID) override
    {
        classID = kClassID;
        return 0;
    }
    std::int32_t saveState(IAttributes* attributes) override
    {
        FVariant value;
        value.setInt(level);
        return attributes ? attributes->set("level", value) : 1;
    }
    // The level changes only once the attribute has been found; on a failure the earlier state
    // stays whole.
    std::int32_t restoreState(IAttributes* attributes) override
    {
        FVariant value;
        if (!attributes || attributes->get("level", value) != 0)
            return 1;
        level = value.getInt64();
        return 0;
    }

    // Its four parts, written as eight hexadecimal digits each and joined without separators, are
    // the list name the preset test expects.
    static constexpr FUID kClassID{0x01234567, 0x89ABCDEF, 0x02468ACE, 0x13579BDF};
    std::int64_t level = 3;
};

// Records what the plug-in's controller asks of the presets.
class RecordingPresetControllers : public PresetControllers
{
public:
    RecordingPresetControllers() { PresetControllers::install(this); }
    // The installed pointer is global, so it is cleared before this object goes away and leaves it
    // dangling.
    ~RecordingPresetControllers() { PresetControllers::install(nullptr); }
    // Each call adds a name, so the length of the list tells how many preset controllers were
    // asked for. The storage is only remembered, not owned.
    FController* createPresetController(const char16_t* listName, IPresetStorage* storage) override
    {
        names.emplace_back(listName);
        lastStorage = storage;
        return new ParentController;
    }
    std::vector<std::u16string> names;
    IPresetStorage* lastStorage = nullptr;
};
} // namespace

TEST(PluginControllerPresets, AStatefulPlugInHasOnePresetControllerOverItsClassesList)
{
    // Has to be in place before the first getSubController call, which obtains its controller from
    // the installed object.
    RecordingPresetControllers presets;
    auto* stateful = new StatefulPlugController;
    auto* controller = new UPluginController(stateful);
    IController* first = controller->getSubController("Preset");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(controller->getSubController("Preset"), first) << "made once";
    EXPECT_EQ(presets.names, (std::vector<std::u16string>{u"0123456789ABCDEF02468ACE13579BDF"}));
    ASSERT_EQ(presets.lastStorage, static_cast<IPresetStorage*>(controller));

    // A preset is the attributes the plug-in saves, and applying one gives
    // them back to it; anything else is not applied.
    SharedRef<CmObject> saved(presets.lastStorage->createPresetObject(nullptr));
    ASSERT_NE(dynamic_cast<FAttributes*>(saved.get()), nullptr);
    // The preset was saved while the level was 3; moving it to 9 lets the next call show that the
    // saved number comes back.
    stateful->level = 9;
    presets.lastStorage->applyPresetObject(nullptr, saved);
    EXPECT_EQ(stateful->level, 3);
    SharedRef<CmObject> other(new FMessage("not attributes"));
    presets.lastStorage->applyPresetObject(nullptr, other);
    EXPECT_EQ(stateful->level, 3);
    controller->release();
    stateful->release();

    // Without a state there are neither presets nor preset objects.
    auto* plain = new TestPlugController;
    auto* stateless = new UPluginController(plain);
    EXPECT_EQ(stateless->getSubController("Preset"), nullptr);
    EXPECT_EQ(stateless->createPresetObject(nullptr), nullptr);
    // The count is still one, so the plug-in without state did not even lead to a request.
    EXPECT_EQ(presets.names.size(), 1u);
    stateless->release();
    plain->release();
}
