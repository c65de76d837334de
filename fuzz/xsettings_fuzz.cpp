// The desktop's settings blob, as any program on the display may write it
// into the settings manager's property. Besides running cleanly: a blob that
// reads is written again and reads to the same settings, and comparing
// settings with themselves finds no change while comparing them with none
// finds each of them.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32/xsettings.h"
#include "tests/platform/xsettingsblob.h"

void fuzzXSettings(const std::uint8_t* data, std::size_t size)
{
    const std::optional<win32::XSettings> read = win32::parseXSettings(std::span<const std::uint8_t>(data, size));
    if (!read)
        return;
    XSettingsBlob again(size > 0 && data[0] == 1);
    for (const auto& [name, value] : *read)
    {
        FUZZ_CHECK(name.size() <= 0xFFFF && name.size() <= size);
        switch (value.type)
        {
        case win32::XSettingValue::Type::Integer:
            again.integer(name, value.integer);
            break;
        case win32::XSettingValue::Type::Text:
            FUZZ_CHECK(value.text.size() <= size);
            again.text(name, value.text);
            break;
        case win32::XSettingValue::Type::Color:
            again.color(name, value.color[0], value.color[1], value.color[2], value.color[3]);
            break;
        }
    }
    const std::optional<win32::XSettings> reread = win32::parseXSettings(again.bytes);
    FUZZ_CHECK(reread && *reread == *read);
    FUZZ_CHECK(win32::changedXSettings(*read, *read).empty());
    FUZZ_CHECK(win32::changedXSettings({}, *read).size() == read->size());
}
