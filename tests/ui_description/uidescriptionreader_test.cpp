/*
 * Feeds short skin texts to the reader and checks the description tree that comes back, then
 * writes trees to memory and reads them again. Most tests go through one helper that parses a
 * literal and hands over the description, and then fetch a section by its type id and look at its
 * children. The geometry tests check sizes and spacings after the views' expressions have been
 * turned into numbers. The writer tests compare one written text with the next, so they need
 * reader and writer to agree with each other. Type ids, tag names and created elements are checked
 * against the element table directly.
 */
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/xmlreader.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelement.h"
#include "ui/description/uiviewelements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Hands back the description whether or not parsing succeeded, so a test that cares about
// rejection has to pass ok. The length comes from strlen, so the text ends at its first null byte.
SharedRef<UIDescription> readText(const char* text, bool* ok = nullptr)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    bool parsed = reader.parse(nullptr);
    if (ok)
        *ok = parsed;
    return SharedRef<UIDescription>(reader.takeDescription(true));
}

TEST(UIElementTable, HoverPadAndSizeHandleGoByTypeId)
{
    // The caller owns the element made here, hence the unique_ptr.
    std::unique_ptr<UIElement> hover(createElementByType(92));
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->getType(), 92);
    EXPECT_STREQ(elementTagName(92), "hoverpad");
    EXPECT_STREQ(elementTagName(91), "sizehandle");
    EXPECT_EQ(findElementType("hoverpad"), 92);
    // Id 16 lies below a valid id such as 92 and still creates nothing, so a caller has to test
    // for null even when the id is within range.
    EXPECT_EQ(createElementByType(16), nullptr);
    // Type ids from cache files are range-checked.
    EXPECT_EQ(createElementByType(93), nullptr);
    EXPECT_EQ(createElementByType(-1), nullptr);
}

TEST(UIDescriptionReader, PlacesAndRejectsTags)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    // Placement decides as much as the tag itself: a button directly under templates fails the
    // parse, while the same tag inside nothing passes. A view is accepted within a row of a
    // template, but a frame directly in a template is not.
    const Case cases[] = {
        {"<resources><bitmap name=\"b\" path=\"b.bmp\"/></resources>", true},
        {"<templates><button name=\"x\"/></templates>", false},
        {"<template name=\"t\"><frame/></template>", false},
        {"<template name=\"t\"><row><view name=\"v\"/></row></template>", true},
        {"<skin><unknown/></skin>", false},
        {"<skin><pen/><brush/><nothing><button/></nothing></skin>", true},
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        readText(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(UIDescriptionReader, ResourcesMergeInNameOrderAndInvalidOnesDrop)
{
    // Both resources sections end up in one. Bitmap x has no path and is dropped, and a comes
    // first although c was read before it.
    auto description =
        readText("<resources><bitmap name=\"c\" path=\"c.bmp\"/><bitmap name=\"x\"/></resources>"
                 "<resources><bitmap name=\"a\" path=\"a.bmp\"/></resources>");
    UIElement* resources = description->getSection(UIResourcesElement::kType);
    ASSERT_EQ(resources->countChildren(), 2);
    EXPECT_STREQ(resources->childAt(0)->getName8(), "a");
    EXPECT_STREQ(resources->childAt(1)->getName8(), "c");
}

TEST(UIDescriptionReader, PathsNeverLeaveTheSkinFolder)
{
    // A parent step, a leading slash and a drive letter each cost the bitmap its place in the
    // section, rather than having the path trimmed. The relative path is kept, with its slash
    // turned into a backslash.
    auto description =
        readText("<resources><bitmap name=\"a\" path=\"../a.bmp\"/>"
                 "<bitmap name=\"b\" path=\"/etc/b.bmp\"/><bitmap name=\"c\" path=\"C:\\c.bmp\"/>"
                 "<bitmap name=\"d\" path=\"sub/d.bmp\"/></resources>");
    UIElement* resources = description->getSection(UIResourcesElement::kType);
    ASSERT_EQ(resources->countChildren(), 1);
    auto* kept = static_cast<UIBitmapElement*>(resources->childAt(0));
    EXPECT_TRUE(kept->path.equals16(u"sub\\d.bmp"));
}

TEST(UIDescriptionReader, MaskSkipsTemplates)
{
    const char* text =
        "<header><info name=\"i\" value=\"v\"/></header><template name=\"t\"><view/></template>";
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    // The mask has to be set before parse, which is why this test builds its own reader instead of
    // calling readText. A skipped section does not fail the parse, and its section object still
    // exists, just without children.
    reader.sectionMask = UIDescriptionReader::kHeader;
    EXPECT_TRUE(reader.parse(nullptr));
    SharedRef<UIDescription> description(reader.takeDescription(false));
    EXPECT_EQ(description->getSection(UITemplatesElement::kType)->countChildren(), 0);
    EXPECT_EQ(description->getSection(UIHeaderElement::kType)->countChildren(), 1);
}

TEST(Geometry, ExpressionVectors)
{
    struct Case
    {
        const char* size;
        Rect expected; // x, y, width, height
    };
    // Operators apply from left to right without precedence: 10+2*3 is (10+2)*3 = 36. In 200--5
    // the doubled minus subtracts once, giving 195, and a division by zero leaves the left
    // operand, 100. An empty field is skipped rather than read as zero, so 10,,20 gives x 10 and y
    // 20, and the absent width and height are 0. An unknown view name counts as 0.
    const Case cases[] = {
        {"0,0,10+2*3,20", {0, 0, 36, 20}},
        {"-5,0,100,20", {-5, 0, 100, 20}},
        {"0,-5,100,20", {0, -5, 100, 20}},
        {"0,0,200--5,20", {0, 0, 195, 20}},
        {"0,0,100/0,20", {0, 0, 100, 20}},
        {"10,,20", {10, 20, 0, 0}},
        {"0,0,other.width,other.height", {0, 0, 30, 40}},
        {"0,0,missing.width,5", {0, 0, 0, 5}},
        {"0,0,def.W,20", {0, 0, 77, 20}},
    };
    for (const Case& c : cases)
    {
        // The view other stands after v, so its width is not yet known when v is read; names can
        // be resolved only once the later view exists.
        std::string text = std::string("<definitions><define name=\"W\" value=\"77\"/></definitions>"
                                       "<template name=\"t\"><view name=\"v\" size=\"") +
                           c.size + "\"/><view name=\"other\" size=\"1,2,30,40\"/></template>";
        auto description = readText(text.c_str());
        UIElement* templ = description->getSection(UITemplatesElement::kType)->childAt(0);
        auto* view = static_cast<UIViewElement*>(templ->findChild("v", 45, true));
        ASSERT_TRUE(view) << c.size;
        EXPECT_EQ(view->origin.x, c.expected.left) << c.size;
        EXPECT_EQ(view->origin.y, c.expected.top) << c.size;
        // The expected Rect's right and bottom hold a width and a height here, not edges.
        EXPECT_EQ(view->width, c.expected.right) << c.size;
        EXPECT_EQ(view->height, c.expected.bottom) << c.size;
    }
}

// A template whose only expression is a rack's spacing still has it
// resolved once the text is read, as does one whose only expression is a
// size.
TEST(Geometry, ALoneExpressionIsResolved)
{
    auto spaced = readText("<template name=\"t\"><rowcol name=\"r\" spacing=\"1,2,other.width,5\"/>"
                           "<view name=\"other\" size=\"0,0,12,3\"/></template>");
    UIElement* templ = spaced->getSection(UITemplatesElement::kType)->childAt(0);
    auto* rack = static_cast<UISpacedViewElement*>(templ->findChild("r", 45, true));
    ASSERT_TRUE(rack);
    // Resolving clears the expression text. The four values fill two points: 1,2 goes to the
    // first, and other.width, which is 12, with 5 to the second.
    EXPECT_TRUE(rack->spacingExpression.isEmpty());
    EXPECT_EQ(rack->spacingFirst, Point(1, 2));
    EXPECT_EQ(rack->spacingSecond, Point(12, 5));

    auto sized = readText("<template name=\"t\"><view name=\"v\" size=\"0,0,other.width,1\"/>"
                          "<view name=\"other\" size=\"0,0,16,3\"/></template>");
    templ = sized->getSection(UITemplatesElement::kType)->childAt(0);
    EXPECT_EQ(static_cast<UIViewElement*>(templ->findChild("v", 45, true))->width, 16);
}

TEST(Geometry, CyclesStopAtTheDepthLimit)
{
    // The width of a needs that of b, which needs that of a again. Reading must still return, and
    // the unresolvable width ends as 0.
    auto description = readText("<template name=\"t\"><view name=\"a\" size=\"0,0,b.width,1\"/>"
                                "<view name=\"b\" size=\"0,0,a.width,1\"/></template>");
    UIElement* templ = description->getSection(UITemplatesElement::kType)->childAt(0);
    EXPECT_EQ(static_cast<UIViewElement*>(templ->findChild("a", 45, true))->width, 0);
}

TEST(UIDescriptionWriter, RoundTripReadsBackTheSameText)
{
    const char* text =
        "<header><info name=\"i\" value=\"a&quot;b\"/></header>"
        "<resources><bitmap name=\"b\" path=\"x/b.bmp\" alpha=\"#80\"/>"
        "<filmstrip name=\"f\" path=\"f.bmp\" framecount=\"3\" interval=\"0\"/></resources>"
        "<scripts><script name=\"s\">if (a &lt; b &amp;&amp; c)\n   line2</script></scripts>"
        "<template name=\"t\"><row spacing=\"3\"><view name=\"v\" size=\"1,2,3,4\" attach=\"all\"/>"
        "</row></template>";
    // The source text is not compared with the output, because the first pass normalises it: an
    // interval of 0 is written as 100 and the script's second line loses its indentation. What
    // must hold is that a second pass changes nothing more.
    auto first = readText(text);
    FMemoryStream firstOut;
    ASSERT_TRUE(first->write(firstOut));
    std::string written(reinterpret_cast<const char*>(firstOut.getData()),
                        static_cast<std::size_t>(firstOut.getSize()));
    auto second = readText(written.c_str());
    FMemoryStream secondOut;
    ASSERT_TRUE(second->write(secondOut));
    std::string rewritten(reinterpret_cast<const char*>(secondOut.getData()),
                          static_cast<std::size_t>(secondOut.getSize()));
    EXPECT_EQ(written, rewritten);
    // Markup characters of a script survive the round trip.
    UIElement* script = second->getSection(UIScriptsElement::kType)->childAt(0);
    ASSERT_TRUE(script);
    // A find result of 0 means the script starts with this text; anything after it is ignored.
    EXPECT_EQ(std::string(script->getText()).find("if (a < b && c)\nline2"), 0u);
    EXPECT_NE(written.find("alpha=\"#80\""), std::string::npos) << written;
    EXPECT_NE(written.find("interval=\"100\""), std::string::npos) << written;
    EXPECT_NE(written.find("size=\"1,2,3,4\""), std::string::npos) << written;
}
// A templates section without templates leaves nothing in the text (it has
// no tag of its own), so the text reads back to a description that writes
// the same text again.
TEST(UIDescriptionWriter, EmptyTemplatesSectionsLeaveNoTrace)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    // Each section written is followed by two line ends, and an empty templates section adds
    // neither tag nor line ends, whether it stands before or after resources.
    const Case cases[] = {
        {"<templates/>", ""},
        {"<templates></templates><resources/>", "<resources/>\r\n\r\n"},
        {"<resources/><templates/>", "<resources/>\r\n\r\n"},
    };
    auto textOf = [](UIDescription& description)
    {
        FMemoryStream out;
        // EXPECT is needed here, since a fatal ASSERT returns without a value and this lambda
        // returns a string.
        EXPECT_TRUE(description.write(out));
        return std::string(reinterpret_cast<const char*>(out.getData()),
                           static_cast<std::size_t>(out.getSize()));
    };
    for (const Case& c : cases)
    {
        bool parsed = false;
        auto first = readText(c.text, &parsed);
        ASSERT_TRUE(parsed) << c.text;
        const std::string written = textOf(*first);
        EXPECT_EQ(written, c.written) << c.text;
        auto second = readText(written.c_str());
        EXPECT_EQ(textOf(*second), written) << c.text;
    }
}

TEST(UIDescriptionWriter, ValuesTooLongToReadBackFailTheWrite)
{
    const std::string title(2000, 'a');
    auto fits = readText(("<template name=\"t\" title=\"" + title + "\"/>").c_str());
    FMemoryStream fitsOut;
    EXPECT_TRUE(fits->write(fitsOut));
    // Escaped, each byte above 0x7F takes six: read as it stands, the value
    // is written longer than the reader takes.
    const std::string wide(XmlReader::kMaxValueLength / 6 + 1, '\xE4');
    // The length is chosen to pass on reading and fail on writing. With a limit of 100, for
    // example, 100 / 6 + 1 gives 17 bytes, well within it, but escaped they take 17 * 6 = 102.
    auto tooLong = readText(("<template name=\"t\" help=\"" + wide + "\"/>").c_str());
    FMemoryStream out;
    EXPECT_FALSE(tooLong->write(out));
    // A failed write also leaves its reason in the description's error text.
    EXPECT_FALSE(tooLong->getErrorText().isEmpty());
}
} // namespace
