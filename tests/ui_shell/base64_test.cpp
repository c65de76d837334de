/*
 * Checks that encodeBase64 and decodeBase64 replace the text in place and answer whether they
 * could, leaving a refused text as it was.
 */
#include "base/fstring.h"
#include "ui/shell/base64.h"

#include <gtest/gtest.h>

#include <string>

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    // Lengths of one to six bytes cover two, one and no padding characters.
    const std::pair<const char*, const char*> vectors[] = {
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"ann:s3cr+t/?", "YW5uOnMzY3IrdC8/"},
    };
    for (const auto& [plain, encoded] : vectors)
    {
        SCOPED_TRACE(plain);
        String text(plain);
        // Must stop on failure, because decoding works on the result left in the same String.
        ASSERT_TRUE(encodeBase64(text));
        EXPECT_STREQ(text.text8(), encoded);
        ASSERT_TRUE(decodeBase64(text));
        EXPECT_STREQ(text.text8(), plain);
    }
}

// A single letter carries 6 bits, too few for a byte, so decoding succeeds with an empty text.
TEST(Base64, ThreePaddingCharactersAfterOneLeaveNoByte)
{
    String text("Z===");
    ASSERT_TRUE(decodeBase64(text));
    EXPECT_STREQ(text.text8(), "");
}

TEST(Base64, RefusedTextsStayAsTheyWere)
{
    struct Case
    {
        const char* text;
        bool encode;
    };
    // Bytes above 0x7F are refused in both directions, and so is empty text.
    const Case cases[] = {
        {"", true},          {"caf\xE9", true}, // a byte above 0x7F
        {"", false},         {"Zm9vY", false},  // 5 characters
        {"Zm9", false},                         // not a multiple of 4
        {"Zg=a", false},                        // padding followed by a letter
        {"====", false},                        // nothing but padding
        {"Zm9v!A==", false},                    // outside the alphabet
        {"Zm9v[A==", false},                    // inside "+" to "z" but not in the alphabet
        {"gA==", false},                        // decodes to 0x80
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        String text(c.text);
        EXPECT_FALSE(c.encode ? encodeBase64(text) : decodeBase64(text));
        // text8() may be null for an empty text, which EXPECT_STREQ would not treat as equal to
        // "".
        EXPECT_STREQ(text.text8() ? text.text8() : "", c.text);
    }
}
