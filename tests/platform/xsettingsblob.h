#pragma once

// Builds blobs of the desktop's settings as a settings manager writes them
// into its _XSETTINGS_SETTINGS property, in either byte order.

#include <cstdint>
#include <string>
#include <vector>

class XSettingsBlob
{
public:
    explicit XSettingsBlob(bool mostSignificantFirst = false, std::uint32_t serial = 1)
        : msbFirst(mostSignificantFirst)
    {
        bytes = {static_cast<std::uint8_t>(msbFirst ? 1 : 0), 0, 0, 0};
        card32(serial);
        card32(0); // the count, set as settings are added
    }

    XSettingsBlob& integer(const std::string& name, std::int32_t value)
    {
        head(0, name);
        card32(static_cast<std::uint32_t>(value));
        return counted();
    }
    XSettingsBlob& text(const std::string& name, const std::string& value)
    {
        head(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        pad(value.size());
        return counted();
    }
    // Written red, blue, green, alpha, as the format has it.
    XSettingsBlob& color(const std::string& name, std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                         std::uint16_t alpha)
    {
        head(2, name);
        for (std::uint16_t channel : {red, blue, green, alpha})
            card16(channel);
        return counted();
    }

    std::vector<std::uint8_t> bytes;

    void card16(std::uint16_t value)
    {
        const std::uint8_t hi = static_cast<std::uint8_t>(value >> 8), lo = static_cast<std::uint8_t>(value);
        bytes.insert(bytes.end(), msbFirst ? std::initializer_list<std::uint8_t>{hi, lo}
                                           : std::initializer_list<std::uint8_t>{lo, hi});
    }
    void card32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (msbFirst ? 8 * (3 - i) : 8 * i)));
    }
    // Overwrites the count of settings (at offset 8).
    void setCount(std::uint32_t count)
    {
        for (int i = 0; i < 4; ++i)
            bytes[8 + i] = static_cast<std::uint8_t>(count >> (msbFirst ? 8 * (3 - i) : 8 * i));
    }

private:
    void head(std::uint8_t type, const std::string& name)
    {
        bytes.push_back(type);
        bytes.push_back(0);
        card16(static_cast<std::uint16_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        pad(name.size());
        card32(0); // the serial of its last change
    }
    void pad(std::size_t length) { bytes.insert(bytes.end(), (4 - length % 4) % 4, 0); }
    XSettingsBlob& counted()
    {
        setCount(++count);
        return *this;
    }

    bool msbFirst;
    std::uint32_t count = 0;
};
