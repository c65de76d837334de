// Reading costs that must grow no faster than their input, each read at a
// small and at an eight times larger size in the same run:
//
//   settings_attributes_25000 / settings_attributes_200000
//                                       a settings document (an XML object
//                                       document, read as the defaults are)
//                                       whose one value element carries that
//                                       many further attributes (about 3 MB
//                                       at the larger size).
//   translation_value_8MB / translation_value_64MB
//                                       a translation document (read by the
//                                       parser over Expat, as translation.xml
//                                       is) whose one source text is an
//                                       attribute value of that size; the
//                                       smaller is already too large for
//                                       the processor's caches, so that both
//                                       pay the same for a byte.
//   preset_lists_2000 / preset_lists_16000
//   preset_sub_lists_2000 / preset_sub_lists_16000
//                                       a preset pool file (RAMPresets.xml,
//                                       read and restored as at start-up)
//                                       of that many lists, or of one list
//                                       with that many sub-lists, each
//                                       with one preset (about 6 MB at the
//                                       larger size): every list read is
//                                       looked up by its name among those
//                                       read before it.
//
// Each benchmark repeats, and after the table the program prints the ratio
// of each pair's medians, large over small (medianratio.h): a reading that
// is linear in its input gives about 8, one that is quadratic about 64.
//
// The time of an iteration is the CPU time of the thread that reads: the
// reading runs on the CPU alone, and on a busy machine the wall clock
// measures the other programs' turns as much as the reading. The heap is
// kept as a program has it when it starts: glibc maps every block of
// 128 KB or more afresh (its first threshold, which it would otherwise
// raise after the first such block was freed), so a reading that moves
// its growing blocks pays here what it pays at the program's start.
//
// Run: xmlscaling_benchmark (release build; the figures to compare are the
// ratios printed at the end).

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "files/itranslationsink.h"
#include "files/translationdocument.h"
#include "medianratio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>

#include <malloc.h>

namespace
{

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// <int name="count" value="1" a0="0" a1="1" .../> inside the document
// element "Defaults".
std::string settingsWithAttributes(std::int32_t count)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n   <int name=\"count\" value=\"1\"";
    for (std::int32_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i % 10) + "\"";
    text += "/>\r\n</Defaults>\r\n";
    return text;
}

// One string of the string table, its source text the given number of
// bytes, translated into German.
std::string translationWithValue(std::int32_t bytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StringTable>\n<String Key=\"";
    for (std::int32_t i = 0; i < bytes; ++i)
        text += static_cast<char>('a' + i % 26);
    text += "\"><de>Text</de></String>\n</StringTable>\n";
    return text;
}

class CountingSink : public ITranslationSink
{
public:
    std::int32_t addLanguage(const char*, const char16_t*) override { return 0; }
    std::int32_t addTranslation(const char16_t*, const char*, const char16_t*) override
    {
        ++translations;
        return 0;
    }

    std::int64_t translations = 0;
};

void readSettings(benchmark::State& state, std::int32_t attributes)
{
    const std::string text = settingsWithAttributes(attributes);
    SharedRef<FMemoryStream> bytes(new FMemoryStream);
    if (bytes->writeRaw(text.data(), static_cast<std::int64_t>(text.size())) !=
        static_cast<std::int64_t>(text.size()))
        state.SkipWithError("no memory for the document");
    for (auto _ : state)
    {
        const double start = threadSeconds();
        bytes->rewind();
        SharedRef<FAttributes> read(new FAttributes);
        FXmlAttrArchive archive(bytes, FXmlAttrArchive::kReading);
        if (!archive.readObject("Defaults", read) || read->getInt64Value("count") != 1)
            state.SkipWithError("reading failed");
        state.SetIterationTime(threadSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void readTranslation(benchmark::State& state, std::int32_t valueBytes)
{
    const std::string text = translationWithValue(valueBytes);
    for (auto _ : state)
    {
        const double start = threadSeconds();
        CountingSink sink;
        TranslationDocument document(sink, text.data(), static_cast<std::int32_t>(text.size()), false);
        if (!document.read(false) || sink.translations != 1)
            state.SkipWithError("reading failed");
        state.SetIterationTime(threadSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

std::u16string numbered(std::int32_t number)
{
    std::u16string name(u"L");
    for (const char digit : std::to_string(number))
        name += static_cast<char16_t>(digit);
    return name;
}

// A pool file of that many lists, or of one list with that many sub-lists,
// each list with one preset, as the pool writes it.
bool writePool(FMemoryStream& bytes, std::int32_t count, bool subLists)
{
    FPresetPool pool;
    FPresetList* top = subLists ? pool.findOrCreateList(u"Top", false) : nullptr;
    for (std::int32_t i = 0; i < count; ++i)
    {
        FPresetList* list = subLists ? top->addSubList(numbered(i).c_str())
                                     : pool.findOrCreateList(numbered(i).c_str(), false);
        list->addPreset(new CmString("preset"), u"Preset", true, -1);
    }
    FXmlAttrArchive archive(&bytes, FXmlAttrArchive::kWriting);
    archive.addRootObject("Pool", &pool);
    return archive.writeRootObjects("Presets");
}

void readPool(benchmark::State& state, std::int32_t count, bool subLists)
{
    SharedRef<FMemoryStream> bytes(new FMemoryStream);
    if (!writePool(*bytes, count, subLists))
        state.SkipWithError("no pool file");
    for (auto _ : state)
    {
        const double start = threadSeconds();
        bytes->rewind();
        FPresetPool pool;
        FXmlAttrArchive archive(bytes, FXmlAttrArchive::kReading);
        const bool read = archive.readRootObjects("Presets", "Pool", false);
        FAttributes* poolState = read ? archive.rootObjectState("Pool") : nullptr;
        if (!poolState || pool.restoreFrom(poolState) != ReadExtent::Whole)
            state.SkipWithError("reading failed");
        state.SetIterationTime(threadSeconds() - start);
    }
    state.SetBytesProcessed(state.iterations() * bytes->getSize());
}

constexpr int kRepetitions = 5;

BENCHMARK_CAPTURE(readSettings, small, 25000)
    ->Name("settings_attributes_25000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readSettings, large, 200000)
    ->Name("settings_attributes_200000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readTranslation, small, 8 * 1024 * 1024)
    ->Name("translation_value_8MB")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readTranslation, large, 64 * 1024 * 1024)
    ->Name("translation_value_64MB")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);

BENCHMARK_CAPTURE(readPool, lists_small, 2000, false)
    ->Name("preset_lists_2000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readPool, lists_large, 16000, false)
    ->Name("preset_lists_16000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readPool, sub_lists_small, 2000, true)
    ->Name("preset_sub_lists_2000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(readPool, sub_lists_large, 16000, true)
    ->Name("preset_sub_lists_16000")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return runWithMedianRatios(argc, argv,
                               {
                                   {"settings_attributes_200000", "settings_attributes_25000"},
                                   {"translation_value_64MB", "translation_value_8MB"},
                                   {"preset_lists_16000", "preset_lists_2000"},
                                   {"preset_sub_lists_16000", "preset_sub_lists_2000"},
                               });
}
