// Colour themes: items and their channels, the manager's current theme and
// listeners, themed bitmaps, theme files, and a themed window.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/description/ucolortheme.h"
#include "ui/description/ucolorthemebitmap.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A 32-bit bitmap of one colour (blue, green, red, alpha).
UDIBitmap* filledBitmap(std::int32_t width, std::int32_t height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                        std::uint8_t a)
{
    // The caller owns the new bitmap; the tests hand it to a SharedRef at once.
    auto* bitmap = new UDIBitmap(Point(width, height), 32, nullptr);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
        {
            std::uint8_t* pixel = bitmap->getRow(y) + x * 4;
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
            pixel[3] = a;
        }
    return bitmap;
}

// Packs the stored blue, green, red, alpha bytes as 0xAARRGGBB, so 0x80FF7F00 reads as alpha 0x80,
// red 0xFF, green 0x7F, blue 0. The cast is unchecked and holds only while the delegate is a
// UDIBitmap.
std::uint32_t pixelOf(UColorThemeBitmap& themed, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* p = static_cast<UDIBitmap*>(themed.getDelegate())->getRow(y) + x * 4;
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Each test starts from a manager with a fresh current theme of its own.
class ColorThemes : public ::testing::Test
{
protected:
    // The manager is one object shared by all tests, so themes left by an earlier test would still
    // be there. The default theme is removed before it is selected, so that setTheme has to make a
    // new one without items.
    void SetUp() override
    {
        manager.removeTheme(UColorThemeManager::kDefaultTheme);
        manager.removeTheme("Dark");
        manager.removeTheme("Light");
        manager.setTheme(nullptr);
    }
    UColorThemeManager& manager = UColorThemeManager::instance();
};
} // namespace

TEST(ColorThemeItem, ChannelsBecomeBytesByTruncation)
{
    struct Case
    {
        float value;
        std::uint8_t expected;
    };
    // The value is clamped to 0..1, multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so
    // 127, 0.999 gives 254.7 and so 254.
    for (const Case& c : {Case{-0.5f, 0}, Case{0.0f, 0}, Case{0.5f, 127}, Case{0.999f, 254}, Case{1.0f, 255},
                          Case{1.5f, 255}})
        EXPECT_EQ(floatToColorByte(c.value), c.expected) << c.value;

    UColorThemeItem item("accent");
    // Blue 0x00FF has a high byte of 0 and is lost, while green 0x8000 must come back exactly in
    // spite of the conversion to a float and back.
    item.setColor(RgbColor(0xFF00, 0x8000, 0x00FF));
    EXPECT_EQ(item.getColor(), RgbColor(0xFF00, 0x8000, 0x0000)) << "only the high bytes count";
}

TEST_F(ColorThemes, AnEmptyOrMissingNameSelectsTheDefaultTheme)
{
    manager.setTheme("Dark");
    EXPECT_STREQ(String(manager.getCurrentTheme()->getName()).text8(), "Dark");
    manager.setTheme("");
    EXPECT_STREQ(String(manager.getCurrentTheme()->getName()).text8(), "UColorTheme");
    // Going back to "Dark" first makes the null name a real switch too, rather than a repeat of
    // the empty one.
    manager.setTheme("Dark");
    manager.setTheme(nullptr);
    EXPECT_STREQ(String(manager.getCurrentTheme()->getName()).text8(), "UColorTheme");
}

TEST_F(ColorThemes, AThemeLeftKeepsItsStateInTheDefaults)
{
    manager.setTheme("Dark");
    // With true, findItem adds a missing item; with false it only looks and may return null, as
    // the check after the switch back allows for.
    manager.getCurrentTheme()->findItem("accent", true)->red = 0.25f;
    // Leaving "Dark" is what saves its state, so this switch has to come before the removal.
    manager.setTheme("Light");
    // The theme object goes; its state comes back from the defaults.
    manager.removeTheme("Dark");
    manager.setTheme("Dark");
    UColorThemeItem* accent = manager.getCurrentTheme()->findItem("accent", false);
    ASSERT_NE(accent, nullptr);
    EXPECT_FLOAT_EQ(accent->red, 0.25f);

    // Attributes without "Items" change nothing.
    FAttributes empty;
    manager.getCurrentTheme()->restoreAttributes(&empty);
    EXPECT_EQ(manager.getCurrentTheme()->countItems(), 1);
}

TEST_F(ColorThemes, AThemedBitmapTintsByGreyLevelAndKeepsAlpha)
{
    SharedRef<UDIBitmap> source(filledBitmap(2, 1, 255, 255, 255, 128));
    // The second pixel of the row, four bytes on, becomes opaque black beside the half-transparent
    // white one.
    std::uint8_t* black = source->getRow(0) + 4;
    black[0] = black[1] = black[2] = 0;
    black[3] = 255;
    UColorTheme* theme = manager.getCurrentTheme();
    SharedRef<UColorThemeBitmap> themed(new UColorThemeBitmap(source, "knob"));
    // Its group was added to the theme, black.
    UColorThemeItem* knob = theme->findItem("knob", false);
    ASSERT_NE(knob, nullptr);
    // The new item has all channels at 0, so even the white pixel comes out black, with its alpha
    // of 128 (0x80) kept.
    EXPECT_EQ(pixelOf(*themed, 0, 0), 0x80000000u);

    knob->red = 1.0f;
    knob->green = 0.5f;
    knob->blue = 0.0f;
    // A null theme stands for the current one. The white pixel takes red 1.0 as 0xFF, green 0.5 as
    // 0x7F and blue 0 as 0, under its old alpha 0x80.
    manager.applyTheme(nullptr, knob);
    EXPECT_EQ(pixelOf(*themed, 0, 0), 0x80FF7F00u) << "white takes the item's colour";
    EXPECT_EQ(pixelOf(*themed, 1, 0), 0xFF000000u) << "black stays black";
}

TEST_F(ColorThemes, ApplyingAnItemRetintsOnlyItsGroup)
{
    SharedRef<UDIBitmap> source(filledBitmap(1, 1, 255, 255, 255, 255));
    // Both bitmaps are made from the same source, yet each must keep tinted pixels of its own, or
    // tinting one group would show in the other.
    SharedRef<UColorThemeBitmap> knob(new UColorThemeBitmap(source, "knob"));
    SharedRef<UColorThemeBitmap> frame(new UColorThemeBitmap(source, "frame"));
    UColorTheme* theme = manager.getCurrentTheme();
    theme->findItem("knob", false)->green = 1.0f;
    theme->findItem("frame", false)->blue = 1.0f;

    // Setting an item's channels alone changes no pixels; a bitmap follows when its group is
    // applied. A null item applies every group, which is why the frame turns blue only after the
    // second call.
    manager.applyTheme(theme, theme->findItem("knob", false));
    EXPECT_EQ(pixelOf(*knob, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelOf(*frame, 0, 0), 0xFF000000u) << "the frame's group was not applied";
    manager.applyTheme(theme, nullptr);
    EXPECT_EQ(pixelOf(*frame, 0, 0), 0xFF0000FFu);
}

TEST_F(ColorThemes, SchemeItemsSetTheDefaultScheme)
{
    // The application's schemes may already exist when this test runs, so it creates them only if
    // they are absent and later releases only what it created.
    const bool made = !UScheme::getDefault();
    if (made)
        UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    const UColor before = scheme->getColor(0);
    // The "scheme." prefix ties an item to a scheme colour instead of a bitmap group; "buttonface"
    // is colour 0.
    UColorThemeItem* face = manager.getCurrentTheme()->findItem("scheme.buttonface", true);
    face->setColor(RgbColor(0x1200, 0x3400, 0x5600));
    manager.applyTheme(nullptr, nullptr);
    EXPECT_EQ(RgbColor(scheme->getColor(0)), RgbColor(0x1200, 0x3400, 0x5600));
    // The default scheme outlives this test when another owner made it, so the old colour is put
    // back the same way it was changed.
    face->setColor(before);
    manager.applyTheme(nullptr, nullptr);
    if (made)
        UScheme::releaseApplicationSchemes();
}

TEST_F(ColorThemes, TheMenuOpensTheEditorAndAnswersEveryChoice)
{
    // The hook is a lambda without captures, so the counter has to be static. It is set to 0
    // separately because a static keeps its value if the test runs again in the same process.
    static int opened = 0;
    opened = 0;
    UColorThemeManager::setPanelHooks([] { ++opened; }, nullptr);
    FMessage edit("MenuSelect");
    edit.setInt("Tag", UColorThemeManager::kEditThemeTag);
    EXPECT_EQ(manager.receiveMessage(&edit), 1);
    FMessage preset("MenuSelect");
    preset.setInt("Tag", 3);
    // A preset's tag is answered with 1 like the editor's but must not open the panel, so the
    // count stays at 1. A message of another name is left to others with 0.
    EXPECT_EQ(manager.receiveMessage(&preset), 1);
    FMessage other("Other");
    EXPECT_EQ(manager.receiveMessage(&other), 0);
    EXPECT_EQ(opened, 1);
    UColorThemeManager::setPanelHooks(nullptr, nullptr);
}

TEST_F(ColorThemes, ThemeFilesAreReadWholeOrRefused)
{
    TempFolder folder;
    UColorTheme written("Dark");
    written.findItem("accent", true)->green = 0.75f;
    written.findItem("scheme.buttonface", true)->red = 1.0f;
    ASSERT_TRUE(written.writeFile(folder.windows("dark.xml").c_str()));
    const std::string whole = folder.read("dark.xml");
    // The file has to be long enough that half of it is still a real, broken document and not an
    // empty one, which has a reason of its own.
    ASSERT_GT(whole.size(), 40u);

    struct Case
    {
        const char* name;
        std::string content;
        const char* reason; // empty: the file is taken
    };
    std::string unknown = whole;
    // Each replacement is as long as the text it replaces, 17 and 7 characters, so the XML stays
    // well formed and only its meaning is wrong. If the text were not found, replace would throw.
    // Only the first "green" is renamed: one bad item is enough to refuse the file.
    unknown.replace(unknown.find("scheme.buttonface"), 17, "scheme.nosuchcolr");
    std::string noChannel = whole;
    noChannel.replace(noChannel.find("\"green\""), 7, "\"grain\"");
    // The 0 bytes are appended as counted strings, since a literal would end at the first of them.
    const Case cases[] = {
        {"whole", whole, ""},
        // What follows the document is no part of it: a file system's
        // zeros after a crash, an end-of-file mark, other text.
        {"whole and a 0 byte", whole + std::string(1, '\0'), ""},
        {"whole and 16 0 bytes", whole + std::string(16, '\0'), ""},
        {"whole and an end-of-file mark", whole + "\x1A", ""},
        {"whole and text", whole + "more text", ""},
        {"cut", whole.substr(0, whole.size() / 2), "damaged or cut short"},
        {"unknown scheme colour", unknown, "\"scheme.nosuchcolr\" names no scheme colour"},
        {"missing channel", noChannel, "has no green channel"},
        {"empty", "", "missing or empty"},
    };
    for (const Case& c : cases)
    {
        folder.write(std::string(c.name) + ".xml", c.content);
        // The theme starts with a green of 0.125, unlike the file's 0.75, so the value shows which
        // state it holds. After a refusal the count must still be 1: a partly read file could have
        // added "scheme.buttonface" as a second item.
        UColorTheme current("Current");
        current.findItem("accent", true)->green = 0.125f;
        String error;
        const bool read = current.readFile(folder.windows(std::string(c.name) + ".xml").c_str(), error);
        EXPECT_EQ(read, *c.reason == 0) << c.name;
        if (*c.reason)
        {
            EXPECT_NE(std::string(error.text8()).find(c.reason), std::string::npos) << c.name << ": " << error.text8();
            EXPECT_FLOAT_EQ(current.findItem("accent", false)->green, 0.125f) << "the theme stays, " << c.name;
            EXPECT_EQ(current.countItems(), 1) << c.name;
        }
        else if (read)
        {
            EXPECT_FLOAT_EQ(current.findItem("accent", false)->green, 0.75f);
            EXPECT_FLOAT_EQ(current.findItem("scheme.buttonface", false)->red, 1.0f);
        }
    }
}

namespace
{
// A window part painted in the scheme's button face with a themed bitmap.
class ThemedPanel : public UView
{
public:
    // The panel takes no reference to the bitmap, so the caller must keep it alive for as long as
    // the panel may be drawn.
    ThemedPanel(const Rect& frame, UBitmap* bitmap) : UView(frame), bitmap(bitmap) {}
    // The face colour is fetched from the scheme at each drawing, so a switched theme shows at the
    // next repaint without telling the panel. The bitmap starts at (20, 20), which leaves a border
    // of plain face around it.
    bool drawContent(Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush(getScheme()->getColor(0)));
        port.fillRect(Rect(0, 0, getWidth(), getHeight()));
        port.drawBitmapAt(bitmap, Point(20, 20), kBitmapNormal);
        return UView::drawContent(update);
    }

private:
    UBitmap* bitmap;
};
} // namespace

TEST_F(ColorThemes, AWindowFollowsTheSwitchOfItsTheme)
{
    ViewTestHost host(160, 100);
    UScheme* scheme = UScheme::getDefault();
    const UColor savedFace = scheme->getColor(0);
    // A light grey ramp, so the tint shows as shades of the group's colour.
    SharedRef<UDIBitmap> ramp(filledBitmap(120, 60, 0, 0, 0, 255));
    for (std::int32_t y = 0; y < 60; ++y)
        for (std::int32_t x = 0; x < 120; ++x)
        {
            std::uint8_t* p = ramp->getRow(y) + x * 4;
            // The grey runs from 15 at the left to 119 * 2 + 15 = 253 at the right, so it never
            // overflows the byte.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 2 + 15);
        }
    for (const char* name : {"PictureLight", "PictureDark"})
    {
        UColorTheme* theme = manager.findTheme(name, true);
        const bool dark = std::string(name) == "PictureDark";
        UColorThemeItem* face = theme->findItem("scheme.buttonface", true);
        face->setColor(dark ? RgbColor(0x3000, 0x3000, 0x3800) : RgbColor(0xE800, 0xE800, 0xE000));
        UColorThemeItem* accent = theme->findItem("accent", true);
        accent->red = dark ? 1.0f : 0.1f;
        accent->green = dark ? 0.6f : 0.4f;
        accent->blue = dark ? 0.1f : 1.0f;
    }
    // The theme is selected before the themed bitmap is made, because the bitmap takes its group
    // from the current theme.
    manager.setTheme("PictureLight");
    manager.applyTheme(nullptr, nullptr);
    SharedRef<UColorThemeBitmap> themed(new UColorThemeBitmap(ramp, "accent"));
    host.add(new ThemedPanel(Rect(0, 0, 160, 100), themed));
    // Pixels can be read only after a repaint, so the window is marked as changed and its pending
    // work is run first.
    host.window().invalidate();
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"theme_before_switch.png"));
    const COLORREF lightFace = host.pixel(5, 5);
    // The point lies in column 135 - 20 = 115 of the ramp, where the grey is 245: nearly white, so
    // the tint is close to the accent's full colour.
    const COLORREF lightAccent = host.pixel(135, 40);

    manager.setTheme("PictureDark");
    manager.applyTheme(nullptr, nullptr);
    host.window().invalidate();
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"theme_after_switch.png"));
    EXPECT_EQ(lightFace, RGB(0xE8, 0xE8, 0xE0));
    EXPECT_EQ(host.pixel(5, 5), RGB(0x30, 0x30, 0x38));
    EXPECT_NE(host.pixel(135, 40), lightAccent);
    EXPECT_GT(GetRValue(host.pixel(135, 40)), GetBValue(host.pixel(135, 40))) << "the dark accent is orange";

    // The saved face colour goes into the light theme, and applying that theme writes it to the
    // default scheme, so later tests find the colour that was there before.
    UColorTheme* plain = manager.findTheme("PictureLight", false);
    plain->findItem("scheme.buttonface", false)->setColor(savedFace);
    manager.setTheme("PictureLight");
    manager.applyTheme(nullptr, nullptr);
}
