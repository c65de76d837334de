// The translator: choosing the language from "lang.cfg" and the document,
// filing and looking up translations, choosing a language for the next
// start, and the interface that components use.

#include "files/translator.h"

#include "base/classfactory.h"
#include "base/formatduration.h"
#include "base/fstring.h"
#include "files/commontexts.h"
#include "files/fnfilesystem.h"
#include "files/languagetable.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "tests/files/filesystemtesting.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Tests put and read "lang.cfg" here, below the root of the test's home. The trailing slash
// matters, as file names are appended directly.
const std::string kSettings = "home/.config/Velmorant/Quellflash/";

// One list for the whole process, because the alert function has no test object to write to. It
// outlives each test, so SetUp has to empty it.
std::vector<std::u16string>& alerts()
{
    static std::vector<std::u16string> shown;
    return shown;
}

// Keeps the text alone. The kind of alert is dropped, so no test here can tell one kind from
// another.
void recordAlert(const ConstString& text, AlertKind)
{
    alerts().push_back(String(text).text16());
}

// Reads in binary mode so that the size handed on with the bytes is that of the file. A file that
// cannot be opened gives an empty string, which SetUp turns into a failure.
std::string readDataFile(const std::string& name)
{
    std::ifstream in(std::string(QF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Building a string from a null pointer is undefined, so null becomes a visible "(null)" and a
// failed comparison stays readable.
std::u16string textOf(const char16_t* text)
{
    return text ? std::u16string(text) : u"(null)";
}

// A home of its own with the test document as the program's resource
// "translation.xml" (no test program has that file beside it), a user
// interface in English, and alerts recorded.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        ASSERT_FALSE(document.empty());
        // The bytes belong to a member of the fixture, so they are still there when TearDown takes
        // the resource away again.
        ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, u"translation.xml", document.data(),
                                            static_cast<DWORD>(document.size())));
        alerts().clear();
        setAlertFunction(recordAlert);
    }
    void TearDown() override
    {
        // Alerts stop being recorded before the resource and the folders go, the reverse of the
        // order in SetUp.
        setAlertFunction(nullptr);
        win32::unregisterResource(nullptr, RT_RCDATA, u"translation.xml");
        tearDownStandardFolders();
    }

    void writeConfig(const std::string& bytes) { environment.root.write(kSettings + "lang.cfg", bytes); }
    std::string readConfig() const { return environment.root.read(kSettings + "lang.cfg"); }

    // Loads the translator after writing "lang.cfg" (none for nullopt).
    void loadWith(Translator& translator, const std::optional<std::string>& config)
    {
        // With nullopt nothing is written, but nothing is removed either. A test that loads more
        // than once must delete the old file itself.
        if (config)
            writeConfig(*config);
        // The argument says whether translation is switched off. With true not even the document
        // is read, as SwitchedOffOrUnloadedTranslatesNothing shows.
        translator.load(false);
    }

    HomeEnvironment environment;
    // LC_ALL and LC_MESSAGES outrank LANG, so both are left without a value and LANG alone names
    // the user's language.
    EnvironmentVariable all{"LC_ALL", std::nullopt};
    EnvironmentVariable messages{"LC_MESSAGES", std::nullopt};
    EnvironmentVariable lang{"LANG", "en_US.UTF-8"};
    // Each fixture has its own table, which the translators of one test share. Loading sets the
    // interface language in it, so it shows the language of the translator loaded last.
    LanguageTable table;
    const std::string document = readDataFile("translation.xml");
};

TEST_F(TranslatorTest, LoadsTheLanguageThatLangCfgChooses)
{
    struct Case
    {
        const char* config;
        const char16_t* save;
        const char16_t* ok;
        // The position among the languages the document declares, which is not the position in the
        // language table: German is 0 in the list and 1 in the table.
        std::int32_t listIndex;
        std::int32_t tableIndex;
    };
    // "Save" has two German entries: the first wins. "OK" is its own German
    // translation ("="). The document's Swiss German shares "de" and is refused.
    const Case cases[] = {
        {"de", u"Sichern", u"OK", 0, 1},
        {"fr", u"Enregistrer", u"OK", 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        // A fresh translator for each case, since the first entry for a source wins and German
        // entries would otherwise stay in the way of the French ones.
        Translator translator(table);
        loadWith(translator, c.config);
        EXPECT_EQ(textOf(translator.lookup(u"Save")), c.save);
        EXPECT_EQ(textOf(translator.lookup(u"OK")), c.ok);
        // A "us" text that differs from its source stands in for languages
        // without their own.
        EXPECT_EQ(textOf(translator.lookup(u"Color")), u"Colour");
        const char16_t* unknown = u"Not in the document";
        // This compares pointers, not text: a source without a translation comes back as the very
        // pointer that was passed in.
        EXPECT_EQ(translator.lookup(unknown), unknown);
        EXPECT_EQ(translator.lookup(nullptr), nullptr);
        EXPECT_STREQ(translator.uiLanguageCode(), c.config);
        EXPECT_EQ(translator.languageCount(), 2);
        EXPECT_EQ(translator.currentLanguageIndex(), c.listIndex);
        EXPECT_EQ(table.uiLanguageIndex(), c.tableIndex);
    }
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TranslatorTest, LangCfgMissingShortOrBadFallsBack)
{
    // French as the user's language keeps the outcomes apart: "fr" can only come from LANG, "de"
    // only from the file, and "us" from neither.
    EnvironmentVariable french("LANG", "fr_FR.UTF-8");
    struct Case
    {
        const char* label;
        // A std::string and not a character pointer, so that the case with a zero byte keeps both
        // of its bytes.
        std::optional<std::string> config;
        const char* language;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "fr"},            // the user's language
        {"one byte", "d", "fr"},                    // too short
        {"zero byte", std::string("d\0", 2), "fr"}, // not two characters
        {"longer", "de\r\n", "de"},                 // two bytes are read
        {"undeclared", "it", "us"},                 // the document has no Italian
        {"not a code", "??", "us"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Without this the file of an earlier case would be read where a case wants none. The
        // result is ignored because the first case has nothing to delete.
        std::remove(environment.root.host(kSettings + "lang.cfg").c_str());
        Translator translator(table);
        loadWith(translator, c.config);
        // There are two fallbacks. A file that yields no two characters counts as absent and the
        // user's language is taken; two characters that name no declared language give "us", even
        // though the user's language is French.
        EXPECT_STREQ(translator.uiLanguageCode(), c.language);
        EXPECT_EQ(table.uiLanguageIndex(), LanguageTable::indexOfCode(c.language));
    }
}

TEST_F(TranslatorTest, UndeclaredLanguageDropsItsTranslationsButKeepsTheBuiltInTexts)
{
    Translator translator(table);
    // "it" is a well-formed code, so the user's language is not asked. The document does not
    // declare it, and the translator ends up in "us".
    loadWith(translator, "it");
    EXPECT_EQ(textOf(translator.lookup(u"Save")), u"Save");
    EXPECT_EQ(textOf(translator.lookup(u"Color")), u"Colour");
    // With no translations of a language, texts are found back among the
    // built-in ones.
    EXPECT_EQ(textOf(translator.sourceOf(u"Colour")), u"Color");
    // Unlike lookup, which hands back its argument, sourceOf answers null for a text it does not
    // know. "Sichern" is unknown here because the German entries were not kept.
    EXPECT_EQ(translator.sourceOf(u"Sichern"), nullptr);
}

TEST_F(TranslatorTest, UntranslateFindsTheSource)
{
    Translator translator(table);
    loadWith(translator, "de");
    // "Save" and "Sichern" lead to each other. Only the entry that won is filed, so the way back
    // exists for that one alone.
    EXPECT_EQ(textOf(translator.sourceOf(u"Sichern")), u"Save");
    EXPECT_EQ(textOf(translator.sourceOf(u"Abbrechen")), u"Cancel");
    EXPECT_EQ(translator.sourceOf(u"Speichern"), nullptr); // the ignored second entry
    EXPECT_EQ(translator.sourceOf(nullptr), nullptr);
}

TEST_F(TranslatorTest, SwitchedOffOrUnloadedTranslatesNothing)
{
    // The file names a declared language, so the empty list below is due to the switch and not to
    // a missing choice.
    writeConfig("de");
    Translator off(table);
    off.load(true);
    EXPECT_EQ(off.languageCount(), 0); // nothing was read
    // A document can still be read on request while translation is off. The switch therefore has
    // to be honoured again at lookup, which the next two checks cover.
    ASSERT_TRUE(off.loadTranslationText(document.data(), static_cast<std::int32_t>(document.size()), true));
    EXPECT_EQ(textOf(off.lookup(u"Color")), u"Color");
    EXPECT_EQ(off.sourceOf(u"Colour"), nullptr);

    // Before loading, filed translations are not handed out either.
    Translator unloaded(table);
    // Reading a document directly is not the same as load: it files the entries, but lookup
    // returns sources until load has run.
    ASSERT_TRUE(
        unloaded.loadTranslationText(document.data(), static_cast<std::int32_t>(document.size()), true));
    EXPECT_EQ(textOf(unloaded.lookup(u"Color")), u"Color");
}

TEST_F(TranslatorTest, SelectLanguageWritesLangCfgForTheNextStart)
{
    Translator translator(table);
    loadWith(translator, "de");

    // Index 0 is "de", and the list of two ends at index 1. None of these three calls may touch
    // the file or show an alert.
    translator.selectLanguage(0); // the current language
    translator.selectLanguage(2); // outside the list
    translator.selectLanguage(-1);
    EXPECT_EQ(readConfig(), "de");
    // Selecting the current language could write the same two bytes unnoticed, so the absence of
    // an alert is the stronger sign that nothing happened.
    EXPECT_TRUE(alerts().empty());

    translator.selectLanguage(1);
    // Exactly the two characters of the code are written, with no line end.
    EXPECT_EQ(readConfig(), "fr");
    EXPECT_EQ(alerts(), std::vector<std::u16string>{
                            u"You must restart the application for the language switch to take effect."});
    EXPECT_STREQ(translator.uiLanguageCode(), "de"); // until the next start

    Translator off(table);
    off.load(true);
    // A translator that is switched off has read no languages, so one is added by hand to give
    // index 0 a meaning.
    off.addLanguage("fr", u"Français");
    off.selectLanguage(0);
    EXPECT_EQ(readConfig(), "fr");
    // The file already held "fr" and proves little. The count staying at one shows that the choice
    // was ignored while switched off.
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(TranslatorTest, LookupHashesTheFirstThirtyCharacters)
{
    const TranslationEntry ab{u"ab", nullptr};
    // The value so far is multiplied by 63 and the next character added, then reduced to the
    // number of buckets: 97 * 63 + 98 = 6209, and 6209 % 2048 = 65.
    EXPECT_EQ(TranslationEntry::hash(&ab, 2048), (97 * 63 + 98) % 2048);

    // Two sources that differ only after 30 characters share a bucket and
    // are still told apart.
    const std::u16string common(30, u'x');
    const std::u16string first = common + u"first";
    const std::u16string second = common + u"second";
    // Differs from the first source at the thirtieth character, the last one that counts, and so
    // marks the edge of what is hashed.
    const std::u16string near = std::u16string(29, u'x') + u"y" + u"first";
    const TranslationEntry a{first.c_str(), nullptr};
    const TranslationEntry b{second.c_str(), nullptr};
    const TranslationEntry c{near.c_str(), nullptr};
    EXPECT_EQ(TranslationEntry::hash(&a, 2048), TranslationEntry::hash(&b, 2048));
    EXPECT_NE(TranslationEntry::hash(&a, 2048), TranslationEntry::hash(&c, 2048));

    Translator translator(table);
    loadWith(translator, "de");
    // 0 means the entry was filed, 1 that it was left out. The source strings are declared before
    // the translator and so outlive it.
    EXPECT_EQ(translator.addTranslation(first.c_str(), "de", u"erste"), 0);
    EXPECT_EQ(translator.addTranslation(second.c_str(), "de", u"zweite"), 0);
    EXPECT_EQ(translator.addTranslation(first.c_str(), "de", u"wieder"), 1); // the first wins
    EXPECT_EQ(translator.addTranslation(u"Other", "fr", u"autre"), 1);       // not the current language
    EXPECT_EQ(translator.addTranslation(u"Same", "us", u"Same"), 1); // a built-in text like its source
    // Both sources sit in one bucket, so these lookups succeed only if the whole text is compared
    // and not just the hash.
    EXPECT_EQ(textOf(translator.lookup(first.c_str())), u"erste");
    EXPECT_EQ(textOf(translator.lookup(second.c_str())), u"zweite");
    // This one was never filed and comes back as it is.
    EXPECT_EQ(textOf(translator.lookup(near.c_str())), near);
}

TEST_F(TranslatorTest, LanguagesWithTheSameFirstTwoCharactersAreRefused)
{
    // Not loaded, so the list starts empty and holds only what is added below.
    Translator translator(table);
    EXPECT_EQ(translator.addLanguage("pt", u"Português"), 0);
    // The refusal is not reported: the result is 0 here as well, and only the count and the entry
    // at index 1 give it away. "pt-BR" begins with the "pt" that is already listed.
    EXPECT_EQ(translator.addLanguage("pt-BR", u"Português do Brasil"), 0);
    // A code of a single character is accepted and takes the place right after "pt".
    EXPECT_EQ(translator.addLanguage("p", u"P"), 0);
    ASSERT_EQ(translator.languageCount(), 2);
    EXPECT_STREQ(translator.languageAt(1)->code, "p");
    EXPECT_EQ(translator.languageAt(2), nullptr);
}

TEST_F(TranslatorTest, TranslateIntoChecksItsArgumentsAndCutsToTheBuffer)
{
    Translator translator(table);
    loadWith(translator, "de");
    ITranslator* face = translator.getInterface();
    // Eight characters hold "Sichern" exactly: seven letters and the terminator.
    char16_t buffer[8];
    struct Case
    {
        const char16_t* source;
        char16_t* buffer;
        // Counted in characters, with room for the terminator included, so 1 leaves space for an
        // empty string only.
        std::int32_t length;
        std::int32_t result;
        // Null where the call is refused; the buffer must then be untouched.
        const char16_t* text;
    };
    const Case cases[] = {
        {nullptr, buffer, 8, E_INVALIDARG, nullptr},
        {u"Save", nullptr, 8, E_INVALIDARG, nullptr},
        {u"Save", buffer, 0, E_INVALIDARG, nullptr},
        {u"Save", buffer, -5, E_INVALIDARG, nullptr},
        {u"Save", buffer, 8, 0, u"Sichern"},
        {u"Save", buffer, 4, 0, u"Sic"}, // length - 1 characters and the terminator
        {u"Save", buffer, 1, 0, u""},
        {u"Unknown", buffer, 8, 0, u"Unknown"},
    };
    for (const Case& c : cases)
    {
        // Filled anew for each case, so that text left by the previous one cannot pass for a
        // result. No terminator is among these characters, which is why a refused call is checked
        // by its first character alone.
        std::char_traits<char16_t>::assign(buffer, 8, u'#');
        EXPECT_EQ(face->translateInto(c.source, c.buffer, c.length), c.result);
        if (c.text)
            EXPECT_EQ(std::u16string(buffer), c.text);
        else
            EXPECT_EQ(buffer[0], u'#'); // nothing written
    }
}

TEST_F(TranslatorTest, InterfaceAnswersItsIdsAndLanguageCode)
{
    Translator translator(table);
    ITranslator* face = translator.getInterface();
    // All three IDs give the same pointer, so a caller may ask by either ID of the translator
    // interface.
    for (const FUID& iid : {FUnknown::iid, ITranslator::iid, ITranslator::iid2})
    {
        void* obj = nullptr;
        EXPECT_EQ(face->queryInterface(iid, &obj), S_OK);
        EXPECT_EQ(obj, face);
    }
    // Starts as a valid pointer, so that null afterwards shows the failed query cleared it.
    void* obj = face;
    EXPECT_EQ(face->queryInterface(IDependent::iid, &obj), E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    // References are not counted. After three successful queries addRef still answers 1, and
    // release does not bring it to 0, so the owner of the translator decides how long it lives.
    EXPECT_EQ(face->addRef(), 1u);
    EXPECT_EQ(face->release(), 1u);
    EXPECT_EQ(face->notImplemented(), E_NOTIMPL);

    // No zero among the three, so the string comparison below holds only if the terminator is
    // written too. A caller needs room for two characters and that terminator.
    char code[3] = {'x', 'x', 'x'};
    EXPECT_EQ(face->getLanguageCode(code), 0);
    EXPECT_STREQ(code, "us"); // nothing loaded: the system's language
    loadWith(translator, "fr");
    EXPECT_EQ(face->getLanguageCode(code), 0);
    EXPECT_STREQ(code, "fr");
    EXPECT_EQ(face->getLanguageCode(nullptr), E_INVALIDARG);
}

TEST_F(TranslatorTest, InterfaceReadsDocumentsWithoutTheirLanguages)
{
    Translator translator(table);
    loadWith(translator, "de");
    ITranslator* face = translator.getInterface();
    // German, the current language, gets a new text, while the language table in the same document
    // offers Italian. The text must arrive and the list must keep its two languages.
    const std::string extra = "<StringTable><String Key=\"Apply\"><de>Anwenden</de></String>"
                              "</StringTable><LanguageTable><language key=\"it\">Italiano</language>"
                              "</LanguageTable>";
    // Not a possible line, so the 0 below must have been written by the call.
    std::int32_t line = -1;
    EXPECT_EQ(face->loadTranslationText(extra.data(), static_cast<std::int32_t>(extra.size()), &line), 0);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(textOf(translator.lookup(u"Apply")), u"Anwenden");
    EXPECT_EQ(translator.languageCount(), 2);

    const std::string broken = "<StringTable>\n<String Key=\"A\">\n<de>B</de>\n<x";
    EXPECT_EQ(face->loadTranslationText(broken.data(), static_cast<std::int32_t>(broken.size()), &line), 1);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(alerts().size(), 1u); // the error is shown
}

TEST_F(TranslatorTest, ResourceListIsLoadedOnce)
{
    // No module is loaded at this address. The value only keeps the resource apart from those of
    // the program itself, which are registered under null.
    const HMODULE module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7000));
    const std::string extra =
        "<StringTable><String Key=\"Reset\"><de>Zuruecksetzen</de></String></StringTable>";
    Translator translator(table);
    loadWith(translator, "de");
    ITranslator* face = translator.getInterface();

    // A failed attempt must not mark the list as known, or the next call would report success
    // without reading and "Reset" would stay untranslated.
    EXPECT_EQ(face->loadTranslationResource(module, u"extra", u"Extra list"), 1); // not there yet
    ASSERT_TRUE(
        win32::registerResource(module, RT_RCDATA, u"extra", extra.data(), static_cast<DWORD>(extra.size())));
    EXPECT_EQ(face->loadTranslationResource(module, u"extra", u"Extra list"), 0);
    EXPECT_EQ(textOf(translator.lookup(u"Reset")), u"Zuruecksetzen");
    // With the resource gone, a call that really reads must fail, so success below means that
    // reading was skipped.
    win32::unregisterResource(module, RT_RCDATA, u"extra");

    // The list is known now: it is not read again, and that is success.
    EXPECT_EQ(face->loadTranslationResource(module, u"extra", u"Extra list"), 0);
    // A list without a name cannot be recognised, and one with another name counts as new although
    // the resource is the same. Both calls try to read and fail.
    EXPECT_EQ(face->loadTranslationResource(module, u"extra", nullptr), 1);
    EXPECT_EQ(face->loadTranslationResource(module, u"extra", u"Another list"), 1);
}

TEST_F(TranslatorTest, DocumentFilesAreReadWhole)
{
    Translator translator(table);
    environment.root.write("empty.xml", "");
    environment.root.write("good.xml", document);
    FNPath missing = pathIn(environment.root, "missing.xml");
    FNPath empty = pathIn(environment.root, "empty.xml");
    FNPath good = pathIn(environment.root, "good.xml");
    EXPECT_FALSE(translator.loadTranslationFile(&missing, true));
    // An empty file exists but holds no document, and is refused like a missing one.
    EXPECT_FALSE(translator.loadTranslationFile(&empty, true));
    EXPECT_TRUE(translator.loadTranslationFile(&good, true));
    EXPECT_EQ(translator.languageCount(), 2);
}

// The program's translator and the texts that ask it are the program's
// state for the whole run, so this runs in a process of its own: loaded in
// German, it translates the texts of the file system.
int checkProgramTranslator()
{
    // Becomes the exit code of the process, where 0 is the only value that passes.
    int failures = 0;
    // Reports and carries on, so one run names each failed check. It prints to the error stream
    // because gtest expectations failing in a child process do not reach the parent.
    auto check = [&failures](bool ok, const char* what)
    {
        if (!ok)
        {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    HomeEnvironment environment;
    EnvironmentVariable lang("LANG", "en_US.UTF-8");
    check(setUpStandardFolders(u"Quellflash"), "standard folders");
    environment.root.write(kSettings + "lang.cfg", "de");
    const std::string document = readDataFile("translation.xml");
    win32::registerResource(nullptr, RT_RCDATA, u"translation.xml", document.data(),
                            static_cast<DWORD>(document.size()));

    Translator* translator = Translator::instance();
    check(translator != nullptr, "a program translator");
    // What follows needs the translator. Leaving without the clean-up is harmless, since the
    // process ends right after.
    if (!translator)
        return failures;
    // Stays alive to the end of the function, so the later checks also run with two translators
    // present.
    Translator second;
    check(Translator::instance() == translator, "a second translator is not the global one");
    // Wrapped in a string view so that characters are compared, not addresses.
    check(Translator::translate(u"Save") == std::u16string_view(u"Save"),
          "nothing translated before loading");
    static const TranslatedText askedEarly("Save");
    check(askedEarly.text() == std::u16string_view(u"Save"), "a text asked for early is English for now");

    translator->load(false);
    // The same object was asked before loading. It must not have settled on its English answer, or
    // texts used during start-up would stay English for the whole run.
    check(askedEarly.text() == std::u16string_view(u"Sichern"),
          "a text asked for early translates once loaded");
    check(Translator::translate(u"Save") == std::u16string_view(u"Sichern"), "translate");
    check(Translator::untranslate(u"Sichern") == std::u16string_view(u"Save"), "untranslate");
    // The program's translator works on the shared table, where German has index 1.
    check(LanguageTable::instance().uiLanguageIndex() == 1, "language in use");

    // An empty string is a translation like others and must not be mistaken for a missing one,
    // which would bring back "Empty".
    translator->addTranslation(u"Empty", "de", u"");
    check(TranslatedText("Empty").text() == std::u16string_view(u""), "an empty translation stays empty");
    check(CommonTexts::cancel.text() == std::u16string_view(u"Abbrechen"), "common texts");
    String duration;
    // 120 is taken as seconds, 120 / 60 = 2, and the unit word comes from the translator.
    check(formatDuration(duration, 120, false).equals16(u"2 Minuten"), "the base library's unit words");

    String size;
    FNPath file(ConstString(environment.root.windows("size.bin").c_str()), FPath::kFile);
    // The file is written after its path object was made; it only has to exist when its size is
    // asked for.
    environment.root.write("size.bin", "12345");
    FNFileSystem::instance()->formatFileSize(&file, size, 1);
    // Five bytes, shown with three decimals. The decimal sign stays a point in German too.
    check(size.equals16(u"5.000 Byte"), "file sizes");
    check(FNFileSystem::driveKindName(FNFileSystem::kHardDisk) == std::u16string_view(u"Festplatte"),
          "drive kinds");

    // Components reach the same translator by either class ID.
    for (const FUID& id : {ITranslator::iid, ITranslator::iid2})
    {
        // No new object is made: either ID leads to the interface of the program's translator,
        // which is not counted and so not released here.
        FUnknown* made = ClassFactory::instance()->createByClassID(id);
        check(made == translator->getInterface(), "created by class ID");
    }
    win32::unregisterResource(nullptr, RT_RCDATA, u"translation.xml");
    tearDownStandardFolders();
    return failures;
}

TEST(ProgramTranslator, TranslatesTheFrameworkTextsOnceLoaded)
{
    // In this style gtest starts the test program anew for the child instead of only forking, so
    // translators and static texts begin unused, whatever earlier tests did.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkProgramTranslator()), ::testing::ExitedWithCode(0), "");
}

} // namespace
