/*
 * Small descriptions parsed from text are merged, searched by name and kind, and asked for header
 * values and include files. The last test turns to SkinFolder and opens real files in a temporary
 * folder. parse returns a reference the caller must place: most tests put it in a SharedRef, while
 * the merge test hands one to merge.
 */
#include "base/fstream.h"
#include "base/sharedref.h"
#include "tests/platform/tempfolder.h"
#include "ui/description/skinfolder.h"
#include "ui/description/uiconditioncontext.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
UIDescription* parse(const char* text)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    EXPECT_TRUE(reader.parse(nullptr)) << text;
    return reader.takeDescription(true);
}


TEST(UIDescription, MergeMovesSectionsAndTheLastMergedTemplateAnswers)
{
    // This description has no definitions section, so "D" can be found afterwards only if merge
    // brings the whole section over.
    SharedRef<UIDescription> first(
        parse("<header><info name=\"a\" value=\"1\"/></header>"
              "<template name=\"m\" title=\"first\"/><template name=\"b\"/>"
              "<template name=\"z\"/><resources><bitmap name=\"r\" path=\"1.bmp\"/>"
              "</resources><scripts><script name=\"s1\">one</script></scripts>"));
    UIDescription* second = parse("<header><info name=\"a\" value=\"2\"/></header>"
                                  "<template name=\"m\" title=\"second\"/><template name=\"c\"/>"
                                  "<resources><bitmap name=\"r\" path=\"2.bmp\"/></resources>"
                                  "<definitions><define name=\"D\" value=\"5\"/></definitions>"
                                  "<scripts><script name=\"s2\">two</script></scripts>");
    // Another holder of the merged description keeps a valid object.
    second->addRef();
    SharedRef<UIDescription> otherHolder(second);
    first->merge(second);

    UIElement* templates = first->findSection(UITemplatesElement::kType);
    // Three templates and two more: the second "m" does not replace the first, both stay.
    ASSERT_EQ(templates->countChildren(), 5);
    std::string order;
    for (std::int32_t i = 0; i < templates->countChildren(); ++i)
        order += templates->childAt(i)->getName8();
    // The merged templates are sorted in by name rather than added at the end, and the two named
    // "m" stand side by side.
    EXPECT_EQ(order, "bcmmz");
    auto* found = static_cast<UITemplateElement*>(first->findTemplate("m"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->title.equals16(u"second"));
    // Bitmap resources follow the templates' rule: of two with one name, the one merged last
    // answers.
    EXPECT_TRUE(static_cast<UIBitmapElement*>(first->findBitmapElement("r"))->path.equals16(u"2.bmp"));
    // Linear lookups keep the first.
    EXPECT_TRUE(static_cast<UIInfoElement*>(first->findInfo("a"))->value.equals8("1"));
    std::int32_t define = 0;
    EXPECT_TRUE(first->getDefine("D", define));
    EXPECT_EQ(define, 5);
    // The merged description's scripts come along.
    EXPECT_TRUE(first->findScript("s2"));
    // Merging moves the entries instead of copying them. The other holder still finds its
    // templates section, now empty.
    EXPECT_EQ(otherHolder->findSection(UITemplatesElement::kType)->countChildren(), 0);
    EXPECT_FALSE(otherHolder->findScript("s2"));
}

TEST(UIDescription, LookupsAnswerTheirOwnKindsOnly)
{
    // A bitmap and a cursor share the name "x", so a lookup that went by name alone could return
    // the wrong kind.
    SharedRef<UIDescription> description(
        parse("<resources><bitmap name=\"x\" path=\"x.bmp\"/><collection name=\"c\"/>"
              "<cursor name=\"x\" path=\"x.cur\"/><bitmapfont name=\"f\" bitmap=\"x\"/>"
              "<customsettings name=\"cs\"/></resources>"
              "<scheme><color name=\"fg\" value=\"#112233\"/></scheme>"));
    EXPECT_EQ(description->findBitmapElement("x")->getType(), UIBitmapElement::kType);
    EXPECT_EQ(description->findResource("x", UICursorElement::kType)->getType(), UICursorElement::kType);
    EXPECT_FALSE(description->findResource("x", UICollectionElement::kType));
    // "c" exists, but as a collection, which does not count as a bitmap element.
    EXPECT_FALSE(description->findBitmapElement("c"));
    EXPECT_TRUE(description->findBitmapFont("f"));
    EXPECT_TRUE(description->findCustomSettings("cs"));
    EXPECT_FALSE(description->findBitmapElement(""));

    DescriptionColor color;
    EXPECT_TRUE(description->findColor("fg", color));
    EXPECT_FALSE(description->findColor("bg", color));
    // No entry named "bg" exists yet, so setting the colour also has to add one.
    description->setColor("bg", DescriptionColor::fromPacked(0x445566));
    EXPECT_TRUE(description->findColor("bg", color));
    EXPECT_EQ(color, DescriptionColor::fromPacked(0x445566));
    EXPECT_TRUE(description->hasSchemeEntries());
}

TEST(UIDescription, HeaderValuesNeedAHeader)
{
    SharedRef<UIDescription> none(new UIDescription);
    String value;
    EXPECT_FALSE(none->lookupDefine("v", value));
    EXPECT_FALSE(none->findSection(UIHeaderElement::kType));
    // The last argument decides whether a missing header may be made: with false the call fails
    // and leaves the description without one, with true it adds the header and stores the value.
    EXPECT_FALSE(none->setInfo("v", "1", false));
    EXPECT_TRUE(none->setInfo("v", "1", true));
    EXPECT_TRUE(none->lookupDefine("v", value));
    EXPECT_STREQ(value.text8(), "1");

    SharedRef<UIDescription> withBitmap(parse("<header><bitmap name=\"Preview\" path=\"p.bmp\"/></header>"));
    // A bitmap in the header answers like an info value, with its path as the text.
    EXPECT_TRUE(withBitmap->lookupDefine("Preview", value));
    EXPECT_TRUE(value.equals16(u"p.bmp"));
}

TEST(UIDescription, IncludesWhoseConditionHolds)
{
    SharedRef<UIDescription> description(
        parse("<header><include file=\"a.xml\"/><include file=\"b.xml\" condition=\"WINDOWS\"/>"
              "<include file=\"c.xml\" condition=\"MAC\"/><include file=\"../d.xml\"/>"
              "<translations file=\"lang/t.xml\"/></header>"));
    // Only the symbol WINDOWS holds here, so the include for MAC drops out.
    struct Symbols : UIConditionContext
    {
        bool evaluateCondition(const char* condition) override
        {
            return std::strcmp(condition, "WINDOWS") == 0;
        }
    } symbols;
    std::vector<String> includes;
    // a.xml has no condition and b.xml has one that holds, which makes two. c.xml fails its
    // condition, and ../d.xml would leave the folder.
    EXPECT_EQ(description->collectIncludes(includes, &symbols), 2);
    EXPECT_TRUE(includes[1].equals16(u"b.xml"));
    includes.clear();
    // Without a context every include counts; one leaving the folder never.
    EXPECT_EQ(description->collectIncludes(includes, nullptr), 3);
    std::vector<String> translations;
    EXPECT_EQ(description->collectTranslations(translations), 1);
    // The path comes back with a backslash where the text had a forward slash.
    EXPECT_TRUE(translations[0].equals16(u"lang\\t.xml"));
}


TEST(SkinFolder, OpensOnlyFilesInsideItsFolder)
{
    TempFolder temp;
    temp.write("skin/sub/a.txt", "inside");
    // This file really exists beside the skin folder, so a refusal below is due to the path and
    // not to a missing file.
    temp.write("outside.txt", "outside");
    SharedRef<SkinFolder> folder(new SkinFolder(String(temp.windows("skin").c_str())));
    struct Case
    {
        const char16_t* name;
        bool opens;
    };
    // Both kinds of slash work for a file inside. "sub\..\..\outside.txt" starts inside, but its
    // second step up leaves the folder and reaches the file next to it. Rooted names, names with a
    // drive and the empty name are refused as well.
    const Case cases[] = {
        {u"sub\\a.txt", true},
        {u"sub/a.txt", true},
        {u"..\\outside.txt", false},
        {u"sub\\..\\..\\outside.txt", false},
        {u"\\outside.txt", false},
        {u"C:\\outside.txt", false},
        {u"", false},
        {u"missing.txt", false},
    };
    for (const Case& c : cases)
    {
        FStream* stream = folder->open(String(c.name));
        EXPECT_EQ(stream != nullptr, c.opens) << String(c.name).text8();
        // Also called with the null stream of each name that did not open.
        folder->close(stream);
    }
    // The six letters of "inside".
    EXPECT_EQ(folder->getFileSize(String(u"sub/a.txt")), 6);
    EXPECT_FALSE(folder->exists(String(u"../outside.txt")));
}
} // namespace
