/*
 * Each description parsed from XML text is written to its binary form in memory and read back, and
 * the two are compared byte for byte. The other tests cut, patch or nest such bytes and expect the
 * reader to answer null. The helpers form the path from text to tree to bytes and back to a tree.
 * readBytes hands its caller a reference to release, so results go into a SharedRef or are
 * released by hand.
 */
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "ui/description/uibinaryform.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewelements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// The templates stand here as "t" before "a", so the round trip can show that the section is kept
// in name order and not in text order.
const char* const kDescription =
    "<header><info name=\"version\" value=\"2\"/><include file=\"sub/more.xml\" condition=\"X\"/></header>"
    "<resources><bitmap name=\"b\" path=\"b.bmp\" mask=\"#FF00FF\" alpha=\"#80\"/>"
    "<filmstrip name=\"f\" path=\"f.bmp\" framecount=\"4\"/>"
    "<shape name=\"s\"><area bitmap=\"b\" offset=\"1,2\" attach=\"all\"/></shape></resources>"
    "<scheme><color name=\"c\" value=\"#102030\"/><size name=\"gap\" value=\"4\"/></scheme>"
    "<template name=\"t\" style=\"dialogstyle\"><row><switch name=\"sw\" onSwitchon=\"script:x\"/>"
    "<text name=\"label\" size=\"1,2,3,4\" units=\"dB\"/></row>"
    "<scrollview name=\"sv\" child=\"c\"/></template>"
    "<template name=\"a\"><view name=\"v\"/></template>";

SharedRef<UIDescription> readText(const char* text)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    EXPECT_TRUE(reader.parse(nullptr));
    return SharedRef<UIDescription>(reader.takeDescription(true));
}

std::string binaryOf(UIDescription& description)
{
    FMemoryStream stream;
    EXPECT_TRUE(uibinaryform::writeDescription(stream, description));
    // The size is passed along because the form holds zero bytes; a string built from the pointer
    // alone would end at the first of them.
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

UIDescription* readBytes(const std::string& bytes, bool headerOnly = false)
{
    // The cast only meets the constructor's parameter type. The stream is local, so the caller's
    // string outlives it.
    FMemoryStream stream(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    return uibinaryform::readDescription(stream, headerOnly);
}

// Overwrites four bytes in the machine's own byte order. The caller must keep at + 4 within the
// string; memcpy allows an offset of any alignment.
void putInt32(std::string& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(UIBinaryForm, DescriptionReadsBackToTheSameBytes)
{
    auto description = readText(kDescription);
    const std::string bytes = binaryOf(*description);
    SharedRef<UIDescription> back(readBytes(bytes));
    ASSERT_TRUE(back.get());
    // Writing the tree again shows any stored field that reading loses or changes, without naming
    // it. A field the writer left out would go unnoticed, which is why single values are checked
    // below.
    EXPECT_EQ(binaryOf(*back), bytes);

    // The tree is whole: sections, order, nesting and fields.
    ASSERT_TRUE(back->findTemplate("t"));
    EXPECT_STREQ(back->findSection(UITemplatesElement::kType)->childAt(0)->getName8(), "a");
    // "label" is a child of the row, not of the template, so the search has to go below the direct
    // children.
    auto* text = static_cast<UITextElement*>(back->findTemplate("t")->findChild("label", 0, true));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getParent()->getType(), UIRowElement::kType);
    EXPECT_STREQ(text->units.text8(), "dB");
    // The third number of size="1,2,3,4".
    EXPECT_EQ(text->width, 3);
    DescriptionColor color;
    EXPECT_TRUE(back->findColor("c", color));
    EXPECT_EQ(color, DescriptionColor::fromPacked(0x102030));
    ASSERT_TRUE(back->findResource("s", UIShapeElement::kType));
    EXPECT_EQ(back->findResource("s", UIShapeElement::kType)->countChildren(), 1);
    std::vector<String> includes;
    // The include carries the condition "X", but with a null context it is counted all the same.
    EXPECT_EQ(back->collectIncludes(includes, nullptr), 1);

    // With the header only, nothing else is read.
    SharedRef<UIDescription> header(readBytes(bytes, true));
    ASSERT_TRUE(header.get());
    EXPECT_TRUE(header->findInfo("version"));
    EXPECT_FALSE(header->findTemplate("t"));
}

TEST(UIBinaryForm, NamesBeginningWithAByteOrderMarkKeepIt)
{
    UIViewElement view;
    // The three bytes are the UTF-8 byte order mark. The last escape ends at "n" because that is
    // no hex digit; a name starting with a to f would be drawn into it.
    view.setName("\xEF\xBB\xBFname");
    FMemoryStream stream;
    ASSERT_TRUE(uibinaryform::writeNode(stream, view));
    // Writing leaves the stream at its end, so reading needs it set back to the start.
    stream.rewind();
    std::unique_ptr<UIElement> back(uibinaryform::readNode(stream));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->getName8(), "\xEF\xBB\xBFname");
}

TEST(UIBinaryForm, EmptySectionsAreZeroTags)
{
    SharedRef<UIDescription> empty(new UIDescription);
    const std::string bytes = binaryOf(*empty);
    // Four tags of four bytes each: an empty section costs only its zero tag, and sixteen zero
    // bytes still read as a valid description.
    EXPECT_EQ(bytes, std::string(16, '\0'));
    SharedRef<UIDescription> back(readBytes(bytes));
    EXPECT_TRUE(back.get());
}

TEST(UIBinaryForm, EveryCutShortFormIsRefused)
{
    auto description = readText(kDescription);
    const std::string bytes = binaryOf(*description);
    // The loop stops one byte before the full length, since the whole form is valid. Length 0 is
    // included: no bytes at all are refused too.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        UIDescription* cut = readBytes(bytes.substr(0, length));
        EXPECT_EQ(cut, nullptr) << length;
        if (cut)
            cut->release();
    }
}

TEST(UIBinaryForm, DamagedNodesAreRefused)
{
    // One template node, "t", with one view child: the offsets of its items.
    SharedRef<UIDescription> description(new UIDescription);
    auto* templ = new UITemplateElement;
    templ->setName("t");
    templ->appendChild(new UIViewElement);
    description->getSection(UITemplatesElement::kType)->appendChild(templ);
    const std::string good = binaryOf(*description);
    // Three empty sections come first with a four-byte zero tag each, 3 * 4 = 12. The count is
    // then at 16, the node tag at 20, the type at 24 and the record at 28.
    const std::size_t templatesTag = 12;
    const std::size_t count = templatesTag + 4;
    const std::size_t nodeTag = count + 4;
    const std::size_t type = nodeTag + 4;
    // The template's child count follows its record.
    FMemoryStream record;
    // The record is written by itself only to measure it; its length places the child count within
    // the full form.
    ASSERT_TRUE(templ->writeBinary(record));
    const std::size_t childCount = type + 4 + static_cast<std::size_t>(record.getSize());

    struct Case
    {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    // Each case changes one integer of an otherwise good form, so a refusal can only come from
    // that value.
    const Case cases[] = {
        {"wrong section tag", templatesTag, 0x12345678},
        {"negative section count", count, -1},
        {"section count beyond the bytes", count, 0x7FFFFFFF},
        {"wrong node tag", nodeTag, 0},
        {"type id past the table", type, 93},
        {"negative type id", type, -1},
        {"kind without an element", type, 16},
        {"child count beyond the bytes", childCount, 1000000},
        {"negative child count", childCount, -5},
        {"one child more than stored", childCount, 2},
    };
    // The untouched bytes have to read first, or the refusals below would prove nothing.
    ASSERT_TRUE(SharedRef<UIDescription>(readBytes(good)).get());
    for (const Case& c : cases)
    {
        std::string bytes = good;
        ASSERT_LT(c.at + 4, bytes.size());
        putInt32(bytes, c.at, c.value);
        UIDescription* damaged = readBytes(bytes);
        EXPECT_EQ(damaged, nullptr) << c.what;
        if (damaged)
            damaged->release();
    }
}

TEST(UIBinaryForm, DeepTreesAreRefused)
{
    // Builds a chain of depth elements below the top one, writes it and reads it back. The writer
    // has no part in the limit: writing must succeed at both depths, and only reading refuses the
    // deeper tree.
    auto nested = [](std::int32_t depth)
    {
        std::unique_ptr<UIElement> top(new UIViewElement);
        // Only a cursor to the deepest element; top owns the whole chain through its children.
        UIElement* inner = top.get();
        for (std::int32_t i = 0; i < depth; ++i)
        {
            auto* child = new UIViewElement;
            inner->appendChild(child);
            inner = child;
        }
        FMemoryStream stream;
        EXPECT_TRUE(uibinaryform::writeNode(stream, *top));
        stream.rewind();
        return std::unique_ptr<UIElement>(uibinaryform::readNode(stream));
    };
    EXPECT_TRUE(nested(uibinaryform::kMaxNodeDepth));
    EXPECT_FALSE(nested(uibinaryform::kMaxNodeDepth + 1));
}
} // namespace
