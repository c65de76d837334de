// The port registry: the filter and comparers, the makePortID vectors, and
// the "Port Setup" file in a temporary settings folder.

#include "uploader/pportregistry.h"

#include "base/istring.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/standardfolders.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"
#include "tests/uploader/porttesting.h"
#include "uploader/pmidiinsocket.h"
#include "uploader/pmidioutsocket.h"
#include "uploader/pportcomparer.h"
#include "uploader/pportfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

class TextResult : public IStringResult
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are constant and a release never deletes
    // it.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    // The text is copied, so the caller's buffer need not outlive the call.
    void setText(const char* value) override { text = value; }
    std::string text;
};

TEST(PortRegistry, MakePortIdVectors)
{
    IPortRegistry2& registry = PPortRegistry::instance();
    TextResult result;
    EXPECT_EQ(registry.makePortID(&result, "D", "P", true), 0);
    EXPECT_EQ(result.text, "I|D|P");
    EXPECT_EQ(registry.makePortID(&result, "D", "P", false), 0);
    EXPECT_EQ(result.text, "O|D|P");
    // An empty port name is not an error: the call returns 0 but must overwrite the result, which
    // still holds "O|D|P", with an empty text.
    EXPECT_EQ(registry.makePortID(&result, "D", "", true), 0);
    EXPECT_EQ(result.text, "");
    // A missing result object is the case that is refused with an error code.
    EXPECT_EQ(registry.makePortID(nullptr, "D", "P", true), E_INVALIDARG);
}

// A port of any type and sub-type.
class TypedPort : public PMultiInput
{
public:
    // The two texts are kept as pointers, not copied, so they must outlive the port; the tests
    // pass literals. A null type is allowed and is used by the comparer test.
    TypedPort(CmObject* owner, const char* name, const char* type, const char* subType)
        : PMultiInput(owner, name), type(type), subType(subType)
    {
    }
    const char* getType() const override { return type; }
    const char* getSubType() const override { return subType; }

private:
    const char* type;
    const char* subType;
};

TEST(PortRegistry, FindsPortsByFilterInRegistrationOrder)
{
    PPortRegistry& registry = PPortRegistry::instance();
    TestDevice device(u"Back-end");
    auto add = [&](PPort* port)
    {
        // The device gets the port before the registry does, so that its destructor unregisters
        // and releases it even if an assertion ends the test early.
        device.add(port);
        registry.registerPort(port);
        return port;
    };
    // Six ports are registered, and all but Out A and Out B are there to fail one of the filter's
    // conditions. Both searches must return their finds in this order of registration.
    PPort* outA = add(new PMidiOutSocket(&device, "Out A"));
    add(new PMidiInSocket(&device, "In A"));
    add(new TypedPort(&device, "Proxy", "midi", "proxy"));
    add(new TypedPort(&device, "Audio", "audio", "system"));
    PPort* outB = add(new PMidiOutSocket(&device, "Out B"));
    PPort* hidden = add(new PMidiOutSocket(&device, "Hidden"));
    hidden->setVisible(false);

    // Proxy fails by its sub-type, Audio by its type, and Hidden because a filter passes visible
    // ports unless told otherwise. The owner restricts the search to this device, so ports that
    // other tests registered cannot disturb the counts.
    PPortFilter filter(PPortFilter::kSinkPorts, "MIDI");
    filter.requiredSubTypes.assign8("system");
    filter.excludedSubTypes.assign8("proxy");
    filter.owner = &device;
    CmArray found;
    ASSERT_TRUE(registry.findPorts(found, filter));
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found.at(0), outA);
    EXPECT_EQ(found.at(1), outB);

    // The same filter is widened and narrowed at once: hidden ports now pass, Out A is excluded by
    // name of the object, and the bar in the sub-type list separates alternatives, of which
    // "system" still matches. That leaves Out B and Hidden.
    filter.visibility = PPortFilter::kAnyVisibility;
    filter.excludedPorts.add(outA);
    filter.requiredSubTypes.assign8("virtual|system");
    CmArray more;
    ASSERT_TRUE(registry.findPorts(more, filter));
    ASSERT_EQ(more.count(), 2);
    EXPECT_EQ(more.at(0), outB);
    EXPECT_EQ(more.at(1), hidden);

    EXPECT_EQ(registry.findPortByIndex(outB->getIndex()), outB);
    EXPECT_EQ(registry.findPortByID(ConstString("O|Back-end|Out B")), outB);
    // The direction letter takes part in the lookup: device and port name match Out B, but "I"
    // asks for a source port.
    EXPECT_EQ(registry.findPortByID(ConstString("I|Back-end|Out B")), nullptr);
}

TEST(PortRegistry, ComparersOrderPorts)
{
    const char* subTypes[] = {"side", "SYSTEM", "extern", "proxy", "merged", "virtual"};
    // The references are held on the heap so that the bare pointers in the second list stay valid
    // while it is sorted and compared. They are deleted at the end of the test.
    std::vector<SharedRef<TypedPort>*> owned;
    std::vector<PPort*> ports;
    for (const char* subType : subTypes)
    {
        owned.push_back(new SharedRef<TypedPort>(new TypedPort(nullptr, "p", "midi", subType)));
        ports.push_back(owned.back()->get());
    }
    PPortSubTypeComparer bySubType;
    // A negative result means "before", which makes the comparer usable as the sort's less-than.
    std::stable_sort(ports.begin(), ports.end(),
                     [&](PPort* a, PPort* b) { return bySubType.compare(a, b) < 0; });
    std::vector<std::string> order;
    for (PPort* port : ports)
        order.push_back(port->getSubType());
    // The expected order is a fixed ranking, not the alphabet: "side" comes last and "merged"
    // first. "SYSTEM" takes its rank in spite of its capitals.
    EXPECT_EQ(order, (std::vector<std::string>{"merged", "virtual", "proxy", "SYSTEM", "extern", "side"}));

    // Sub-types outside the list go by their texts; equal ones ignoring case
    // are equal.
    SharedRef<TypedPort> alpha(new TypedPort(nullptr, "a", "audio", "alpha"));
    SharedRef<TypedPort> zeta(new TypedPort(nullptr, "z", "MIDI", "zeta"));
    SharedRef<TypedPort> system(new TypedPort(nullptr, "s", nullptr, "system"));
    EXPECT_LT(bySubType.compare(alpha, zeta), 0);
    EXPECT_GT(bySubType.compare(zeta, alpha), 0);
    // After the sort index 3 is the "SYSTEM" port, so this compares two spellings of one sub-type.
    EXPECT_EQ(bySubType.compare(system, ports[3]), 0);

    PPortTypeComparer byType;
    EXPECT_GT(byType.compare(alpha, zeta), 0);    // byte by byte: "MIDI" before "audio"
    EXPECT_EQ(byType.compare(ports[0], zeta), 0); // "midi" and "MIDI"
    EXPECT_LT(byType.compare(system, alpha), 0);  // a missing type counts as empty

    SharedRef<PMultiOutput> source(new PMultiOutput(nullptr, "s"));
    PPortDirectionComparer byDirection;
    // Source ports sort before sink ports; alpha and zeta are both sinks and therefore equal,
    // whatever their names.
    EXPECT_LT(byDirection.compare(source, alpha), 0);
    EXPECT_GT(byDirection.compare(alpha, source), 0);
    EXPECT_EQ(byDirection.compare(alpha, zeta), 0);
    // The bare pointers in the sorted list die with these references, so this has to follow the
    // last comparison.
    for (auto* holder : owned)
        delete holder;
}

class PortSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        // The registry is one object shared by the tests of this program, so settings an earlier
        // test left in it are dropped before this one starts.
        PPortRegistry::instance().clearSettings();
    }
    void TearDown() override
    {
        // The settings are cleared here as well, so that nothing read from this test's temporary
        // file reaches the next test.
        PPortRegistry::instance().clearSettings();
        tearDownStandardFolders();
    }

    std::string fileText() { return environment.root.read(kFile); }
    bool fileExists() { return std::filesystem::exists(environment.root.host(kFile)); }

    // The path is relative to the temporary root. Its last folder has to agree with the name given
    // to setUpStandardFolders in SetUp, or the helpers would look in the wrong place.
    static constexpr const char* kFile = "home/.config/Velmorant/Quellflash/Port Setup.xml";
    HomeEnvironment environment;
};

TEST_F(PortSetup, RoundTripRestoresSystemPortsOnly)
{
    PPortRegistry& registry = PPortRegistry::instance();
    {
        // The block ends this device before the file is loaded again. The second device below has
        // the same name and port name, hence the same ID, but is a new object with default
        // settings.
        TestDevice device(u"Windows MIDI");
        PPort* socket = device.add(new PMidiOutSocket(&device, "Synth"));
        registry.registerPort(socket);
        socket->setUserName(u"My Synth");
        socket->setVisible(false);
        // The port is still registered here, so saving must collect the settings of live ports and
        // not just those of ports that have left.
        ASSERT_TRUE(registry.saveSettings());
    }
    // The comparison is exact, line ends and indentation included. Visibility is stored the other
    // way round, as "Hidden" with the value 1.
    EXPECT_EQ(fileText(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PortSetup>\r\n"
                          "   <list name=\"Settings\" type=\"list\">\r\n"
                          "      <item>\r\n"
                          "         <int name=\"Hidden\" value=\"1\"/>\r\n"
                          "         <string name=\"ID\" value=\"O|Windows MIDI|Synth\"/>\r\n"
                          "         <string name=\"UserName\" value=\"My Synth\" wide=\"true\"/>\r\n"
                          "      </item>\r\n"
                          "   </list>\r\n"
                          "</PortSetup>\r\n");

    // Emptying the registry first proves that the name and visibility seen below come from the
    // file and not from memory.
    registry.clearSettings();
    ASSERT_TRUE(registry.loadSettings());
    TestDevice device(u"Windows MIDI");
    PPort* again = device.add(new PMidiOutSocket(&device, "Synth"));
    // The settings are loaded before the port exists; it finds its entry by its ID when it
    // registers.
    registry.registerPort(again);
    EXPECT_STREQ(again->getUserName().text8(), "My Synth");
    EXPECT_FALSE(again->isVisible());

    // The same ID on a port that is not a system port restores nothing.
    TestDevice other(u"Windows MIDI");
    // A sink port on a device of the same name has the ID "O|Windows MIDI|Synth" too, so a match
    // by ID alone would wrongly give it the stored name.
    PPort* plain = other.add(new PMultiInput(&other, "Synth"));
    registry.registerPort(plain);
    EXPECT_TRUE(plain->getUserName().isEmpty());
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(PortSetup, UnregisteringRewritesTheEntryAndNothingLeftRemovesTheFile)
{
    PPortRegistry& registry = PPortRegistry::instance();
    TestDevice device(u"Windows MIDI");
    PPort* socket = device.add(new PMidiOutSocket(&device, "Synth"));
    registry.registerPort(socket);
    socket->setUserName(u"Named");
    // Unregistering writes the port's settings into its entry, which is why the name is still
    // saved afterwards. The second call returns false since the port is no longer registered. The
    // device still owns it, so the pointer stays valid.
    ASSERT_TRUE(registry.unregisterPort(socket));
    EXPECT_FALSE(registry.unregisterPort(socket));
    ASSERT_TRUE(registry.saveSettings());
    EXPECT_NE(fileText().find("Named"), std::string::npos);

    // A user name cleared in the meantime disappears from the entry; the
    // entry keeps its ID.
    registry.registerPort(socket);
    // An empty user name is the default, so the rewritten entry must lose the old text instead of
    // merging with it.
    socket->setUserName(u"");
    ASSERT_TRUE(registry.unregisterPort(socket));
    ASSERT_TRUE(registry.saveSettings());
    EXPECT_EQ(fileText().find("Named"), std::string::npos);
    EXPECT_NE(fileText().find("O|Windows MIDI|Synth"), std::string::npos);

    // With no settings and no mappings the file goes.
    registry.clearSettings();
    // The port is unregistered at this point and adds no entry of its own. Saving nothing counts
    // as success and deletes the existing file.
    ASSERT_TRUE(registry.saveSettings());
    EXPECT_FALSE(fileExists());
}

// The alert function is a plain function without a context argument, so what it records has to
// live outside the test.
std::vector<std::string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    // The text is copied before the temporary String goes at the end of the statement.
    alerts.push_back(String(text).text8());
}

// A damaged file that could not be moved aside (another program held it
// open while it was read) may still hold what the user wants: a save with
// nothing left to store does not remove it.
TEST_F(PortSetup, ADamagedFileLeftInPlaceIsNotRemovedWhenNothingIsLeftToStore)
{
    environment.root.write(kFile, "not a port setup");
    FNPath path(ConstString(environment.root.windows(kFile).c_str()), FPath::kFile);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    // Sharing is limited to reading: the registry can still read the file, but cannot move it
    // aside while this stream is open.
    FStream* held = fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    ASSERT_NE(held, nullptr);
    alerts.clear();
    setAlertFunction(recordAlert);
    PPortRegistry& registry = PPortRegistry::instance();
    EXPECT_FALSE(registry.loadSettings());
    // The alert function is reset and the stream closed before the fatal assertions, so that a
    // failure there leaves neither behind for later tests.
    setAlertFunction(nullptr);
    fileSystem.closeStream(held);
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_NE(alerts[0].find("could not be moved aside"), std::string::npos) << alerts[0];

    // The stream is closed by now, so nothing but the registry's own decision keeps the file: the
    // save succeeds and the damaged text is untouched.
    ASSERT_TRUE(registry.saveSettings());
    EXPECT_EQ(fileText(), "not a port setup");
}

TEST_F(PortSetup, MappingsWithoutBothIdsAreDroppedAtLoad)
{
    // The first mapping has both IDs, the second lacks its DestID.
    environment.root.write(kFile, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PortSetup>\r\n"
                                  "   <list name=\"Mappings\" type=\"list\">\r\n"
                                  "      <item>\r\n"
                                  "         <string name=\"SourceID\" value=\"I|a|b\"/>\r\n"
                                  "         <string name=\"DestID\" value=\"I|c|d\"/>\r\n"
                                  "      </item>\r\n"
                                  "      <item>\r\n"
                                  "         <string name=\"SourceID\" value=\"I|x|y\"/>\r\n"
                                  "      </item>\r\n"
                                  "   </list>\r\n"
                                  "</PortSetup>\r\n");
    PPortRegistry& registry = PPortRegistry::instance();
    ASSERT_TRUE(registry.loadSettings());
    // The mappings are observed through the file: saving writes back what the load kept. "I|c|d"
    // comes from the complete mapping and must return; "I|x|y" comes from the incomplete one and
    // must not.
    ASSERT_TRUE(registry.saveSettings());
    const std::string text = fileText();
    EXPECT_NE(text.find("I|c|d"), std::string::npos) << text;
    EXPECT_EQ(text.find("I|x|y"), std::string::npos) << text;
}

} // namespace
