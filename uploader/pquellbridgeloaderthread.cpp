/*
 * One thread run carries one whole upload, and a stop request interrupts the loader's waits so
 * that the run can return.
 */
#include "uploader/pquellbridgeloaderthread.h"

#include "uploader/pquellbridgeloader.h"

PQuellbridgeLoaderThread::PQuellbridgeLoaderThread(PQuellbridgeLoader& loader)
    : FThread("FThread"), loader(loader)
{
}

std::int32_t PQuellbridgeLoaderThread::run()
{
    static_cast<void>(loader.performUpload());
    return 0;
}

void PQuellbridgeLoaderThread::onStopRequested()
{
    loader.interruptUpload();
}
