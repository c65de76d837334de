/*
 * Runs the service manager against fake services in the program-wide registry. Each TestService
 * takes its name from its component description, logs its starts and stops in journal and returns
 * the codes set in answers, so a test can make a service fail and then read the order of events.
 * The fixture drops the manager before registering and again before removing the components, so no
 * test inherits running services. The last test works the same manager through the list definition
 * and captures alerts with a function of its own.
 */
#include "components/fservicemanager.h"

#include "base/icomponentbase.h"
#include "base/sharedref.h"
#include "components/componentlistdef.h"
#include "components/fcomponentdescription.h"
#include "components/fcomponentregistry.h"
#include "files/useralert.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// What the test services did, in order ("start Clock", "stop Clock").
std::vector<std::string> journal;

// How each test service answers, by name.
struct Answers
{
    // Zero means success and anything else refusal, for starting and stopping alike.
    std::int32_t initialize = 0;
    std::int32_t terminate = 0;
};
// Read with operator[], which adds a zeroed entry for an unknown name, so services a test does not
// mention succeed.
std::map<std::string, Answers> answers;

class TestService : public FObject, public IComponentBase
{
public:
    explicit TestService(std::string name) : name(std::move(name)) {}
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IComponentBase::iid)
        {
            // The pointer handed out carries its own reference, which the receiver has to release.
            addRef();
            *obj = static_cast<IComponentBase*>(this);
            return 0;
        }
        return FObject::queryInterface(iid, obj);
    }
    // Both bases declare the counting methods; forwarding them to FObject makes pointers of either
    // type share one count.
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t initialize(FUnknown*) override
    {
        // Logged before the answer is given, so a failed start shows up too.
        journal.push_back("start " + name);
        return answers[name].initialize;
    }
    std::int32_t terminate() override
    {
        journal.push_back("stop " + name);
        return answers[name].terminate;
    }

    std::string name;
};

// Something that is no service at all.
class NotAService : public FObject
{
};

FUnknown* makeService(FUnknown*, FComponentDescription* description)
{
    return static_cast<FObject*>(new TestService(description->getName8()));
}

// The object does not offer IComponentBase, so the manager has no way to initialize it and must
// treat the start as failed.
FUnknown* makeNotAService(FUnknown*, FComponentDescription*)
{
    return new NotAService;
}

const FUID& idOf(std::uint8_t n)
{
    // Only values below 16 fit. The tests register 1 to 4 and use 9 as an ID that nobody
    // registered.
    static FUID ids[16];
    ids[n] = FUID(0x5E2F1CE0, 0x0000ABCD, 0x12345678, n);
    return ids[n];
}

// Three services and a component that is none, in the global registry's
// "Service" category, for the length of a test.
class ServiceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        answers.clear();
        FServiceManager::releaseInstance();
        registry.registerCompiledIn("Service", "Clock", 1, makeService, &idOf(1));
        registry.registerCompiledIn("Service", "Echo", 1, makeService, &idOf(2));
        registry.registerCompiledIn("Service", "Faulty", 1, makeService, &idOf(3));
        registry.registerCompiledIn("Service", "Plain", 1, makeNotAService, &idOf(4));
    }
    void TearDown() override
    {
        // The manager goes first, while the components of any services it still holds are
        // registered.
        FServiceManager::releaseInstance();
        for (std::uint8_t n = 1; n <= 4; ++n)
            registry.removeComponent(idOf(n));
    }

    FServiceManager& manager() { return *FServiceManager::instance(); }
    FComponentDescription* component(std::uint8_t n) { return registry.findByClassID(idOf(n)); }

    FComponentRegistry& registry = *FComponentRegistry::instance();
};

TEST_F(ServiceManagerTest, ServicesStartInOrderAndThoseThatFailAreMarkedInactive)
{
    answers["Faulty"].initialize = 1;
    // Four components are tried: Clock and Echo start, Faulty answers 1 and Plain is no service,
    // which leaves 2.
    EXPECT_EQ(manager().startServices(), 2);
    EXPECT_TRUE(manager().isRunning(idOf(1)));
    EXPECT_TRUE(manager().isRunning(idOf(2)));
    EXPECT_FALSE(component(3)->isActive());
    EXPECT_FALSE(component(4)->isActive());
    EXPECT_TRUE(component(1)->isActive());

    manager().stopAll();
    EXPECT_EQ(manager().countRunning(), 0);
    // A failed start is terminated at once; the rest stop last first.
    EXPECT_EQ(journal, (std::vector<std::string>{"start Clock", "start Echo", "start Faulty", "stop Faulty",
                                                 "stop Echo", "stop Clock"}));
}

TEST_F(ServiceManagerTest, AServiceRunsOnceAndOneThatRefusesToStopKeepsRunning)
{
    ASSERT_TRUE(manager().startServiceByClassID(idOf(1)));
    EXPECT_FALSE(manager().startServiceByClassID(idOf(1)));
    // The refused second start must not reach initialize(), or the journal would hold two entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"start Clock"}));
    EXPECT_FALSE(manager().startServiceByClassID(idOf(9)));

    // The answer is looked up at each call, so changing it affects the service already running. A
    // refused stop keeps it in the manager, where a later attempt can succeed.
    answers["Clock"].terminate = 1;
    EXPECT_FALSE(manager().stopService(idOf(1)));
    EXPECT_TRUE(manager().isRunning(idOf(1)));
    answers["Clock"].terminate = 0;
    EXPECT_TRUE(manager().stopService(idOf(1)));
    EXPECT_FALSE(manager().isRunning(idOf(1)));
    EXPECT_FALSE(manager().stopService(idOf(1)));
}

std::vector<std::u16string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

TEST_F(ServiceManagerTest, TheListSwitchesServicesAndTellsAFailedStart)
{
    std::vector<FComponentDescription*> components;
    // The rows follow the name order of the category: Clock 0, Echo 1, Faulty 2, Plain 3. The
    // clicks below rely on rows 0 and 2.
    manager().collectComponents(components);
    ASSERT_EQ(components.size(), 4u);
    SharedRef<ComponentListDef> list(new ComponentListDef(manager(), components));
    const Rect cell;
    EXPECT_EQ(list->cellText(ComponentListDef::kName, 0), u"Clock");
    ASSERT_EQ(list->cellText(ComponentListDef::kName, 2), u"Faulty");

    // A click toggles the state, so the component must be inactive for the click to start its
    // service.
    component(1)->setActive(false);
    ASSERT_TRUE(list->cellClicked(cell, ComponentListDef::kActive, 0, false));
    EXPECT_TRUE(component(1)->isActive());
    EXPECT_TRUE(manager().isRunning(idOf(1)));

    // A service that refuses to stop stays checked.
    answers["Clock"].terminate = 1;
    list->cellClicked(cell, ComponentListDef::kActive, 0, false);
    EXPECT_TRUE(component(1)->isActive());
    answers["Clock"].terminate = 0;
    list->cellClicked(cell, ComponentListDef::kActive, 0, false);
    EXPECT_FALSE(component(1)->isActive());

    alerts.clear();
    setAlertFunction(recordAlert);
    answers["Faulty"].initialize = 1;
    component(3)->setActive(false);
    list->cellClicked(cell, ComponentListDef::kActive, 2, false);
    // Taken out before the assertions, since a failing ASSERT returns at once and would leave the
    // recorder installed for later tests.
    setAlertFunction(nullptr);
    EXPECT_FALSE(component(3)->isActive());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], u"The Component failed to initialize!");
    // A click that hits no row is reported as not handled.
    EXPECT_FALSE(list->cellClicked(cell, ComponentListDef::kActive, -1, false));
}
} // namespace
