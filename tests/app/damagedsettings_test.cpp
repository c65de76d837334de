// The whole program started once with a damaged copy of its own settings
// file (Defaults.xml) and preset pool file (Presets/RAMPresets.xml), and
// closed: each damaged file is told once and kept aside whole, byte for
// byte, and the program's own save at the end writes beside it, never over
// it, keeping what the settings file held before the damage. (What a pool
// file read in part gives is held by the preset pool's tests: the pool is
// the process's one, and keeps the lists of earlier runs.) So it goes below
// an application-data folder deeper than MAX_PATH.

#include "base/cmstring.h"
#include "base/fstring.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "files/fnpath.h"
#include "tests/app/programrun.h"
#include "ui/shell/uwindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace dialogscript;

const std::string kSettings = "home/.config/Velmorant/Quellbridge Firmware Uploader/";

// Starts the program and closes it: every alert it shows first is read and
// answered with OK, then the user quits from the setup window. The alerts'
// messages, in order.
std::vector<std::string> startAndClose(ProgramRun& program, UserInput& user)
{
    std::vector<std::string> alerts;
    program.run({waitFor(
                     [&]
                     {
                         // One alert may follow another at once, in the
                         // same place: a new message is a new alert.
                         UWindow* alert = findAlertWindow();
                         if (!alert)
                             return findSetupWindow() != nullptr;
                         const std::string message = alertMessage(alert);
                         if (alerts.empty() || alerts.back() != message)
                         {
                             alerts.push_back(message);
                             user.click(screenCenter(findButton(alert, "OK")));
                         }
                         return false;
                     }),
                 [&] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }});
    EXPECT_TRUE(program.scriptFinished());
    return alerts;
}

// The program's own settings file, as a first start with no settings saves
// it (into defaults).
void readFirstStartDefaults(UserInput& user, std::string& defaults)
{
    ProgramRun first;
    ASSERT_EQ(first.kernelFailure(), "");
    EXPECT_TRUE(startAndClose(first, user).empty());
    defaults = first.folder().read(kSettings + "Defaults.xml");
}

// A pool file as the program writes it: the list "Before" ahead of the
// list "After".
std::string poolFile(const TempFolder& scratch)
{
    FPresetPool pool;
    for (const char16_t* name : {u"Before", u"After"})
    {
        FPresetList* list = pool.findOrCreateList(name, false);
        list->addPreset(new CmString("one"), u"One", true, -1);
        list->addPreset(new CmString("two"), u"Two", true, -1);
    }
    EXPECT_TRUE(pool.savePool(FNPath(ConstString(scratch.windows().c_str()), FPath::kFolder)));
    return scratch.read("RAMPresets.xml");
}

// A settings group of the test's own as the program writes one: its
// content, and the whole element (the id changes from save to save).
std::string groupContent(const char* name)
{
    return std::string("         <string name=\"Group\" value=\"") + name +
           "\"/>\r\n"
           "         <member name=\"Values\">\r\n"
           "            <int name=\"Kept\" value=\"7\"/>\r\n"
           "         </member>\r\n"
           "      </obj>\r\n";
}

std::string group(const char* name, std::int32_t id)
{
    return "      <obj class=\"FDefaults\" ID=\"" + std::to_string(id) + "\">\r\n" + groupContent(name);
}

// The program's settings file with the group "Before" first and "After"
// last among its groups.
std::string withOwnGroups(std::string text)
{
    const std::string entries = "<list name=\"Entries\" type=\"obj\">\r\n";
    const std::size_t first = text.find(entries);
    const std::size_t end = text.rfind("   </list>");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    if (first == std::string::npos || end == std::string::npos)
        return text;
    text.insert(end, group("After", 2));
    text.insert(first + entries.size(), group("Before", 1));
    return text;
}

// The damage: between two elements at about the middle of the file (after
// the first line there that ends an element), or a cut.
struct Fault
{
    const char* what;
    std::string (*apply)(const std::string& text);
    // The group "After" of the settings file is read: it stands before the
    // damage, or outside the element that a stray character makes text of.
    bool lastGroupRead;
};

std::size_t middlePoint(const std::string& text)
{
    const std::size_t end = text.find("/>\r\n", text.size() / 3);
    return end == std::string::npos ? text.size() / 2 : end + 4;
}

std::string inserted(const std::string& text, const std::string& what)
{
    const std::size_t at = middlePoint(text);
    return text.substr(0, at) + what + text.substr(at);
}

// The first value after the middle point with its quoting broken: its
// opening quote doubled, or its closing quote lost (the value then runs on
// into the next tag).
std::string valueQuoting(const std::string& text, bool doubled)
{
    const std::size_t value = text.find("value=\"", middlePoint(text));
    EXPECT_NE(value, std::string::npos);
    if (value == std::string::npos)
        return text;
    const std::size_t open = value + 6;
    if (doubled)
        return text.substr(0, open) + "\"" + text.substr(open);
    const std::size_t close = text.find('"', open + 1);
    return text.substr(0, close) + text.substr(close + 1);
}

const Fault kFaults[] = {
    {"a 0 byte between elements", [](const std::string& t) { return inserted(t, std::string(1, '\0')); },
     false},
    {"cut right after an element", [](const std::string& t) { return t.substr(0, middlePoint(t)); }, false},
    {"cut before the root's end", [](const std::string& t) { return t.substr(0, t.rfind("</")); }, true},
    {"cut at 50%", [](const std::string& t) { return t.substr(0, t.size() / 2); }, false},
    {"cut at 90%", [](const std::string& t) { return t.substr(0, t.size() * 9 / 10); }, false},
    {"a & between elements", [](const std::string& t) { return inserted(t, "&"); }, true},
    {"a > between elements", [](const std::string& t) { return inserted(t, ">"); }, true},
    {"a stray quote between elements", [](const std::string& t) { return inserted(t, "\""); }, true},
    {"a value's opening quote doubled", [](const std::string& t) { return valueQuoting(t, true); }, false},
    {"a value's closing quote lost", [](const std::string& t) { return valueQuoting(t, false); }, false},
};

TEST(DamagedSettings, AreToldAndKeptAsideWholeAndNeverWrittenOver)
{
    const EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    InjectedInput user;
    std::string defaults;
    ASSERT_NO_FATAL_FAILURE(readFirstStartDefaults(user, defaults));
    defaults = withOwnGroups(defaults);
    TempFolder scratch;
    const std::string pool = poolFile(scratch);
    for (const Fault& fault : kFaults)
    {
        SCOPED_TRACE(fault.what);
        const std::string damagedDefaults = fault.apply(defaults);
        const std::string damagedPool = fault.apply(pool);
        ProgramRun program;
        ASSERT_EQ(program.kernelFailure(), "");
        program.folder().write(kSettings + "Defaults.xml", damagedDefaults);
        program.folder().write(kSettings + "Presets/RAMPresets.xml", damagedPool);

        const std::vector<std::string> alerts = startAndClose(program, user);
        ASSERT_EQ(alerts.size(), 2u);
        EXPECT_NE(alerts[0].find("\"Defaults.xml\" could"), std::string::npos) << alerts[0];
        EXPECT_NE(alerts[0].find("kept as \"Defaults_damaged.xml\""), std::string::npos) << alerts[0];
        EXPECT_NE(alerts[1].find("\"RAMPresets.xml\" could"), std::string::npos) << alerts[1];
        EXPECT_NE(alerts[1].find("kept as \"RAMPresets_damaged.xml\""), std::string::npos) << alerts[1];

        // Kept whole; the program's save wrote beside them.
        EXPECT_EQ(program.folder().read(kSettings + "Defaults_damaged.xml"), damagedDefaults);
        EXPECT_EQ(program.folder().read(kSettings + "Presets/RAMPresets_damaged.xml"), damagedPool);
        // What was read is kept, what was not read is not.
        const std::string saved = program.folder().read(kSettings + "Defaults.xml");
        EXPECT_NE(saved.find(groupContent("Before")), std::string::npos) << saved;
        EXPECT_EQ(saved.find(groupContent("After")) != std::string::npos, fault.lastGroupRead) << saved;
        EXPECT_TRUE(program.folder().exists(kSettings + "Presets/RAMPresets.xml"));
    }
}
// A settings file and a pool file whose documents are followed by zeros
// (what a file system can leave at a file's end after a crash) lost
// nothing: the program reads them whole, tells nothing and keeps nothing
// aside.
TEST(DamagedSettings, FilesFollowedByZerosAreReadWholeSilently)
{
    const EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    InjectedInput user;
    std::string defaults;
    ASSERT_NO_FATAL_FAILURE(readFirstStartDefaults(user, defaults));
    defaults = withOwnGroups(defaults);
    TempFolder scratch;
    const std::string zeros(16, '\0');
    ProgramRun program;
    ASSERT_EQ(program.kernelFailure(), "");
    program.folder().write(kSettings + "Defaults.xml", defaults + zeros);
    program.folder().write(kSettings + "Presets/RAMPresets.xml", poolFile(scratch) + zeros);

    EXPECT_TRUE(startAndClose(program, user).empty());
    EXPECT_FALSE(program.folder().exists(kSettings + "Defaults_damaged.xml"));
    EXPECT_FALSE(program.folder().exists(kSettings + "Presets/RAMPresets_damaged.xml"));
    // All of it was read: the save keeps the last group too.
    const std::string saved = program.folder().read(kSettings + "Defaults.xml");
    EXPECT_NE(saved.find(groupContent("After")), std::string::npos) << saved;
}
// The window's place with the closing quote of its H value lost: the value
// runs on into the tag of V. Taken as whole, H came from the mangled value
// and V was lost, so the window opened at the top of the screen and V was
// saved as 0. Told and kept aside, the file gives nothing from that tag
// on: the window takes the place it takes without settings, and that is
// what is saved.
TEST(DamagedSettings, AWindowPlaceWithAQuoteLostIsToldAndNotTaken)
{
    const EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    InjectedInput user;
    std::string defaults;
    ASSERT_NO_FATAL_FAILURE(readFirstStartDefaults(user, defaults));
    // The window's place, as the first start saved it.
    const auto placeIn = [](const std::string& text)
    {
        const std::size_t group = text.find("<string name=\"Group\" value=\"UBaseView\"/>");
        const std::size_t h = text.find("<int name=\"H\"", group);
        const std::size_t end = text.find("</obj>", h);
        return group == std::string::npos || h == std::string::npos || end == std::string::npos
                   ? std::string()
                   : text.substr(h, end - h);
    };
    const std::string place = placeIn(defaults);
    ASSERT_NE(place.find("<int name=\"V\" value=\""), std::string::npos) << defaults;
    std::string damaged = defaults;
    const std::string hTag = "<int name=\"H\" value=\"";
    const std::size_t hValue = damaged.find(hTag, damaged.find("value=\"UBaseView\"")) + hTag.size();
    damaged.erase(damaged.find('"', hValue), 1);

    ProgramRun program;
    ASSERT_EQ(program.kernelFailure(), "");
    program.folder().write(kSettings + "Defaults.xml", damaged);
    const std::vector<std::string> alerts = startAndClose(program, user);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("\"Defaults.xml\" could be read only in part"), std::string::npos) << alerts[0];
    EXPECT_EQ(program.folder().read(kSettings + "Defaults_damaged.xml"), damaged);
    EXPECT_EQ(placeIn(program.folder().read(kSettings + "Defaults.xml")), place);
}

// Below an application-data folder deeper than MAX_PATH, as deep as the
// host's paths let the settings go: a damaged settings file is told and
// kept aside whole, and the program's save at the end writes there, not
// beside the program.
TEST(DamagedSettings, BelowADeepFolderAreToldKeptAsideAndSavedThere)
{
    const EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    InjectedInput user;
    const std::filesystem::path besideProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Defaults.xml";
    // Cut after its first value: read in part.
    const std::string damaged = "<Defaults><int name=\"read\" value=\"1\"/><int name=\"cut";
    const std::string belowConfig = "/Velmorant/Quellbridge Firmware Uploader/";
    // The Windows path of the settings file ("C:" and the host path).
    for (const std::size_t length : {322u, 4000u})
    {
        SCOPED_TRACE(length);
        ProgramRun program;
        ASSERT_EQ(program.kernelFailure(), "");
        const std::string config =
            program.folder().deepName(length - 2 - belowConfig.size() - std::string("Defaults.xml").size());
        const std::string settings = config + belowConfig;
        ASSERT_EQ(program.folder().windows(settings + "Defaults.xml").size(), length);
        program.folder().write(settings + "Defaults.xml", damaged);
        const EnvironmentVariable deep("XDG_CONFIG_HOME", program.folder().host(config));

        const std::vector<std::string> alerts = startAndClose(program, user);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("\"Defaults.xml\" could be read only in part"), std::string::npos)
            << alerts[0];
        EXPECT_NE(alerts[0].find("kept as \"Defaults_damaged.xml\""), std::string::npos) << alerts[0];
        EXPECT_EQ(program.folder().read(settings + "Defaults_damaged.xml"), damaged);
        EXPECT_EQ(program.folder().read(settings + "Defaults.xml").rfind("<?xml", 0), 0u);
        EXPECT_FALSE(std::filesystem::exists(besideProgram));
    }
}
} // namespace
