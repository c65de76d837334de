/*
 * Registers objects in the global list of file filters and checks what its functions give back by
 * position, by file type and by name. TestFilter supplies the two things the lookups go by, a name
 * and a type made from a bare extension.
 */
#include "ui/shell/ufilefilter.h"

#include "base/ffiletype.h"
#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class TestFilter : public UFileFilter
{
public:
    DECLARE_CLASS_NAMES(TestFilter, UFileFilter)
    TestFilter(const char* name, const char16_t* extension) : name(name), type(nullptr, nullptr, extension) {}
    const FFileType& getFileType() const override { return type; }
    const char* getName() const override { return name.c_str(); }

private:
    std::string name;
    FFileType type;
};

} // namespace

// The list is the program's own and outlives each test: positions are
// counted from where this test starts.
TEST(FileFilters, LookupsAnswerOnlyFiltersInTheOrderTheyCameAndMatchNamesExactly)
{
    const std::int32_t first = countFileFilters();
    SharedRef<CmObject> notAFilter(new CmObject);
    SharedRef<TestFilter> wave(new TestFilter("filter test wave", u"wav"));
    SharedRef<TestFilter> otherWave(new TestFilter("filter test other wave", u"wav"));
    SharedRef<TestFilter> midi(new TestFilter("filter test midi", u"mid"));
    registerFileFilter(notAFilter.get());
    registerFileFilter(nullptr);
    registerFileFilter(wave.get());
    registerFileFilter(otherWave.get());
    registerFileFilter(midi.get());

    // Five calls add four entries, as the null leaves no trace: the plain object sits at first,
    // the three filters at first + 1 to first + 3, and first + 4 is already past the end.
    EXPECT_EQ(countFileFilters(), first + 4);
    EXPECT_EQ(getFileFilter(first), nullptr); // held, but not a filter
    EXPECT_EQ(getFileFilter(first + 1), wave.get());
    EXPECT_EQ(getFileFilter(first + 4), nullptr);
    EXPECT_EQ(getFileFilter(-1), nullptr);

    // Two filters share the extension "wav"; the one registered earlier wins.
    EXPECT_EQ(findFileFilterForType(FFileType(nullptr, nullptr, u"wav")), wave.get());
    EXPECT_EQ(findFileFilterForType(FFileType(nullptr, nullptr, u"mid")), midi.get());
    EXPECT_EQ(findFileFilterForType(FFileType(nullptr, nullptr, u"aif")), nullptr);

    // A name must match whole and in case: a capital F or a missing last word finds nothing, and
    // so does null.
    const struct
    {
        const char* name;
        UFileFilter* found;
    } cases[] = {
        {"filter test other wave", otherWave.get()},
        {"Filter test other wave", nullptr},
        {"filter test other", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.name ? each.name : "null");
        EXPECT_EQ(findFileFilter(each.name), each.found);
    }
}
