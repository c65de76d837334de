// Date and time texts as a user types them: VarDateFromStr and the text
// input of CmDate and CmTime, on crafted 16-bit text. A date the parser
// produces must be one the calendar functions take, and a date read from a
// text must read back from the text the program writes for it.

#include "base/cmdate.h"
#include "base/cmstring.h"
#include "base/cmtime.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <string>

namespace
{
constexpr std::size_t kMaxLength = 64;

const ULONG parseFlags[] = {0, VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY};
} // namespace

void fuzzDateText(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const std::u16string text = input.takeText16(options & 1, kMaxLength);
    const ULONG flags = parseFlags[(options >> 1) % std::size(parseFlags)];

    DATE value = 0;
    if (VarDateFromStr(text.c_str(), 0x409, flags, &value) == S_OK)
    {
        SYSTEMTIME fields{};
        FUZZ_CHECK(VariantTimeToSystemTime(value, &fields));
    }

    CmDate date;
    if (date.fromString(text.c_str()))
    {
        const std::int32_t style = (options >> 3) % 3;
        String written;
        if (date.toString(written, style))
        {
            CmDate again;
            FUZZ_CHECK(again.fromString(written.text16()));
            FUZZ_CHECK(again.getJulianDay() == date.getJulianDay());
        }
    }

    CmTime time;
    if (time.fromString(text.c_str()))
    {
        String written;
        (void)time.toString(written, options & 4);
    }
}
