#pragma once

// PQuellbridgeLoaderThread: the thread of one upload. It runs the loader's
// whole upload (PQuellbridgeLoader::performUpload) at the default priority
// and ends. A request to stop ends every wait of the upload, which then
// fails at once.
//
// Threads: made, started, waited for and deleted on the main thread by its
// loader, which outlives it.

#include "base/fthread.h"

class PQuellbridgeLoader;

class PQuellbridgeLoaderThread : public FThread
{
public:
    explicit PQuellbridgeLoaderThread(PQuellbridgeLoader& loader);

protected:
    std::int32_t run() override;
    void onStopRequested() override;

private:
    PQuellbridgeLoader& loader;
};
