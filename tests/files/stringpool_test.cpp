// The string pool keeps every text at the address it handed out.

#include "files/stringpool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(StringPool, TextsNeverMoveWhileThePoolGrows)
{
    StringPool pool;
    const char16_t* first = pool.copy(u"first");
    const char* narrow = pool.copy("narrow");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.blockCount(), 1);

    // Enough texts for several blocks, and one larger than a block.
    std::vector<std::pair<const char16_t*, std::u16string>> copies;
    for (int i = 0; i < 2000; ++i)
    {
        const std::u16string text(20 + i % 7, static_cast<char16_t>(u'a' + i % 26));
        copies.emplace_back(pool.copy(text.c_str()), text);
    }
    const std::u16string large(StringPool::kBlockSize, u'L');
    const char16_t* largeCopy = pool.copy(large.c_str());
    EXPECT_GT(pool.blockCount(), 3);

    EXPECT_EQ(std::u16string(first), u"first");
    EXPECT_STREQ(narrow, "narrow");
    ASSERT_NE(largeCopy, nullptr);
    EXPECT_EQ(std::u16string(largeCopy), large);
    for (const auto& [copy, text] : copies)
        ASSERT_EQ(std::u16string(copy), text);
    // Copies are aligned for 16-bit characters after 8-bit texts of odd size.
    ASSERT_NE(pool.copy("ab"), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.copy(u"x")) % alignof(char16_t), 0u);
    EXPECT_EQ(pool.copy(static_cast<const char*>(nullptr)), nullptr);
}

} // namespace
