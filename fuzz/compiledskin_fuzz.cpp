// Compiled skin caches from crafted bytes: the first byte chooses whether
// only the header is read; the rest is the cache file. A cache that reads
// must write back to bytes that read back and write the same bytes again;
// a cut or damaged one gives no description and is never read past its end.

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "ui/description/compiledskin.h"
#include "ui/description/uidescription.h"

#include <string>
#include <vector>

namespace
{
// The language the seeds are written under.
constexpr char kLanguage[] = "us";

std::string bytesOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<std::size_t>(stream.getSize()));
}

std::string written(UIDescription& description)
{
    FMemoryStream stream;
    FUZZ_CHECK(compiledskin::write(stream, description, kLanguage));
    return bytesOf(stream);
}
} // namespace

void fuzzCompiledSkin(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool headerOnly = input.takeChoice(4) == 0;
    const std::vector<std::uint8_t> rest = input.takeRest();
    // A copy of its own, so that a read past the end shows as a fault.
    std::vector<std::uint8_t> bytes(rest);
    FMemoryStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    SharedRef<UIDescription> description(compiledskin::read(stream, kLanguage, headerOnly));
    if (!description.get())
        return;
    const std::string first = written(*description);
    FMemoryStream again(const_cast<char*>(first.data()), static_cast<std::int64_t>(first.size()));
    SharedRef<UIDescription> back(compiledskin::read(again, kLanguage, false));
    FUZZ_CHECK(back.get() != nullptr);
    FUZZ_CHECK(written(*back) == first);
}
