// A plug-in module for the tests, built in several variants (see
// CMakeLists.txt) that differ in the factory interfaces offered, the
// factory's flags, the classes and the exports. It uses nothing of the
// program but its headers, as a module built elsewhere would.

#include "tests/components/plugin/testplugin.h"
#include "components/imodulefactory.h"

#include <atomic>
#include <cstring>

#ifndef TEST_PLUGIN_LEVEL
// The highest factory interface offered. Each level includes those below it, so level 1 leaves
// just the plain IModuleFactory.
#define TEST_PLUGIN_LEVEL 3
#endif
#ifndef TEST_PLUGIN_FLAGS
#define TEST_PLUGIN_FLAGS 0x10
#endif
#ifndef TEST_PLUGIN_CATEGORY
#define TEST_PLUGIN_CATEGORY "Test Category"
#endif

namespace
{
// Counts TestObject instances through their constructor and destructor; the factory itself is not
// included.
std::atomic<std::int32_t> liveObjects{0};
// Shared by all factories of the loaded module. It owns one reference, taken in setHostContext()
// and given back when it is replaced or when a factory goes.
FUnknown* hostContext = nullptr;

// The name is narrow because the first two class info forms take it so; the wide form widens it.
// The vendor appears in the wide form alone.
struct ClassRecord
{
    // Becomes the last word of the class ID and the answer of the object's getTag().
    std::uint32_t tag;
    std::int32_t cardinality;
    const char* name;
    const char16_t* vendor;
};

// TEST_PLUGIN_CLASSES lists the classes, e.g. {1, 1, "Alpha", u"Alpha Maker"}.
constexpr ClassRecord classes[] = {TEST_PLUGIN_CLASSES};
// Set apart from the array and must not exceed its length, as it is the bound for getClassInfo().
// A variant that announces 0 classes still needs one record, since an array cannot be empty.
constexpr std::int32_t classCount = TEST_PLUGIN_CLASS_COUNT;

// strncpy pads a short text with zeros up to N - 1 but leaves the last element alone, so a text
// that fills the field relies on the record having been cleared.
template <std::size_t N> void copyText(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N - 1);
}

// Copies up to N - 1 characters and writes no terminator, so the record must be zeroed beforehand,
// as getClassInfoWide() does.
template <std::size_t N> void copyText(char16_t (&field)[N], const char16_t* text)
{
    for (std::size_t i = 0; i + 1 < N && text[i]; ++i)
        field[i] = text[i];
}

template <std::size_t N> void widenText(char16_t (&field)[N], const char* text)
{
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a different
    // character.
    for (std::size_t i = 0; i + 1 < N && text[i]; ++i)
        field[i] = static_cast<unsigned char>(text[i]);
}

class TestObject final : public ITestComponent
{
public:
    explicit TestObject(std::int32_t tag) : tag(tag) { ++liveObjects; }
    virtual ~TestObject() { --liveObjects; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid || iid == ITestComponent::iid)
        {
            addRef();
            *obj = static_cast<ITestComponent*>(this);
            return 0;
        }
        *obj = nullptr;
        return static_cast<std::int32_t>(0x80004002u);
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        // The count is kept in a local because the member is gone after delete. With an atomic
        // decrement just one caller can see it reach 0.
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    std::int32_t getTag() override { return tag; }

private:
    std::atomic<std::uint32_t> count{1};
    std::int32_t tag;
};

// Implements all three factory interfaces in every variant; what differs is which of them
// queryInterface() admits to.
class Factory final : public IModuleFactory3
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // The level is fixed when the module is built. At level 2, for example, a caller asking
        // for IModuleFactory3 is refused and has to fall back to the second interface.
        const bool offered = iid == FUnknown::iid || iid == IModuleFactory::iid ||
                             (TEST_PLUGIN_LEVEL >= 2 && iid == IModuleFactory2::iid) ||
                             (TEST_PLUGIN_LEVEL >= 3 && iid == IModuleFactory3::iid);
        if (!offered)
        {
            *obj = nullptr;
            return static_cast<std::int32_t>(0x80004002u);
        }
        addRef();
        *obj = static_cast<IModuleFactory3*>(this);
        return 0;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
        {
            // Clearing the pointer after the release matters because it outlives this factory: a
            // later factory in the same loaded module would otherwise release the context a second
            // time.
            if (hostContext)
                hostContext->release();
            hostContext = nullptr;
            delete this;
        }
        return left;
    }

    std::int32_t getFactoryInfo(ModuleFactoryInfo* info) override
    {
        std::memset(info, 0, sizeof *info);
        copyText(info->vendor, "Test Vendor");
        copyText(info->url, "http://vendor.test");
        copyText(info->email, "dev@vendor.test");
        info->flags = TEST_PLUGIN_FLAGS;
        return 0;
    }
    std::int32_t countClasses() override { return classCount; }
    std::int32_t getClassInfo(std::int32_t index, ModuleClassInfo* info) override
    {
        // A bad index leaves the record untouched, and both longer forms pass the failure on.
        if (index < 0 || index >= classCount)
            return 1;
        const ClassRecord& record = classes[index];
        const FUID id = testClassID(record.tag);
        std::memcpy(info->classID, id.getData(), 16);
        info->cardinality = record.cardinality;
        copyText(info->category, TEST_PLUGIN_CATEGORY);
        copyText(info->name, record.name);
        return 0;
    }
    std::int32_t createInstance(const std::uint8_t* classID, const std::uint8_t* interfaceID,
                                void** object) override
    {
        *object = nullptr;
        // Walks the array itself and not classCount, so a class that is not announced can still be
        // made by its ID.
        for (const ClassRecord& record : classes)
            if (std::memcmp(classID, testClassID(record.tag).getData(), 16) == 0)
            {
                auto* made = new TestObject(static_cast<std::int32_t>(record.tag));
                FUID iid;
                std::memcpy(&iid, interfaceID, 16);
                // The new object starts with one reference. If the interface is known the query
                // makes it 2 and the release below leaves 1 for the caller; if not, the release
                // takes it to 0, the object is deleted and *object stays null.
                const std::int32_t result = made->queryInterface(iid, object);
                made->release();
                return result;
            }
        return 1;
    }
    std::int32_t getClassInfo2(std::int32_t index, ModuleClassInfo2* info) override
    {
        // Has to come first, since copyText() relies on zeroed fields.
        std::memset(info, 0, sizeof *info);
        if (getClassInfo(index, &info->base) != 0)
            return 1;
        info->classFlags = 0x20;
        copyText(info->subCategories, "Sub|Cat");
        copyText(info->version, "1.0");
        return 0;
    }
    std::int32_t getClassInfoWide(std::int32_t index, ModuleClassInfoWide* info) override
    {
        std::memset(info, 0, sizeof *info);
        ModuleClassInfo narrow{};
        if (getClassInfo(index, &narrow) != 0)
            return 1;
        std::memcpy(info->classID, narrow.classID, 16);
        info->cardinality = narrow.cardinality;
        // Copies as many bytes as the wide record's field has, so the narrow field must be at
        // least that long.
        std::memcpy(info->category, narrow.category, sizeof info->category);
        // The index can be used directly because getClassInfo() has just accepted it.
        widenText(info->name, classes[index].name);
        // The flags and the version differ from those in getClassInfo2(), so a test can tell which
        // form the host read.
        info->classFlags = 0x40;
        copyText(info->vendor, classes[index].vendor);
        copyText(info->version, u"2.0");
        return 0;
    }
    std::int32_t setHostContext(FUnknown* context) override
    {
        // The new context is referenced before the old one is released, so setting the same one
        // again cannot drop its last reference in between. Null just lets go of the old one.
        if (context)
            context->addRef();
        if (hostContext)
            hostContext->release();
        hostContext = context;
        return 0;
    }

private:
    std::atomic<std::uint32_t> count{1};
};
} // namespace

// C linkage keeps the names unmangled so they can be looked up by text, and default visibility
// exports them even if the module is built with hidden symbols.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef TEST_PLUGIN_NO_FACTORY
// Each call makes a new factory, and its first reference belongs to the caller.
TEST_EXPORT IModuleFactory* GetPluginFactory()
{
    return new Factory;
}
#endif

TEST_EXPORT bool InitDll()
{
#ifdef TEST_PLUGIN_INIT_FAILS
    return false;
#else
    return true;
#endif
}

TEST_EXPORT void ExitDll() {}

TEST_EXPORT std::int32_t TestLiveObjects()
{
    return liveObjects;
}

TEST_EXPORT FUnknown* TestHostContext()
{
    return hostContext;
}
