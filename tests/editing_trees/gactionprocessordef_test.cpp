// The edit history list's definition: its columns and its processor.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/trees/gactionprocessordef.h"
#include "tests/editing_trees/treetesting.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"

#include <gtest/gtest.h>

namespace
{
TEST(GActionProcessorDefTest, TheHistoryHasFiveColumns)
{
    SharedRef<UColumnList> columns(GActionProcessorDef::createHistoryColumns());
    // Asserted rather than expected, because the loop below reads columns 0 to 4 and must not run
    // on a shorter list.
    ASSERT_EQ(columns->getCount(), 5);
    struct Expected
    {
        std::int32_t width;
        std::int32_t minimum;
    };
    // Width, then minimum width: the last column starts at 250 and may shrink to 100, while the
    // others may go down to 10.
    const Expected expected[] = {{20, 10}, {150, 10}, {80, 10}, {80, 10}, {250, 100}};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(columns->getColumnAt(i)->getWidth(), expected[i].width);
        EXPECT_EQ(columns->getColumnAt(i)->getMinWidth(), expected[i].minimum);
    }
    EXPECT_TRUE(columns->getColumnAt(0)->getName().equals16(u"#"));
}

TEST(GActionProcessorDefTest, TheDefinitionHoldsItsProcessorAndHearsIt)
{
    UpdateHandler::instance();
    SharedRef<TreeItem> processor(new TreeItem("history"));
    {
        SharedRef<GActionProcessorDef> def(new GActionProcessorDef(processor.get()));
        EXPECT_EQ(def->getMarkedRow(), -1);
        def->focusList(true); // no view: nothing
        // The count is read by adding a reference and looking at what release() leaves: one held
        // by the test and one by the definition make 2.
        processor->addRef();
        EXPECT_EQ(processor->release(), 2u);
    }
    // With the definition gone, its reference must be gone too, leaving the test's own.
    processor->addRef();
    EXPECT_EQ(processor->release(), 1u);
    SharedRef<GActionProcessorDef> none(new GActionProcessorDef(nullptr));
    EXPECT_EQ(none->getProcessor(), nullptr);
}
} // namespace
