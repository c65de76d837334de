/*
 * Checks how help topics are mapped to pages and how those pages, manuals and documentation lists
 * are opened. A map text is read into a help object, whose topics resolve to a page marked with
 * the number of its document; showHelp turns that into a URL below the help folder. The fixtures
 * write small files to a scratch folder, and a recording opener keeps what would have been opened,
 * so results are compared as text. The folder must be set before a topic can open its page. Alerts
 * are caught by a function installed for a short stretch of a test and removed again.
 */
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "openertest.h"
#include "base/fmessage.h"
#include "ui/shell/umenu.h"
#include "ui/shell/uonlinehelp.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reads the help map text into a new help object (a copy of the one that
// read it, so that copies are seen to keep the map); the caller's reference.
UOnlineHelp* helpFrom(const char* map, bool* complete = nullptr)
{
    SharedRef<UOnlineHelp> help(new UOnlineHelp);
    // The stream reads from this local copy, which stays alive until the whole map has been read.
    std::string copy(map);
    FMemoryStream stream(copy.data(), static_cast<std::int64_t>(copy.size()));
    // A false result does not stop the helper: the object is still cloned and returned, so a test
    // can look at the entries read before the failure.
    const bool read = help->readHelpMap(stream);
    if (complete)
        *complete = read;
    return static_cast<UOnlineHelp*>(help->clone());
}

// A page is prefixed with the index of the latest document line above it: Main Window follows the
// first and gets [0], Ports follows the second and gets [1], and Early stands above both and gets
// no prefix. The text mixes all line endings and leaves the last line without one.
TEST(HelpMap, LinesNameDocumentsAndTopicsWithTheirDocumentNumber)
{
    bool complete = false;
    SharedRef<UOnlineHelp> help(helpFrom("Early: first.htm\r\n"
                         "// a comment: with a colon\n"
                         "   \n"
                         "<manual>\n"
                         "Main Window :  main.htm  \n"
                         "<reference>\r"
                         "Ports: ports.htm#midi\n"
                         "No value:\n"
                         "no colon at all\n"
                         "Last: last.htm",
                         &complete));
    EXPECT_TRUE(complete);
    ASSERT_EQ(help->getDocuments().size(), 2u);
    EXPECT_TRUE(help->getDocuments()[0].equals8("manual"));
    EXPECT_TRUE(help->getDocuments()[1].equals8("reference"));
    struct Case
    {
        const char* topic;
        const char* page;
    };
    // Blanks around key and value are dropped while reading, but lookUp does not trim its
    // argument, so "Main Window " with a blank finds nothing. The lines without a value or colon
    // give an empty page and do not stop the reading, as Last is still found after them.
    const Case cases[] = {
        {"Early", "first.htm"},   {"Main Window", "[0]main.htm"}, {"Ports", "[1]ports.htm#midi"},
        {"Last", "[1]last.htm"},  {"No value", ""},               {"no colon at all", ""},
        {"Main Window ", ""},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(help->lookUp(c.topic).equals8(c.page)) << c.topic;
}

TEST(HelpMap, AColonInAValueEndsTheReadingAndLongTextsAreCut)
{
    // Starts as the opposite of the expected answer, so the false below must come from the reader.
    bool complete = true;
    SharedRef<UOnlineHelp> help(helpFrom("<manual>\nOne: one.htm\nTwo: http://x\nThree: three.htm\n", &complete));
    EXPECT_FALSE(complete);
    EXPECT_TRUE(help->lookUp("One").equals8("[0]one.htm"));
    EXPECT_TRUE(help->lookUp("Three").isEmpty());

    // The key of 400 letters must be found under its first kMaxText letters. This shows a cut only
    // while kMaxText is below 400; a cut text does not count as an incomplete reading.
    const std::string longKey(400, 'k');
    SharedRef<UOnlineHelp> cut(helpFrom((longKey + ": page.htm\n").c_str(), &complete));
    EXPECT_TRUE(complete);
    EXPECT_TRUE(cut->lookUp(std::string(UOnlineHelp::kMaxText, 'k').c_str()).equals8("page.htm"));
}

// Sets up a help folder with two documents on disk and a map that refers to them, for the tests
// that really open pages.
class OnlineHelpTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // helpFrom handed its reference to this plain pointer, so it is given back here, before
        // the base class takes down the environment.
        help->release();
        WindowTest::TearDown();
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        helpFolder = opener.folder / "Help";
        std::filesystem::create_directories(helpFolder / "manual");
        std::filesystem::create_directories(helpFolder / "reference");
        std::ofstream(helpFolder / "manual" / "main.htm") << "<html/>";
        std::ofstream(helpFolder / "reference" / "ports.htm") << "<html/>";
        std::ofstream(helpFolder / "reference" / "index.htm") << "<html/>";
        // Early stands above the first document line, and the page of Escape climbs out of the
        // help folder; separate tests use these two.
        help = helpFrom("Early: main.htm\n<manual>\nMain Window: main.htm#top\n<reference>\nPorts: ports.htm\n"
                        "Escape: ../../etc/passwd\n");
        help->setFolder(FNPath(String(helpFolder.string().c_str()), FPath::kFolder));
    }

    // Builds the text expected from the opener. An anchor such as "#top" and the closing line
    // break are added by the caller.
    std::string pageUrl(const char* document, const char* page)
    {
        return "file://" + (helpFolder / document / page).string();
    }

    RecordingOpener opener;
    std::filesystem::path helpFolder;
    UOnlineHelp* help = nullptr;
};

TEST_F(OnlineHelpTest, ATopicOpensItsPageInItsDocument)
{
    struct Case
    {
        const char* topic;
        std::string opened;
    };
    // Main Window resolves to "[0]main.htm#top", which becomes the manual folder, the file and
    // then the anchor. The topic "toc" is not in the map and opens index.htm of the first
    // document.
    const Case cases[] = {
        {"Main Window", pageUrl("manual", "main.htm") + "#top\n"},
        {"Ports", pageUrl("reference", "ports.htm") + "\n"},
        // A topic above every document line opens in the first document.
        {"Early", pageUrl("manual", "main.htm") + "\n"},
        {"toc", pageUrl("manual", "index.htm") + "\n"},
    };
    // Written here because SetUp gives only the reference folder an index page, and "toc" needs
    // one in manual.
    std::ofstream(helpFolder / "manual" / "index.htm") << "<html/>";
    for (const Case& c : cases)
    {
        ASSERT_TRUE(help->showHelp(c.topic)) << c.topic;
        // The recorded text is compared whole, so it must hold the latest opening alone.
        EXPECT_EQ(opener.arguments(), c.opened) << c.topic;
    }
}

// recordAlert is a free function and keeps its texts in this shared vector. Tests therefore clear
// it before installing the function and set the alert function back to null afterwards.
std::vector<std::u16string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.emplace_back(text.text16());
}

TEST_F(OnlineHelpTest, UnknownTopicsAndPagesOutsideTheHelpOpenNothingAndNoManualIsTold)
{
    EXPECT_FALSE(help->showHelp("Unknown Topic"));
    EXPECT_FALSE(help->showHelp("Escape"));

    alerts.clear();
    setAlertFunction(recordAlert);
    // This object has neither map nor folder, so showHelp answers false and raises the alert about
    // the missing manual.
    SharedRef<UOnlineHelp> empty(new UOnlineHelp);
    EXPECT_FALSE(empty->showHelp("Main Window"));
    // Shift, Alt and Control held show the topic's name instead.
    handler.modifiers = UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kControl;
    // A change to the handler's modifiers reaches the controller through this call, so it is
    // repeated after they are reset; otherwise the held keys would stay in force.
    controller->updateModifiers();
    // The answer is true although this object knows no topics: with the three keys held the name
    // is shown without needing a page.
    EXPECT_TRUE(help->showHelp("Main Window"));
    handler.modifiers = 0;
    controller->updateModifiers();
    // Removed before the assertion below, which can leave the test early and would then keep the
    // recorder installed.
    setAlertFunction(nullptr);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], u"Could not find the manual !\n");
    EXPECT_EQ(alerts[1], u"Main Window");
}

// The variant's name is the document's name with "_de" added. Only manual_de exists, so document 0
// is replaced and reference keeps its name.
TEST_F(OnlineHelpTest, ADocumentInTheUsersLanguageIsTakenWhenItExists)
{
    std::filesystem::create_directories(helpFolder / "manual_de");
    std::ofstream(helpFolder / "manual_de" / "main.htm") << "<html/>";
    // The variant folder has to exist before this call, because the choice depends on finding it.
    help->chooseLanguageVariants("de");
    EXPECT_TRUE(help->getDocuments()[0].equals8("manual_de"));
    EXPECT_TRUE(help->getDocuments()[1].equals8("reference"));
    // The map entry still says document 0, so changing that document's name is enough to send the
    // topic to the German folder.
    ASSERT_TRUE(help->showHelp("Main Window"));
    EXPECT_EQ(opener.arguments(), pageUrl("manual_de", "main.htm") + "#top\n");
}

// Compiled help documents and PDF manuals are named without their
// extension; the file types add it, and a language variant is taken first.
TEST_F(OnlineHelpTest, CompiledDocumentsAndPdfManualsAreFoundByTheirFileTypes)
{
    std::ofstream(helpFolder / "compiled.chm") << "ITSF";
    std::ofstream(helpFolder / "compiled_de.chm") << "ITSF";
    SharedRef<UOnlineHelp> compiled(helpFrom("<compiled>\nIntro: intro.htm\n"));
    compiled->setFolder(help->getFolder());
    ASSERT_TRUE(compiled->showHelp("Intro"));
    // For a compiled document the page is not a file of its own: it follows the .chm path as an
    // anchor, so intro.htm need not exist on disk.
    EXPECT_EQ(opener.arguments(), "file://" + (helpFolder / "compiled.chm").string() + "#intro.htm\n");
    // compiled_de.chm exists, so the same topic now opens that file with the same anchor.
    compiled->chooseLanguageVariants("de");
    ASSERT_TRUE(compiled->showHelp("Intro"));
    EXPECT_EQ(opener.arguments(), "file://" + (helpFolder / "compiled_de.chm").string() + "#intro.htm\n");

    const std::filesystem::path docs = opener.folder / "documentation";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "guide.pdf") << "%PDF";
    const FNPath docsFolder(String(docs.string().c_str()), FPath::kFolder);
    ASSERT_TRUE(help->openDocumentation(u"guide", &docsFolder));
    EXPECT_EQ(opener.arguments(), (docs / "guide.pdf").string() + "\n");
}
} // namespace

namespace
{
// Lists a document whose condition is "listed".
class ListedCondition : public IDocumentationCondition
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are fixed and no release can delete it.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    // Zero means that the document is listed and 1 that it is left out: "listed" gives 0 and
    // "other" gives 1.
    std::int32_t evaluate(const char* condition) override { return std::strcmp(condition, "listed") == 0 ? 0 : 1; }
};

// Guide has a translation whose file exists, Notes one whose file does not; Extra and Hidden
// depend on a condition, of which the evaluator above accepts only the first.
constexpr const char* kDocumentationList = R"(<?xml version="1.0" encoding="UTF-8"?>
<manuals>
  <doc file="guide.pdf" title="Guide">
    <translation id="de" file="guide_de.pdf" title="Anleitung"/>
  </doc>
  <doc file="notes.pdf" title="Notes">
    <translation id="de" file="missing_de.pdf" title="Hinweise"/>
  </doc>
  <doc file="extra.pdf" title="Extra" condition="listed"/>
  <doc file="hidden.pdf" title="Hidden" condition="other"/>
  <doc file="" title="No File"/>
</manuals>)";

class DocumentationTest : public OnlineHelpTest
{
protected:
    void SetUp() override
    {
        OnlineHelpTest::SetUp();
        docs = opener.folder / "docs";
        std::filesystem::create_directories(docs);
        // missing_de.pdf is not among these files, so the German list has to fall back to
        // notes.pdf for Notes.
        for (const char* name : {"guide.pdf", "guide_de.pdf", "notes.pdf", "extra.pdf"})
            std::ofstream(docs / name) << "%PDF";
        listFolder = FNPath(String(docs.string().c_str()), FPath::kFolder);
    }
    // The entries' titles and file names.
    std::vector<std::string> entriesOf(const UOnlineHelp& from)
    {
        std::vector<std::string> found;
        // The text8 pointers belong to temporary String objects, so they are copied into the
        // result within the same statement. An entry reads like "Guide guide.pdf".
        for (UDocumentationEntry* entry : from.getDocumentationEntries())
            found.push_back(std::string(String(entry->getTitle()).text8()) + " " +
                            String(entry->getFile().name()).text8());
        return found;
    }
    bool read(UOnlineHelp& into, const char* text, IDocumentationCondition* condition, const char* language)
    {
        std::string copy(text);
        FMemoryStream stream(copy.data(), static_cast<std::int64_t>(copy.size()));
        return into.readDocumentation(stream, listFolder, condition, language);
    }

    std::filesystem::path docs;
    FNPath listFolder{FPath::kFolder};
};

TEST_F(DocumentationTest, TheListKeepsListedDocumentsInTheUsersLanguageWhereTheirFileExists)
{
    ListedCondition condition;
    struct Case
    {
        const char* language;
        bool withCondition;
        std::vector<std::string> entries;
    };
    // For "de" Guide changes both title and file, while Notes keeps both of its own because the
    // translated file is missing. For "us" no translation matches and the main entries stand.
    const Case cases[] = {
        {"us", true, {"Guide guide.pdf", "Notes notes.pdf", "Extra extra.pdf"}},
        {"de", true, {"Anleitung guide_de.pdf", "Notes notes.pdf", "Extra extra.pdf"}},
        // Without an evaluator no document with a condition is listed.
        {"us", false, {"Guide guide.pdf", "Notes notes.pdf"}},
    };
    for (const Case& c : cases)
    {
        SharedRef<UOnlineHelp> fresh(new UOnlineHelp);
        ASSERT_TRUE(read(*fresh, kDocumentationList, c.withCondition ? &condition : nullptr, c.language));
        EXPECT_EQ(entriesOf(*fresh), c.entries) << c.language;
        // The list is read once.
        EXPECT_FALSE(read(*fresh, "<manuals><doc file=\"x.pdf\" title=\"X\"/></manuals>", nullptr, c.language));
        SharedRef<UOnlineHelp> copy(static_cast<UOnlineHelp*>(fresh->clone()));
        EXPECT_EQ(entriesOf(*copy), c.entries) << "a copy keeps the entries";
    }

    // The text breaks off inside the second element. The reading fails as a whole, so even the
    // complete Guide entry before the break is not kept.
    SharedRef<UOnlineHelp> broken(new UOnlineHelp);
    EXPECT_FALSE(read(*broken, "<manuals><doc file=\"guide.pdf\" title=\"Guide\"/><doc", nullptr, "us"));
    EXPECT_TRUE(broken->getDocumentationEntries().empty());
}

TEST_F(DocumentationTest, TheMenuOpensTheChosenDocumentAndTellsWhenItIsGone)
{
    std::ofstream(docs / "list.xml") << kDocumentationList;
    const FNPath listFile(String((docs / "list.xml").string().c_str()), FPath::kFile);
    // The null evaluator leaves out Extra and Hidden, so the menu has two items: Guide with tag 0
    // and Notes with tag 1.
    SharedRef<UMenu> menu(help->createDocumentationMenu(&listFile, nullptr));
    ASSERT_NE(menu.get(), nullptr);
    EXPECT_TRUE(menu->getTitle().equals8("Documentation"));
    ASSERT_EQ(menu->countItems(), 2);

    auto choose = [&](std::int32_t tag)
    {
        // Imitates the message of a menu choice; receiveMessage answers 1 when it has handled it.
        SharedRef<FMessage> message(new FMessage("MenuSelect"));
        message->setInt("Tag", tag);
        return help->receiveMessage(message);
    };
    EXPECT_EQ(choose(1), 1);
    EXPECT_EQ(opener.arguments(), (docs / "notes.pdf").string() + "\n");

    alerts.clear();
    setAlertFunction(recordAlert);
    // The file goes after the menu was built, so its entry still exists: tag 0 is handled but
    // raises the alert. Tag 7 has no entry and raises none, hence exactly one alert in the list.
    std::filesystem::remove(docs / "guide.pdf");
    EXPECT_EQ(choose(0), 1);
    EXPECT_EQ(choose(7), 1) << "a tag without an entry is still handled";
    setAlertFunction(nullptr);
    EXPECT_EQ(alerts, (std::vector<std::u16string>{u"Could not find the manual !\n"}));

    SharedRef<UOnlineHelp> empty(new UOnlineHelp);
    // With no list file and no entries read before, there is nothing to show and no menu is made.
    EXPECT_EQ(empty->createDocumentationMenu(nullptr, nullptr), nullptr);
}
} // namespace
