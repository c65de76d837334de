#pragma once

// The desktop's settings as an X display publishes them: the program that
// owns the selection _XSETTINGS_S<screen> (the desktop's settings manager)
// keeps them in the property _XSETTINGS_SETTINGS of its window, a blob of
// named integers, texts and colours, and changes the property when the user
// changes one. The X presenter follows that property (x11presenter.h); this
// file reads a blob and says what a change means to the program.
//
// parseXSettings takes a blob of the property as it stands: every length
// read from it is checked against what is left of it, and a blob that is
// malformed anywhere (an unknown byte order or type, a name or text running
// past the end, fewer settings than it counts) gives nothing, so the
// settings held before stay. A name given twice keeps its first value.
//
// A change reaches the program as the system's messages would on Windows,
// sent to every top-level window (announceXSettingChanges):
// - the theme or colour scheme (Net/ThemeName, Gtk/ColorScheme, and any
//   setting of colour type): WM_SYSCOLORCHANGE, once for all of them, then
//   WM_SETTINGCHANGE for each;
// - the fonts (Gtk/FontName, Xft/*): WM_FONTCHANGE, once for all of them;
// - any other setting: WM_SETTINGCHANGE.
// WM_SETTINGCHANGE carries 0 in wParam and the setting's name (UTF-16, valid
// while the message is handled) in lParam, as Windows names the area that
// changed.
//
// Threads: parsing and comparing are pure; announcing sends, so it runs on a
// thread that may wait for the windows' threads.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win32
{

struct XSettingValue
{
    enum class Type : std::uint8_t
    {
        Integer = 0,
        Text = 1,
        Color = 2
    };
    Type type = Type::Integer;
    std::int32_t integer = 0;
    std::string text;
    std::array<std::uint16_t, 4> color{}; // red, green, blue, alpha

    bool operator==(const XSettingValue&) const = default;
};

using XSettings = std::map<std::string, XSettingValue>;

// The settings of one blob; nothing when the blob is malformed.
[[nodiscard]] std::optional<XSettings> parseXSettings(std::span<const std::uint8_t> blob);

enum class XSettingKind
{
    Colors,
    Fonts,
    Other
};

struct XSettingChange
{
    std::string name;
    XSettingKind kind = XSettingKind::Other;

    bool operator==(const XSettingChange&) const = default;
};

// The settings added, changed or removed from `before` to `after`, by name.
[[nodiscard]] std::vector<XSettingChange> changedXSettings(const XSettings& before, const XSettings& after);

// Tells every top-level window of the changes (see above); nothing for none.
void announceXSettingChanges(const std::vector<XSettingChange>& changes);

} // namespace win32
