#include "base/autodelete.h"
#include "base/classfactory.h"
#include "base/cmobject.h"
#include "base/iupdatehandler.h"
#include "base/lockscope.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"

#include "countedunknown.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace
{

// Records what happens to it: its destruction, afterUpdate calls and the
// changes it was told about.
class Probe : public CmObject
{
public:
    DECLARE_CLASS_NAMES(Probe, CmObject)

    explicit Probe(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~Probe() override
    {
        if (destroyed)
            *destroyed = true;
        if (probeDuringDestruction)
        {
            // The count must not reach zero again while the object goes.
            countsDuringDestruction.push_back(static_cast<std::int32_t>(addRef()));
            countsDuringDestruction.push_back(static_cast<std::int32_t>(release()));
        }
    }

    void afterUpdate() override { ++afterUpdates; }
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        updatedFrom = changed;
        updateMessage = message;
    }

    bool* destroyed;
    bool probeDuringDestruction = false;
    static inline std::vector<std::int32_t> countsDuringDestruction;
    int afterUpdates = 0;
    CmObject* updatedFrom = nullptr;
    std::int32_t updateMessage = 0;
};

// Only an FUnknown: not a framework object.
using PlainUnknown = CountedUnknown<>;

// An update handler that records the calls FObject makes.
class RecordingHandler : public IUpdateHandler
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t addDependent(FUnknown* object, IDependent* dependent) override
    {
        return record("add", object, dependent);
    }
    std::int32_t removeDependent(FUnknown* object, IDependent* dependent) override
    {
        return record("remove", object, dependent);
    }
    std::int32_t notifyNow(FUnknown* object, std::int32_t message) override
    {
        return record("now " + std::to_string(message), object, nullptr);
    }
    std::int32_t notifyDeferred(FUnknown* object, std::int32_t message) override
    {
        return record("deferred " + std::to_string(message), object, nullptr);
    }

    std::int32_t record(const std::string& call, FUnknown* object, IDependent* dependent)
    {
        calls.push_back(call);
        objects.push_back(object);
        dependents.push_back(dependent);
        return 0;
    }
    std::vector<std::string> calls;
    std::vector<FUnknown*> objects;
    std::vector<IDependent*> dependents;
};

struct InstalledHandler
{
    explicit InstalledHandler(IUpdateHandler* handler) { FObject::setUpdateHandler(handler); }
    ~InstalledHandler() { FObject::setUpdateHandler(nullptr); }
};

} // namespace

TEST(FObject, CountsReferencesAndDeletesAtZero)
{
    bool destroyed = false;
    auto* object = new Probe(&destroyed);
    EXPECT_EQ(object->addRef(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(FObject, CountReadsMinus1000WhileTheDestructorRuns)
{
    Probe::countsDuringDestruction.clear();
    bool destroyed = false;
    auto* object = new Probe(&destroyed);
    object->probeDuringDestruction = true;
    object->release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Probe::countsDuringDestruction, (std::vector<std::int32_t>{-999, -1000}));
}

TEST(FObject, CopyStartsWithItsOwnCount)
{
    Probe original;
    original.addRef();
    auto* copy = new Probe(original);
    EXPECT_EQ(copy->release(), 0u);
}

TEST(FObject, AnswersItsThreeInterfaceIds)
{
    Probe object;
    for (const FUID* iid : {&FUnknown::iid, &IDependent::iid, &FObject::iid})
    {
        void* answer = nullptr;
        EXPECT_EQ(object.queryInterface(*iid, &answer), S_OK);
        EXPECT_EQ(answer, static_cast<FObject*>(&object));
        EXPECT_EQ(object.release(), 1u); // the query added exactly one reference
    }
    void* answer = &object;
    EXPECT_EQ(object.queryInterface(IUpdateHandler::iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(object.addRef(), 2u);
    object.release();
}

// The test program's own files are initialised before the libraries it
// links, so this reads the ID before the object model's source file ran its
// ordinary initialisers.
static const bool iidValidInStaticInitialisers = FObject::iid.isValid();

TEST(FObject, OwnInterfaceIdIsMadeAtStartUp)
{
    EXPECT_TRUE(iidValidInStaticInitialisers);
    EXPECT_TRUE(FObject::iid.isValid());
    EXPECT_FALSE(FObject::iid == FUnknown::iid);
    EXPECT_FALSE(FObject::iid == IDependent::iid);
}

TEST(FObject, ClassNameTests)
{
    FObject plain;
    CmObject object;
    Probe probe;
    EXPECT_STREQ(plain.className(), "FObject");
    EXPECT_STREQ(object.className(), "CmObject");
    EXPECT_TRUE(plain.isA("FObject"));
    EXPECT_FALSE(plain.isTypeOf("CmObject", true));
    EXPECT_TRUE(object.isA("CmObject"));
    EXPECT_FALSE(object.isTypeOf("FObject", false));
    EXPECT_TRUE(object.isTypeOf("FObject", true));
    EXPECT_TRUE(probe.isTypeOf("CmObject", true));
    EXPECT_FALSE(probe.isTypeOf("CmObject", false));
    EXPECT_FALSE(object.isTypeOf("CmObjec", true)); // whole names only
    EXPECT_FALSE(object.isTypeOf("cmobject", true));
    for (const FObject* any : {&plain, static_cast<FObject*>(&object), static_cast<FObject*>(&probe)})
    {
        EXPECT_FALSE(any->isTypeOf(nullptr, true));
        EXPECT_FALSE(any->isA(nullptr));
    }
}

TEST(FObject, ChangesWithoutUpdateHandlerOnlyCallAfterUpdate)
{
    ASSERT_EQ(FObject::getUpdateHandler(), nullptr);
    Probe object;
    object.changed(5);
    EXPECT_EQ(object.afterUpdates, 1);
    object.deferChanged(5);
    EXPECT_EQ(object.afterUpdates, 2);
    Probe dependent;
    object.addDependent(&dependent); // nothing to register with: no effect
    object.removeDependent(&dependent);
    object.changed(5);
    EXPECT_EQ(object.afterUpdates, 3);
    EXPECT_EQ(dependent.updatedFrom, nullptr);
}

TEST(FObject, ChangesGoThroughTheInstalledUpdateHandler)
{
    RecordingHandler handler;
    InstalledHandler installed(&handler);
    Probe object, dependent;
    object.addDependent(&dependent);
    object.changed(3);
    object.deferChanged(4);
    object.removeDependent(&dependent);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"add", "now 3", "deferred 4", "remove"}));
    for (FUnknown* seen : handler.objects)
        EXPECT_EQ(seen, static_cast<FUnknown*>(&object));
    EXPECT_EQ(handler.dependents[0], &dependent);
    EXPECT_EQ(handler.dependents[3], &dependent);
    EXPECT_EQ(object.afterUpdates, 0); // the handler calls it when it is done
}

TEST(FObject, ChangesGoToTheInstalledHandlerWhileAnUpdateHandlerOfTheFrameworkExists)
{
    // The framework's handler takes changes by a shorter way while it is the
    // installed one; once another is installed, that other hears them.
    auto* framework = new UpdateHandler;
    {
        RecordingHandler handler;
        InstalledHandler installed(&handler);
        Probe object;
        object.changed(3);
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"now 3"}));
        EXPECT_EQ(object.afterUpdates, 0);
        // Only the framework's handler can tell that nobody watches.
        EXPECT_FALSE(UpdateHandler::reachesNobody(&object));
    }
    framework->release();
}

TEST(CmObject, IdentityDefaults)
{
    CmObject objects[2];
    CmObject& low = objects[0];
    CmObject& high = objects[1];
    EXPECT_TRUE(low.isEqual(&low));
    EXPECT_FALSE(low.isEqual(&high));
    EXPECT_EQ(low.compare(&low), 0);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(low.compare(&high), -1);
}

TEST(CmObject, HashComesFromTheAddress)
{
    CmObject object;
    const auto address = reinterpret_cast<std::uintptr_t>(&object);
    EXPECT_EQ(object.hash(10), static_cast<std::int32_t>((address >> 4) % 10));
    EXPECT_EQ(object.hash(1), 0);
    EXPECT_EQ(object.hash(0), 0); // no table: no division by zero
    EXPECT_EQ(object.hash(-4), 0);
}

TEST(CmObject, DefaultsStoreAndHandleNothing)
{
    CmObject object;
    EXPECT_FALSE(object.storeAttributes(nullptr));
    EXPECT_FALSE(object.restoreAttributes(nullptr));
    EXPECT_EQ(object.receiveMessage(nullptr), 0);
    EXPECT_EQ(object.metaClass(), &CmObject::metaClassRecord);
    CmObject* copy = object.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->className(), "CmObject");
    EXPECT_EQ(copy->release(), 0u);
}

TEST(CmObject, NotifyChangedHandsCmObjectsToUpdateFrom)
{
    Probe dependent;
    CmObject source;
    dependent.notifyChanged(&source, 7);
    EXPECT_EQ(dependent.updatedFrom, &source);
    EXPECT_EQ(dependent.updateMessage, 7);

    Probe other;
    FObject notCmObject;
    PlainUnknown foreign;
    other.notifyChanged(&notCmObject, 1);
    other.notifyChanged(&foreign, 1);
    other.notifyChanged(nullptr, 1);
    EXPECT_EQ(other.updatedFrom, nullptr);
}

TEST(CmObject, Casts)
{
    CmObject object;
    Probe probe;
    FObject plain;
    PlainUnknown foreign;

    EXPECT_EQ(castToCmObject(&object), &object);
    EXPECT_EQ(castToCmObject(&probe), &probe);
    EXPECT_EQ(castToCmObject(&plain), nullptr);
    EXPECT_EQ(castToCmObject(nullptr), nullptr);

    EXPECT_EQ(unknownToCmObject(&object), &object);
    EXPECT_EQ(object.addRef(), 2u); // the cast left the count as it was
    object.release();
    EXPECT_EQ(unknownToCmObject(&plain), nullptr);
    EXPECT_EQ(unknownToCmObject(&foreign), nullptr);
    EXPECT_EQ(foreign.references, 1u);
    EXPECT_EQ(unknownToCmObject(nullptr), nullptr);
}

TEST(CmObject, RetainFirstInterfaceAddsAReference)
{
    auto* object = new CmObject;
    IDependent* dependent = retainFirstInterface<IDependent>(object);
    EXPECT_EQ(dependent, static_cast<IDependent*>(object));
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(retainFirstInterface<IDependent>(static_cast<CmObject*>(nullptr)), nullptr);
    object->release();
}

TEST(ScopeHolders, SharedRefAndQueryPtrRelease)
{
    bool destroyed = false;
    auto* object = new Probe(&destroyed);
    {
        QueryPtr<IDependent> dependent(object);
        ASSERT_NE(dependent.get(), nullptr);
        EXPECT_EQ(object->addRef(), 3u);
        object->release();
        QueryPtr<IUpdateHandler> missing(object);
        EXPECT_EQ(missing.get(), nullptr);
        QueryPtr<IDependent> none(nullptr);
        EXPECT_EQ(none.get(), nullptr);
    }
    {
        SharedRef<Probe> holder(object);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    SharedRef<Probe> empty;
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(ScopeHolders, AutoDeleteAndLockScope)
{
    bool destroyed = false;
    {
        AutoDelete<Probe> owned(new Probe(&destroyed));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);

    struct CountingLock
    {
        void lock() { events.push_back("lock"); }
        void unlock() { events.push_back("unlock"); }
        std::vector<std::string> events;
    } lock;
    {
        LockScope scope(lock);
        EXPECT_EQ(lock.events, (std::vector<std::string>{"lock"}));
    }
    EXPECT_EQ(lock.events, (std::vector<std::string>{"lock", "unlock"}));
}

namespace
{

FObject* testSingleton = nullptr;

// What deleting the singletons must do, in the order
// deleteSingletonsAndCheck reports them: first about the singletons that
// were there, then about creation afterwards.
const char* const singletonConditions[] = {
    "the accessor gives the same instance again",
    "the class factory existed before",
    "the singleton was destroyed",
    "the accessor's variable was cleared",
    "singletonsDestroyed() answers true",
    "the accessor makes no new instance afterwards",
    "the class factory is not made again",
    "a singleton added afterwards is not released",
};
constexpr std::size_t firstCreationCondition = 5;

// Makes a singleton, deletes the singletons and tells which conditions held.
std::array<bool, std::size(singletonConditions)> deleteSingletonsAndCheck()
{
    bool destroyed = false;
    Probe::countsDuringDestruction.clear();
    Probe* instance = FObject::singletonInstance<Probe>(testSingleton, true);
    static_cast<Probe*>(testSingleton)->destroyed = &destroyed;
    const bool sameAgain = FObject::singletonInstance<Probe>(testSingleton, true) == instance;
    const bool factoryExisted = ClassFactory::instance(false) != nullptr;

    FObject::deleteSingletons();
    const bool destroyedAtOnce = destroyed;
    const bool cleared = !testSingleton;
    const bool markedDestroyed = FObject::singletonsDestroyed();
    // An accessor of its own, so this holds whether or not the old one was cleared.
    FObject* another = nullptr;
    const bool noNewInstance = !FObject::singletonInstance<Probe>(another, true);
    const bool noNewFactory = !ClassFactory::instance(true);

    FObject* late = new CmObject;
    FObject::addSingleton(&late); // ignored: never released
    FObject::deleteSingletons();
    // A release through deleteSingletons would have cleared the variable.
    const bool lateKept = late && late->release() == 0;
    return {sameAgain,       factoryExisted, destroyedAtOnce, cleared,
            markedDestroyed, noNewInstance,  noNewFactory,    lateKept};
}

// Set in the exit code of a child that got to report, so that a child that
// ended another way (a sanitizer exits with 1) is not read as a report.
constexpr int reportedBit = 0x40;

// Exits with reportedBit and one bit for each failed condition of [first, end).
[[noreturn]] void exitWithTheFailedConditions(std::size_t first, std::size_t end)
{
    const auto held = deleteSingletonsAndCheck();
    int code = reportedBit;
    for (std::size_t i = first; i < end; ++i)
        if (!held[i])
            code |= 1 << (i - first);
    // Without the process's exit-time clean-up, which deletes the singletons
    // again and could end the child before its report.
    std::_Exit(code);
}

// Deleting the singletons ends them for the rest of the process, so the
// conditions are checked in a child process; each failed one is a failure
// of its own here.
void expectTheConditionsInAChild(std::size_t first, std::size_t end)
{
    int status = -1;
    const auto reported = [&status](int exitStatus)
    {
        status = exitStatus;
        return WIFEXITED(exitStatus) && (WEXITSTATUS(exitStatus) & reportedBit) != 0;
    };
    // A child that ends without its report fails here, with its output.
    EXPECT_EXIT(exitWithTheFailedConditions(first, end), reported, "");
    if (!WIFEXITED(status) || (WEXITSTATUS(status) & reportedBit) == 0)
        return;
    const int failed = WEXITSTATUS(status);
    for (std::size_t i = first; i < end; ++i)
    {
        const bool held = (failed & (1 << (i - first))) == 0;
        EXPECT_TRUE(held) << singletonConditions[i];
    }
}

} // namespace

TEST(FObjectSingletons, DeleteSingletonsReleasesThem)
{
    expectTheConditionsInAChild(0, firstCreationCondition);
}

TEST(FObjectSingletons, DeleteSingletonsStopsCreation)
{
    expectTheConditionsInAChild(firstCreationCondition, std::size(singletonConditions));
}

namespace
{

// A singleton that takes a while to make, so that a second thread asks for
// it while the first is still making it.
class SlowSingleton : public CmObject
{
public:
    SlowSingleton()
    {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    static inline std::atomic<int> made{0};
};

FObject* slowSingleton = nullptr;

} // namespace

TEST(FObjectSingletons, ThreadsAskingAtOnceShareOneInstance)
{
    std::latch start(2);
    SlowSingleton* answers[2] = {};
    auto ask = [&](int thread)
    {
        start.arrive_and_wait();
        answers[thread] = FObject::singletonInstance<SlowSingleton>(slowSingleton, true);
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    first.join();
    second.join();

    EXPECT_EQ(SlowSingleton::made, 1);
    EXPECT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(FObjectSingletons, AccessorWithoutCreateAnswersNull)
{
    FObject* none = nullptr;
    EXPECT_EQ(FObject::singletonInstance<Probe>(none, false), nullptr);
    EXPECT_FALSE(FObject::singletonsDestroyed());
}
