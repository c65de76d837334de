/*
 * Compares the pixels of a password edit with those of a plain edit that really holds three stars,
 * then reads the text back from both the control and its value. The values are held by SharedRef
 * and lent to the views as raw pointers, and an idle pass runs before pixels are read.
 */
#include "base/sharedref.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/upassworddisplay.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

namespace
{
// The columns of a row that hold dark ink.
std::int32_t inkColumns(const ViewTestHost& host, std::int32_t top, std::int32_t bottom, std::int32_t x0,
                        std::int32_t x1)
{
    // A column counts once however many dark pixels it has, because the break leaves the inner
    // loop at the first.
    std::int32_t count = 0;
    for (std::int32_t x = x0; x < x1; ++x)
        for (std::int32_t y = top; y < bottom; ++y)
            if (GetRValue(host.pixel(x, y)) < 100)
            {
                ++count;
                break;
            }
    return count;
}

TEST(PasswordDisplay, DrawsStarsWhileTheValueKeepsTheText)
{
    SharedRef<UStringValue> secret(new UStringValue(u"abc"));
    SharedRef<UStringValue> stars(new UStringValue(u"***"));
    ViewTestHost host(200, 80);
    auto* password = host.add(new UPasswordDisplay(Rect(10, 10, 110, 30), 0, secret.get(), nullptr, 0));
    host.add(new UTextEdit(Rect(10, 40, 110, 60), 0, stars.get(), nullptr, 0));
    host.runIdle();
    EXPECT_TRUE(password->getStyleFlags() & UPasswordDisplay::kPasswordStyle);

    // Three stars look like three stars typed into a plain edit.
    EXPECT_GT(inkColumns(host, 10, 30, 10, 110), 0);
    // The frames differ only by 30 in height position, so row 10 + dy must match row 40 + dy. Two
    // blank edits would match too, which the ink check rules out.
    for (std::int32_t dy = 0; dy < 20; ++dy)
        EXPECT_EQ(host.row(10 + dy, 10, 110, 0), host.row(40 + dy, 10, 110, 0)) << dy;

    String text;
    password->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"abc") << "outside drawing the text reads as it is";
    secret->toString(text);
    EXPECT_EQ(std::u16string(text.text16()), u"abc");
}
} // namespace
