// UI descriptions from crafted bytes: the first byte chooses the form, the
// second the sections the text reader takes; the rest is the description
// text or its binary form. Whatever the readers take must write back to a
// form that reads the same: the text written reads back and writes the same
// text again (unless the writer refused a value too long to read back), and
// the binary form writes, reads and writes the same bytes.

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "ui/description/uibinaryform.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"

#include <string>
#include <vector>

namespace
{
std::string bytesOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

// The binary form of a description, which must read back to itself.
void checkBinaryRoundTrip(UIDescription& description)
{
    FMemoryStream first;
    FUZZ_CHECK(uibinaryform::writeDescription(first, description));
    const std::string bytes = bytesOf(first);
    FMemoryStream input(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    SharedRef<UIDescription> back(uibinaryform::readDescription(input));
    FUZZ_CHECK(back.get() != nullptr);
    FMemoryStream second;
    FUZZ_CHECK(uibinaryform::writeDescription(second, *back));
    FUZZ_CHECK(bytesOf(second) == bytes);
}

// Empty when the description has a value too long to be read back, which
// the writer refuses.
std::string textOf(UIDescription& description)
{
    FMemoryStream stream;
    return description.write(stream) ? bytesOf(stream) : std::string();
}

void fuzzText(const std::vector<std::uint8_t>& document, std::int32_t sectionMask)
{
    UIDescriptionReader reader(reinterpret_cast<const char*>(document.data()),
                               static_cast<std::int32_t>(document.size()));
    reader.sectionMask = sectionMask;
    const bool parsed = reader.parse(nullptr);
    SharedRef<UIDescription> description(reader.takeDescription(true));
    if (!parsed)
        return;
    // The text written reads back, and writes the same text again.
    const std::string written = textOf(*description);
    if (written.empty())
        return;
    UIDescriptionReader again(written.data(), static_cast<std::int32_t>(written.size()));
    FUZZ_CHECK(again.parse(nullptr));
    SharedRef<UIDescription> reread(again.takeDescription(true));
    FUZZ_CHECK(textOf(*reread) == written);
    checkBinaryRoundTrip(*description);
}

void fuzzBinary(const std::vector<std::uint8_t>& bytes, bool headerOnly)
{
    FMemoryStream input(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    SharedRef<UIDescription> description(uibinaryform::readDescription(input, headerOnly));
    if (description.get())
        checkBinaryRoundTrip(*description);
}
} // namespace

void fuzzUIDescription(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t form = input.takeChoice(3);
    const std::int32_t sectionMask = input.takeByte();
    const std::vector<std::uint8_t> rest = input.takeRest();
    if (form == 0)
        fuzzText(rest, sectionMask);
    else
        fuzzBinary(rest, form == 2);
}
