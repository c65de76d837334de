// The preset browser's search for the active preset, which runs each time
// the browser opens or its filter changes (PPresetChoiceInformer::
// refreshTree): a bank of 16,000 presets against one of 1,000, the active
// preset last in each, the tree loaded once before. The search opens and
// closes the tree and walks it once, so the large bank costs about 16 times
// the small one; a search that walked from the first entry again for every
// entry would cost about 256 times.
//
// Run: presetbrowser_benchmark (release build). It prints the ratio of the
// two medians.

#include "base/sharedref.h"
#include "medianratio.h"
#include "uploader/pdevicenode.h"
#include "uploader/ppresetbank.h"
#include "uploader/ppresetinformer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kSmallBank = 1000;
constexpr std::int32_t kLargeBank = 16000;

// Presets named by their numbers; the node's choice is the last one.
class NumberedBank final : public PPresetBank
{
public:
    explicit NumberedBank(std::int32_t count) : PPresetBank(u"Bank", nullptr)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::string number = std::to_string(i + 1);
            names.emplace_back(number.begin(), number.end());
        }
    }
    CmObject* clone() const override { return new NumberedBank(*this); }
    std::int32_t getBankKind() const override { return 0; }
    std::int32_t countPresets() override { return static_cast<std::int32_t>(names.size()); }
    const char16_t* getPresetName(std::int32_t index) override
    {
        return index >= 0 && index < countPresets() ? names[static_cast<std::size_t>(index)].c_str()
                                                    : nullptr;
    }
    std::int32_t getCurrentChoice(PDeviceNode*) override { return countPresets() - 1; }

private:
    std::vector<std::u16string> names;
};

class BankNode final : public PDeviceNode
{
public:
    explicit BankNode(std::int32_t presets)
        : PDeviceNode("Synth", nullptr, nullptr), bank(new NumberedBank(presets))
    {
    }
    ~BankNode() override { bank->release(); }
    PPresetBank* getPresetBank(std::int32_t index) override { return index == 0 ? bank : nullptr; }

private:
    NumberedBank* bank;
};

void searchActivePreset(benchmark::State& state, std::int32_t presets)
{
    SharedRef<BankNode> node(new BankNode(presets));
    SharedRef<PPresetChoiceInformer> informer(new PPresetChoiceInformer(node->getPresetBank(0), node));
    informer->refreshTree(false);
    for (auto _ : state)
        informer->refreshTree(false);
}

const bool registered = []
{
    benchmark::RegisterBenchmark("active_preset_search_small", searchActivePreset, kSmallBank)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("active_preset_search_large", searchActivePreset, kLargeBank)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
    return true;
}();
} // namespace

int main(int argc, char** argv)
{
    return runWithMedianRatios(argc, argv, {{"active_preset_search_large", "active_preset_search_small"}});
}
