/*
 * Saves a parsed skin description as a compiled cache file and checks when loading gives it back.
 * The fixture writes a skin and its included file below a temporary home, parses the same skin
 * text from memory and keeps the description. The tests save that description, set the two source
 * files' times relative to the cache, and load again through the skin's path. The save has to come
 * first in each of them, because the helpers for times and contents look for a cache file that
 * exists.
 */
#include "ui/description/compiledskin.h"

#include "base/sharedref.h"
#include "files/fnpath.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udibpalette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The header has two children, the info and the include, which is the count the first test expects
// after loading. The bitmap's file is named here but the fixture never writes it.
const char kSkin[] = "<header><info name=\"version\" value=\"1\"/><include file=\"colors.xml\"/></header>"
                     "<resources><bitmap name=\"knob\" path=\"knob.bmp\"/></resources>"
                     "<template name=\"Setup\"><row><text name=\"version\" size=\"0,0,80,20\"/></row></template>";

class CompiledSkin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name given here is also a folder in the path that cacheFile searches, so the two
        // have to change together.
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        root().write("skins/skin.xml", kSkin);
        root().write("skins/colors.xml", "<scheme/>");
        // The length leaves out the terminating zero that sizeof counts.
        UIDescriptionReader reader(kSkin, static_cast<std::int32_t>(sizeof kSkin - 1));
        ASSERT_TRUE(reader.parse(nullptr));
        description = reader.takeDescription(true);
    }
    void TearDown() override
    {
        // Null when an assertion stopped SetUp early: the test body is then skipped, but TearDown
        // still runs.
        if (description)
            description->release();
        tearDownStandardFolders();
    }

    const TempFolder& root() const { return environment.root; }
    FNPath skinPath(const std::string& name = "skins/skin.xml") const
    {
        return FNPath(String(root().windows(name).c_str()), FPath::kFile);
    }
    // The one cache file there is.
    std::string cacheFile() const
    {
        const std::string folder = root().host("home/.config/Velmorant/Quellflash/Compiled Skins");
        std::vector<std::string> found;
        // With an error code, opening a folder that does not exist gives an empty range instead of
        // an exception, so a cache that was never written ends as an empty name.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            found.push_back(entry.path().string());
        // Two files give an empty name just as none does, so a test that asserts a name also
        // checks that saving made a single file.
        return found.size() == 1 ? found[0] : std::string();
    }
    // Moves a file's last-write time by seconds from the cache's.
    void setTimeFromCache(const std::string& hostFile, int seconds) const
    {
        // Positive seconds make the file newer than the cache. With 1 the cache is one second too
        // old and is refused; with 0 the times are equal, which still counts as up to date.
        fs::last_write_time(hostFile, fs::last_write_time(cacheFile()) + std::chrono::seconds(seconds));
    }
    [[nodiscard]] bool loads(bool headerOnly = false) const
    {
        SharedRef<UIDescription> loaded(loadCompiledSkin(skinPath(), headerOnly));
        return loaded.get() != nullptr;
    }

    HomeEnvironment environment;
    UIDescription* description = nullptr;
};
} // namespace

// The cache gives back the description's header and templates; with the
// header alone, no templates.
TEST_F(CompiledSkin, ACacheReadsBackTheDescription)
{
    ASSERT_TRUE(saveCompiledSkin(skinPath(), *description));
    const std::string file = cacheFile();
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("_skin.xml.compiled"), std::string::npos);
    // Equal times put both sources exactly on the limit, so the result does not depend on how fast
    // the files were written.
    setTimeFromCache(root().host("skins/skin.xml"), 0);
    setTimeFromCache(root().host("skins/colors.xml"), 0);

    SharedRef<UIDescription> loaded(loadCompiledSkin(skinPath(), false));
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_NE(loaded->findTemplate("Setup"), nullptr);
    EXPECT_EQ(loaded->findSection(UIHeaderElement::kType)->countChildren(), 2);
    SharedRef<UIDescription> header(loadCompiledSkin(skinPath(), true));
    ASSERT_NE(header.get(), nullptr);
    EXPECT_EQ(header->findTemplate("Setup"), nullptr);
}

// A skin whose bitmap was read with a colour table is saved so that it
// loads again: the bitmap's pixels stay out of the cache, and the loaded
// element reads its file on first use.
TEST_F(CompiledSkin, ACacheWithAnIndexedBitmapLoads)
{
    auto* knob = static_cast<UIBitmapElement*>(description->findResource("knob", UIBitmapElement::kType));
    ASSERT_NE(knob, nullptr);
    SharedRef<UDibPalette> palette(new UDibPalette(16));
    // The pixels exist only in memory, as no knob.bmp lies beside the skin.
    knob->setBitmap(new UDIBitmap(Point(4, 2), 4, palette.get()));
    ASSERT_TRUE(saveCompiledSkin(skinPath(), *description));
    setTimeFromCache(root().host("skins/skin.xml"), 0);
    setTimeFromCache(root().host("skins/colors.xml"), 0);

    SharedRef<UIDescription> loaded(loadCompiledSkin(skinPath(), false));
    ASSERT_NE(loaded.get(), nullptr);
    auto* loadedKnob = static_cast<UIBitmapElement*>(loaded->findResource("knob", UIBitmapElement::kType));
    ASSERT_NE(loadedKnob, nullptr);
    // With no knob.bmp on disk, a bitmap here could only have come from the cache, so null shows
    // that its pixels were left out.
    EXPECT_EQ(loadedKnob->getBitmap(), nullptr);
}

// A cache older than the skin or an included file, of another language or
// version, or cut short anywhere gives no description.
TEST_F(CompiledSkin, AnOutdatedForeignOrCutCacheIsRefused)
{
    ASSERT_TRUE(saveCompiledSkin(skinPath(), *description));
    const std::string file = cacheFile();
    // The bytes are read once, before the loop overwrites the file, and each case starts from this
    // copy.
    const std::string good = [&]
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    struct Case
    {
        const char* what;
        int skinSeconds;
        int includeSeconds;
        std::string bytes;
        bool valid;
    };
    std::string otherLanguage = good;
    otherLanguage[12] = 'x'; // the first letter of the language code
    std::string otherVersion = good;
    otherVersion[4] = 0x0B;
    std::vector<Case> cases = {
        {"as old as the skin", 0, 0, good, true},
        {"older than the skin", 1, 0, good, false},
        {"older than an include", 0, 1, good, false},
        {"another language", 0, 0, otherLanguage, false},
        {"another version", 0, 0, otherVersion, false},
    };
    // The cuts run from the first bytes to one byte short of the end: a cache of 400 bytes is
    // tried at 3, 20, 200 and 399.
    for (std::size_t cut : {std::size_t(3), std::size_t(20), good.size() / 2, good.size() - 1})
        cases.push_back({"cut", 0, 0, good.substr(0, cut), false});
    for (const Case& c : cases)
    {
        // The size is part of the trace because the cut cases share one name.
        SCOPED_TRACE(c.what + std::string(" ") + std::to_string(c.bytes.size()));
        // The temporary stream closes the file at the end of this statement. Writing changes the
        // cache's time, so the source times can only be set after it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        setTimeFromCache(root().host("skins/skin.xml"), c.skinSeconds);
        setTimeFromCache(root().host("skins/colors.xml"), c.includeSeconds);
        EXPECT_EQ(loads(), c.valid);
    }
}

// The same skin name in two folders has two caches, told apart by the
// folder's hash in front of the name.
TEST_F(CompiledSkin, TheSameNameInTwoFoldersHasTwoCaches)
{
    // Only the paths are worked out here; neither skin has to exist.
    const FNPath first = compiledskin::cacheFileFor(skinPath("skins/a/skin.xml"), false);
    const FNPath second = compiledskin::cacheFileFor(skinPath("skins/b/skin.xml"), false);
    const std::string a = String(first.name()).text8();
    const std::string b = String(second.name()).text8();
    // Eight characters of hash and the 18 of "_skin.xml.compiled" make 26, so a hash with leading
    // zeros must keep its full width.
    EXPECT_EQ(a.size(), std::string("12345678_skin.xml.compiled").size());
    EXPECT_EQ(a.substr(8), "_skin.xml.compiled");
    EXPECT_EQ(a.substr(8), b.substr(8));
    EXPECT_NE(a.substr(0, 8), b.substr(0, 8));
}
