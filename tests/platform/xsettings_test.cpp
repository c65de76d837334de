// The desktop's settings blob: read in both byte orders, refused whole when
// any length in it runs past its end, and compared into changes of the kinds
// the program hears about.

#include "platform/win32/xsettings.h"
#include "tests/platform/xsettingsblob.h"

#include <gtest/gtest.h>

namespace
{

using win32::XSettingChange;
using win32::XSettingKind;
using win32::XSettings;
using win32::XSettingValue;

// The three helpers build the expected values by hand, without the parser, so a parsing mistake
// can't appear on both sides of a comparison.
XSettingValue textValue(const std::string& text)
{
    XSettingValue value;
    value.type = XSettingValue::Type::Text;
    value.text = text;
    return value;
}

XSettingValue integerValue(std::int32_t integer)
{
    // The type is left as constructed, and the parsing test compares it with what an integer
    // setting is read as; a different default in XSettingValue would show up there.
    XSettingValue value;
    value.integer = integer;
    return value;
}

XSettingValue colorValue(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha)
{
    XSettingValue value;
    value.type = XSettingValue::Type::Color;
    value.color = {red, green, blue, alpha};
    return value;
}

} // namespace

TEST(XSettingsBlob, EveryKindOfSettingIsReadInBothByteOrders)
{
    for (const bool msbFirst : {false, true})
    {
        SCOPED_TRACE(msbFirst);
        XSettingsBlob blob(msbFirst, 7);
        // The name lengths 13, 19, 10 and 12 need 3, 1, 2 and 0 bytes of padding, so each
        // remainder is met once. The three colour channels differ so that a swapped pair is
        // noticed.
        blob.text("Net/ThemeName", "Adwaita-dark")
            .integer("Net/CursorBlinkTime", -1200)
            .color("Gtk/Accent", 0x1111, 0x2222, 0x3333, 0xFFFF)
            .text("Gtk/FontName", "Sans 10"); // a name whose length is a multiple of four: no padding
        const std::optional<XSettings> read = win32::parseXSettings(blob.bytes);
        // Must be an ASSERT: going on with an empty optional would dereference it below.
        ASSERT_TRUE(read);
        const XSettings expected{{"Net/ThemeName", textValue("Adwaita-dark")},
                                 {"Net/CursorBlinkTime", integerValue(-1200)},
                                 {"Gtk/Accent", colorValue(0x1111, 0x2222, 0x3333, 0xFFFF)},
                                 {"Gtk/FontName", textValue("Sans 10")}};
        EXPECT_EQ(*read, expected);
    }
}

TEST(XSettingsBlob, AMalformedBlobGivesNothing)
{
    // Each case damages a fresh blob. The text setting comes first, which fixes the byte offsets
    // used below, and the integer comes last.
    const auto valid = [] { return XSettingsBlob().text("Net/ThemeName", "Adwaita").integer("Xft/DPI", 98304); };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    {
        XSettingsBlob blob = valid();
        // The header takes 12 bytes, so this cuts into the setting count at its end.
        blob.bytes.resize(10);
        cases.push_back({"header cut short", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        // Only 0 (low byte first) and 1 (high byte first) are defined.
        blob.bytes[0] = 2;
        cases.push_back({"unknown byte order", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        blob.setCount(3);
        cases.push_back({"more settings counted than given", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        // A reader that trusted this count to reserve memory would fail here before it reached the
        // end of the data.
        blob.setCount(0xFFFFFFFF);
        cases.push_back({"a huge count", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        // Byte 12 is the first after the header, the type of the first setting; 0, 1 and 2 are the
        // defined types.
        blob.bytes[12] = 3;
        cases.push_back({"unknown type", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        blob.bytes[14] = 0xFF; // the first name's length, low byte first
        blob.bytes[15] = 0xFF;
        cases.push_back({"a name past the end", blob.bytes});
    }
    {
        // The text's length follows the name "Net/ThemeName" (13 bytes, padded to 16) and the serial.
        XSettingsBlob blob = valid();
        // The offset is 16 for the header, type and name length, 16 for the padded name and 4 for
        // the serial. A length of 0xFFFFFFFF rounded up to a multiple of four wraps to 0 in 32
        // bits, so a check made only after such rounding would let it through.
        for (int i = 0; i < 4; ++i)
            blob.bytes[16 + 16 + 4 + i] = 0xFF;
        cases.push_back({"a text past the end", blob.bytes});
    }
    {
        XSettingsBlob blob = XSettingsBlob().color("Gtk/Accent", 1, 2, 3, 4);
        // Leaves three of the four 16-bit channels.
        blob.bytes.resize(blob.bytes.size() - 2);
        cases.push_back({"a colour cut short", blob.bytes});
    }
    {
        XSettingsBlob blob = valid();
        // The first setting is still whole here, yet the result must be empty, not a partial map.
        blob.bytes.pop_back();
        cases.push_back({"the last value cut short", blob.bytes});
    }
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(win32::parseXSettings(test.bytes));
    }
    // Shows that the cases above fail through their damage and not because the base blob is
    // unreadable.
    EXPECT_TRUE(win32::parseXSettings(valid().bytes));
}

TEST(XSettingsBlob, ChangesAreSortedIntoColoursFontsAndOthers)
{
    const XSettings before{{"Net/ThemeName", textValue("Adwaita")},
                           {"Gtk/FontName", textValue("Sans 10")},
                           {"Net/CursorBlinkTime", integerValue(1200)},
                           {"Net/DoubleClickTime", integerValue(400)},
                           {"Xft/Hinting", integerValue(1)}};
    XSettings after = before;
    // The changes cover altered, added and removed settings; a removed one is reported like the
    // others.
    after["Net/ThemeName"] = textValue("Adwaita-dark");
    after["Gtk/ColorScheme"] = textValue("selected_bg_color:#3584e4");
    after["Gtk/Accent"] = colorValue(1, 2, 3, 0xFFFF);
    after["Gtk/FontName"] = textValue("Sans 12");
    after["Xft/DPI"] = integerValue(98304);
    after["Net/CursorBlinkTime"] = integerValue(600);
    after.erase("Xft/Hinting");
    // Net/DoubleClickTime stays as it was.
    const std::vector<XSettingChange> expected{{"Gtk/Accent", XSettingKind::Colors},
                                               {"Gtk/ColorScheme", XSettingKind::Colors},
                                               {"Gtk/FontName", XSettingKind::Fonts},
                                               {"Net/CursorBlinkTime", XSettingKind::Other},
                                               {"Net/ThemeName", XSettingKind::Colors},
                                               {"Xft/DPI", XSettingKind::Fonts},
                                               {"Xft/Hinting", XSettingKind::Fonts}};
    EXPECT_EQ(win32::changedXSettings(before, after), expected);
    EXPECT_TRUE(win32::changedXSettings(after, after).empty());
}
