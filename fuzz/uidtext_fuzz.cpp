// The text forms of class and interface IDs read from crafted text: FUID's
// hex and braced forms and CmUID's hex and compact forms. An ID read from a
// text must read back from the text written for it.

#include "base/cmuid.h"
#include "base/fuid.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <string>

void fuzzUidText(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::vector<std::uint8_t> bytes = input.takeRest();
    const std::string text(bytes.begin(), bytes.end());

    FUID uid;
    if (uid.fromString(text.c_str()))
    {
        char written[FUID::kStringSize];
        uid.toString(written);
        FUID again;
        FUZZ_CHECK(again.fromString(written) && again == uid);
    }
    if (uid.fromRegistryString(text.c_str()))
    {
        char written[FUID::kRegistryStringSize];
        uid.toRegistryString(written);
        FUID again;
        FUZZ_CHECK(again.fromRegistryString(written) && again == uid);
    }

    CmUID hex;
    FUZZ_CHECK(hex.fromHexString(text.c_str()));
    char hexWritten[CmUID::kHexStringSize];
    hex.toHexString(hexWritten);
    CmUID hexAgain;
    FUZZ_CHECK(hexAgain.fromHexString(hexWritten) && hexAgain.uid == hex.uid);

    CmUID compact;
    FUZZ_CHECK(compact.fromCompactString(text.c_str()));
    char compactWritten[CmUID::kCompactStringSize];
    compact.toCompactString(compactWritten);
    CmUID compactAgain;
    FUZZ_CHECK(compactAgain.fromCompactString(compactWritten) && compactAgain.uid == compact.uid);
}
