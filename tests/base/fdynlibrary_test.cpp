/*
 * Loads a Windows system library with and without the suffix being added, looks up functions by
 * name, and checks that a failed load leaves an object whose lookups return null.
 */
#include "base/fdynlibrary.h"

#include <gtest/gtest.h>

TEST(FDynLibrary, LoadsWithTheSuffixAndFindsFunctions)
{
    FDynLibrary library(u"avrt", true);
    ASSERT_TRUE(library.isLoaded());
    EXPECT_NE(library.getProcAddress("AvSetMmThreadCharacteristicsA"), nullptr);
    EXPECT_EQ(library.getProcAddress("NoSuchFunction"), nullptr);
    EXPECT_TRUE(library.load(u"anything else", false)); // already loaded

    EXPECT_STREQ(library.className(), "FDynLibrary");
    EXPECT_TRUE(library.isTypeOf("FObject", true));
    EXPECT_FALSE(library.isTypeOf("FObject", false));
}

TEST(FDynLibrary, MissingLibraryFindsNothing)
{
    FDynLibrary library;
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.load(u"/no/such/plugin", true));
    EXPECT_EQ(library.getProcAddress("GetPluginFactory"), nullptr);

    // The name already ends in its extension, so false must leave it as it is.
    FDynLibrary notSuffixed(u"avrt.dll", false);
    EXPECT_TRUE(notSuffixed.isLoaded());
}
