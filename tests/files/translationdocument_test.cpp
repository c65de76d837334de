// Translation documents: which reader a document goes to, what both readers
// hand to the sink, the framework's own form with its escapes, messages and
// line counts, and the printf check of the validation.

#include "files/translationdocument.h"

#include "base/fstring.h"
#include "files/itranslationsink.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Keeps what a reader delivers as joined text, "code=name" for languages and "source|code|text"
// for translations, in order of arrival. One vector comparison thus checks content, order and
// count together. Both methods return 0, with which the reader carries on to a successful end.
class RecordingSink final : public ITranslationSink
{
public:
    std::int32_t addLanguage(const char* code, const char16_t* name) override
    {
        // The temporary String lives until the end of this statement, by which time its text has
        // been copied into the list.
        languages.push_back(std::string(code) + "=" + String(name).text8());
        return 0;
    }
    std::int32_t addTranslation(const char16_t* source, const char* code, const char16_t* text) override
    {
        String sourceText(source);
        translations.push_back(std::string(sourceText.text8()) + "|" + code + "|" + String(text).text8());
        return 0;
    }

    std::vector<std::string> languages;
    std::vector<std::string> translations;
};

// The doubled backslashes put a backslash and a letter into the document, not a control character,
// so turning them into a line feed or a tab is left to the reader. The body has no XML
// declaration, which lets the tests use it in either form.
const std::string kBody = "<Translation>\r\n"
                          "  <LanguageTable>\r\n"
                          "    <language key=\"de\">Deutsch</language>\r\n"
                          "  </LanguageTable>\r\n"
                          "  <StringTable>\r\n"
                          "    <String Key=\"Line\\none\">\r\n"
                          "      <de>Zeile\\teins</de>\r\n"
                          "      <fr>=</fr>\r\n"
                          "    </String>\r\n"
                          "  </StringTable>\r\n"
                          "</Translation>\r\n";

TEST(TranslationDocument, BothFormsGiveTheSameToTheSink)
{
    // The same body is read with and without a declaration in front, so that each form goes to its
    // own reader and both must meet the same expectations.
    for (const std::string& document :
         {std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + kBody, kBody})
    {
        SCOPED_TRACE(document.substr(0, 20));
        RecordingSink sink;
        TranslationDocument reader(sink, document.data(), static_cast<std::int32_t>(document.size()), true);
        ASSERT_TRUE(reader.read(false)) << reader.getErrorText().text8();
        EXPECT_EQ(sink.languages, std::vector<std::string>{"de=Deutsch"});
        // Here the escapes are real control characters: the key's \n and the German text's \t have
        // been converted. The text "=" arrives as it stands and is not replaced by the source.
        EXPECT_EQ(sink.translations,
                  (std::vector<std::string>{"Line\none|de|Zeile\teins", "Line\none|fr|="}));
    }
}

TEST(TranslationDocument, LanguageNamesAreTakenOnlyWhenAsked)
{
    RecordingSink sink;
    // The last argument decides whether language names reach the sink. With false the language
    // table is still accepted, and both translations, de and fr, are delivered.
    TranslationDocument reader(sink, kBody.data(), static_cast<std::int32_t>(kBody.size()), false);
    ASSERT_TRUE(reader.read(false));
    EXPECT_TRUE(sink.languages.empty());
    EXPECT_EQ(sink.translations.size(), 2u);
}

TEST(TranslationDocument, ChoosesTheXmlReaderByItsFirstBytes)
{
    // The word encoding starts at byte 120, but its value fills bytes 130 to 134. A declaration
    // that only begins within the first 127 bytes is therefore not enough.
    const std::string late = std::string(120, ' ') + "encoding=\"UTF-8\"";
    struct Case
    {
        const char* label;
        std::string bytes;
        bool xml;
    };
    // A byte order mark counts only when at least one more byte follows it. In the zero byte case
    // the length 8 is given explicitly, because a std::string made from the bare literal would end
    // at the zero and lose the space after it.
    const Case cases[] = {
        {"byte order mark alone (3 bytes)", "\xEF\xBB\xBF", false},
        {"byte order mark", "\xEF\xBB\xBF<", true},
        {"declaration, any case", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"declaration after byte 127", late, false},
        {"declaration after a zero byte", std::string("<?xml \0 ", 8) + "encoding=\"utf-8\"", false},
        {"plain", "<Translation>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TranslationDocument::isXml(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())),
                  c.xml);
    }
}

TEST(TranslationDocument, OwnFormReportsWhatIsWrongAndWhere)
{
    struct Case
    {
        const char* label;
        std::string document;
        const char* message;
        std::int32_t line;
    };
    const Case cases[] = {
        {"lower-case key", "<StringTable>\r\n<String key=\"a\"></String></StringTable>",
         "The string tag doesn't support this attribute name!", 1},
        {"doctype", "<!DOCTYPE x>", "Non supported '<!' tag", 0},
        {"open comment", "<!-- never closed", "Non closed comment", 0},
        {"raw text", "\n\nhello", "The context is not valid for raw text yet!", 2},
        {"language before String", "<StringTable><de>x</de></StringTable>",
         "You must set the string key first!", 0},
        {"String in String", "<StringTable><String Key=\"a\"><String Key=\"b\">",
         "The string key is already set!", 0},
        {"language attribute", "<LanguageTable><language code=\"de\">x</language>",
         "This tag doesnt support this attribute name!", 0},
        {"nine attributes",
         "<LanguageTable><language a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\">",
         "Too many attribute/value pairs", 0},
        {"unquoted value", "<StringTable><String Key=a>", "Attribute value invalid (or too long)", 0},
        {"wrong end tag", "<StringTable></LanguageTable>", "Non expected end tag", 0},
        {"CR LF counts one line", "\r\n\r\n<Other/>", "This tag doesn't support attributes (or unknown tag)!",
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingSink sink;
        TranslationDocument reader(sink, c.document.data(), static_cast<std::int32_t>(c.document.size()),
                                   true);
        EXPECT_FALSE(reader.read(false));
        const std::string text = reader.getErrorText().text8();
        // The error text starts with the plain message up to the first CR LF; the marker for the
        // place is looked for separately, so the quoted surroundings are not compared.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.message);
        EXPECT_NE(text.find("  <====== HERE ======  "), std::string::npos);
        EXPECT_EQ(reader.getErrorLine(), c.line);
    }
}

TEST(TranslationDocument, JapaneseTextsAreTakenRaw)
{
    const std::string document =
        "<StringTable><String Key=\"a\\tb\"><jp>x\\ty</jp><de>x\\ty</de></String></StringTable>";
    RecordingSink sink;
    TranslationDocument reader(sink, document.data(), static_cast<std::int32_t>(document.size()), true);
    ASSERT_TRUE(reader.read(false));
    // The key is unescaped for both languages. Only the jp text keeps its backslash and t as two
    // characters, while the same text under de becomes a tab.
    EXPECT_EQ(sink.translations, (std::vector<std::string>{"a\tb|jp|x\\ty", "a\tb|de|x\ty"}));
}

TEST(TranslationDocument, PrintfCheckComparesConversions)
{
    struct Case
    {
        const char16_t* source;
        const char16_t* translation;
        bool matches;
    };
    // Conversions must agree in kind and order: swapping %d and %s fails, and so does dropping %s.
    // Field widths may differ, %% is not a conversion, and a translation of just "=" passes
    // whatever the source holds.
    const Case cases[] = {
        {u"%d files", u"%d Dateien", true}, {u"%d of %s", u"%s von %d", false},
        {u"%2d items", u"%5d Dinge", true}, {u"100%% done", u"fertig", true},
        {u"%s found", u"gefunden", false},  {u"%s found", u"=", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(c.source).text8());
        EXPECT_EQ(TranslationDocument::printfMatches(c.source, c.translation), c.matches);
    }

    const std::string document =
        "<StringTable>\n<String Key=\"%d of %s\">\n<de>%s von %d</de></String></StringTable>";
    String message;
    // Starts at a value no document line has, so the check below shows that validate has set it.
    std::int32_t line = -1;
    EXPECT_FALSE(TranslationDocument::validate(document.data(), static_cast<std::int32_t>(document.size()),
                                               message, line));
    EXPECT_EQ(line, 2);
    EXPECT_STREQ(message.text8(), "printf mismatch at line 2");
}

} // namespace
