/*
 * Builds a provider with one silent input and one discarding output, installs it once both ports
 * are in it, and on destruction takes that same provider out.
 */
#include "simulation/decoyports.h"

namespace sim
{
namespace
{
// Takes everything, answers nothing.
class Swallower final : public SimulatedMidiResponder
{
public:
    void receive(const std::vector<BYTE>&) override {}
};
} // namespace

DecoyPorts::DecoyPorts() : provider(std::make_shared<SimulatedMidiProvider>())
{
    static_cast<void>(provider->addInput(kName));
    provider->addOutput(kName, std::make_shared<Swallower>());
    installMidiProvider(provider);
}

DecoyPorts::~DecoyPorts()
{
    removeMidiProvider(provider.get());
}
} // namespace sim
