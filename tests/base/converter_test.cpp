/*
 * Checks how a Converter picks among its converters, both when it is asked whether it can convert
 * and when it does convert. Each case fills a new registry with FixedConverters tagged by
 * position, so the text of the made CmString tells which of them ran.
 */
#include "base/converter.h"

#include "base/cmstring.h"
#include "base/objectconverter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Answers canConvert with a fixed code and makes a text of its tag.
class FixedConverter : public ObjectConverter
{
public:
    FixedConverter(std::int32_t answer, const char* tag) : answer(answer), tag(tag) {}
    std::int32_t canConvert(FUnknown*, const char*) override { return answer; }
    FUnknown* convert(FUnknown*, const char*) override { return static_cast<FObject*>(new CmString(tag)); }

private:
    std::int32_t answer;
    const char* tag;
};

// Uses up the caller's reference. The text is copied out first, because the release may free the
// object it belongs to.
std::string textOf(FUnknown* made)
{
    auto* text = made ? dynamic_cast<CmString*>(unknownToCmObject(made)) : nullptr;
    std::string result = text ? text->text8() : "(none)";
    if (made)
        made->release();
    return result;
}

} // namespace

TEST(ConverterTest, TheFirstTakerConvertsAndARefusalEndsOnlyTheTest)
{
    CmObject object;
    struct Case
    {
        std::vector<std::int32_t> answers;
        bool canConvert;
        std::string converted;
    };
    const Case cases[] = {
        {{}, false, "(none)"},
        {{IConverter::kCannotConvert}, false, "(none)"},
        {{IConverter::kCannotConvert, IConverter::kCanConvert, IConverter::kCanConvert}, true, "1"},
        // A refusal hides the later converters from the test, not from the
        // conversion.
        {{IConverter::kRefused, IConverter::kCanConvert}, false, "1"},
        {{IConverter::kCanConvert, IConverter::kRefused}, true, "0"},
        // Any other code is no answer.
        {{42, IConverter::kCanConvert}, true, "1"},
    };
    // With the answers cannot, can, can, the second converter is the first taker and the result
    // reads "1".
    const char* tags[] = {"0", "1", "2"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        Converter registry;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            registry.addConverter(new FixedConverter(c.answers[i], tags[i]));
        // A null converter must change nothing: the case without converters still ends in
        // "(none)".
        registry.addConverter(nullptr);
        EXPECT_EQ(registry.canConvert(&object, "CmString"), c.canConvert);
        EXPECT_EQ(textOf(registry.convert(&object, "CmString")), c.converted);
        // A copy holds the same converters.
        auto* copy = static_cast<Converter*>(registry.clone());
        // The copy has to convert on its own, with the same first taker as the registry it came
        // from.
        EXPECT_EQ(textOf(copy->convert(&object, "CmString")), c.converted);
        copy->release();
    }
}
