// UI descriptions: reading a 1 MB description text with the description
// reader, beside a plain Expat parse of the same bytes in the same run (the
// baseline; the aim is within 2x). The ratio to watch is readerOverExpat's
// counter "ratio", measured in turns within one benchmark; the two rates
// beside it, and the framework's XML reader alone (xmlReaderOnly, the share
// of the reader's time that is the XML layer's), explain it. Last, a
// template expanded 1,000 times for a builder that only counts the views it
// is given (the walk itself: variables, loops, conditions).
//
// Run: description_benchmark (release build).

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/xmlreader.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uitemplatebuilder.h"
#include "ui/description/uiwizard.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstring>
#include <ctime>
#include <string>

namespace
{
constexpr std::size_t kTargetBytes = 1024 * 1024;

// Templates of a dialog's kind: rows of labelled controls, written by the
// description writer, under one "skin" root so that Expat takes it too.
std::string makeDescription()
{
    std::string source = "<resources><bitmap name=\"knob\" path=\"knob.bmp\" mask=\"#FF00FF\"/></resources>"
                         "<scheme><color name=\"text\" value=\"#202020\"/></scheme>";
    for (std::int32_t t = 0; source.size() < kTargetBytes; ++t)
    {
        source += "<template name=\"Page" + std::to_string(t) + "\" style=\"dialogstyle sizable\">";
        for (std::int32_t r = 0; r < 10; ++r)
            source +=
                "<row spacing=\"4\" attach=\"left right\"><label name=\"l" + std::to_string(r) +
                "\" size=\"0,0,80,20\" title=\"Port setting\"/><edit name=\"e" + std::to_string(r) +
                "\" size=\"0,0,120,20\" style=\"border immediate\" units=\"ms\"/>"
                "<switch name=\"s\" size=\"0,0,20,20\" style=\"onoff rollover\" bitmap=\"knob\"/></row>";
        source += "</template>";
    }
    UIDescriptionReader reader(source.data(), static_cast<std::int32_t>(source.size()));
    if (!reader.parse(nullptr))
        return {};
    SharedRef<UIDescription> description(reader.takeDescription(true));
    FMemoryStream written;
    if (!description->write(written))
        return {};
    return "<skin>" +
           std::string(reinterpret_cast<const char*>(written.getData()),
                       static_cast<std::size_t>(written.getSize())) +
           "</skin>";
}

const std::string& descriptionText()
{
    static const std::string text = makeDescription();
    return text;
}

// One whole read: the description made and let go again.
bool readOnce(const std::string& text)
{
    UIDescriptionReader reader(text.data(), static_cast<std::int32_t>(text.size()));
    const bool read = reader.parse(nullptr);
    SharedRef<UIDescription> description(reader.takeDescription(true));
    benchmark::DoNotOptimize(description.get());
    return read;
}

bool expatOnce(const std::string& text, std::int64_t& elements)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, [](void* user, const XML_Char*, const XML_Char**)
                               { ++*static_cast<std::int64_t*>(user); });
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
}

void readDescription(benchmark::State& state)
{
    const std::string& text = descriptionText();
    for (auto _ : state)
        if (!readOnce(text))
            state.SkipWithError("the reader failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void expatParse(benchmark::State& state)
{
    const std::string& text = descriptionText();
    std::int64_t elements = 0;
    for (auto _ : state)
        if (!expatOnce(text, elements))
            state.SkipWithError("Expat failed");
    benchmark::DoNotOptimize(elements);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The ratio itself, steadier than the two rates above on a busy machine:
// each iteration reads the text once with each, in turns, and the counter
// "ratio" is the reader's CPU time over Expat's, summed over the run (the
// thread's CPU time, so that time spent waiting for a core counts for
// neither).
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void readerOverExpat(benchmark::State& state)
{
    const std::string& text = descriptionText();
    std::int64_t elements = 0;
    double reader = 0.0;
    double expat = 0.0;
    bool readerFirst = true;
    for (auto _ : state)
    {
        for (std::int32_t turn = 0; turn < 2; ++turn)
        {
            const double start = threadSeconds();
            const bool ok = (turn == 0) == readerFirst ? readOnce(text) : expatOnce(text, elements);
            ((turn == 0) == readerFirst ? reader : expat) += threadSeconds() - start;
            if (!ok)
                state.SkipWithError("a parse failed");
        }
        readerFirst = !readerFirst;
    }
    benchmark::DoNotOptimize(elements);
    state.counters["ratio"] = expat > 0.0 ? reader / expat : 0.0;
    state.counters["reader_ms"] = 1000.0 * reader / static_cast<double>(state.iterations());
    state.counters["expat_ms"] = 1000.0 * expat / static_cast<double>(state.iterations());
}

// The framework's XML reader alone on the same bytes, each element's
// content read as the description reader reads it: the share of the
// reader's time that goes to the XML layer.
class ElementCounter : public XmlReader
{
public:
    explicit ElementCounter(FStream* stream) : XmlReader(stream, true) {}
    std::int64_t elements = 0;

protected:
    bool startElement(const char*, CmArray&, bool empty, void* user) override
    {
        ++elements;
        return empty || parse(user);
    }
};

void xmlReaderOnly(benchmark::State& state)
{
    const std::string& text = descriptionText();
    std::int64_t elements = 0;
    for (auto _ : state)
    {
        SharedRef<FMemoryStream> stream(
            new FMemoryStream(const_cast<char*>(text.data()), static_cast<std::int64_t>(text.size())));
        ElementCounter reader(stream.get());
        if (!reader.parse(nullptr))
            state.SkipWithError("the XML reader failed");
        elements += reader.elements;
    }
    benchmark::DoNotOptimize(elements);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

class CountingBuilder : public UITemplateBuilder
{
public:
    bool beginView(UIElement&, IController*) override
    {
        ++views;
        return true;
    }
    void endView(UIElement&) override {}
    std::int32_t viewCount() override { return static_cast<std::int32_t>(views); }
    void offsetViews(std::int32_t, const Point&) override {}
    std::int64_t views = 0;
};

// A settings page: a loop of rows, each with variables substituted into
// names, a condition per row and a mutable child template.
void expandTemplates(benchmark::State& state)
{
    UIWizard wizard;
    wizard.addSymbol("ADVANCED");
    if (!wizard.loadDescriptionText(
            "<template name=\"row\"><label name=\"caption\" size=\"0,0,80,20\"/></template>"
            "<template name=\"page\"><col><for variable=\"$i\" range=\"1,8\" offset=\"0,24\">"
            "<variant condition=\"ADVANCED OR basic$i\"><row><mutable variable=\"@n\" setting=\"port$i\" "
            "child=\"row\"/><edit name=\"@n.$i\" size=\"0,0,120,20\"/><switch name=\"s$i\"/></row></variant>"
            "</for></col></template>"))
        state.SkipWithError("the template did not load");
    CountingBuilder builder;
    for (auto _ : state)
    {
        for (std::int32_t i = 0; i < 1000; ++i)
            if (!wizard.createView("page", nullptr, builder))
                state.SkipWithError("the expansion failed");
    }
    benchmark::DoNotOptimize(builder.views);
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(readDescription)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(readerOverExpat)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(xmlReaderOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(expatParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(expandTemplates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
