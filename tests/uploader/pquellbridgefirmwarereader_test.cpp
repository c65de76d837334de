#include "uploader/pquellbridgefirmwarereader.h"

#include "base/fmessenger.h"
#include "base/mainthread.h"
#include "base/updatehandler.h"
#include "tests/uploader/gatedfirmwarefile.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};
using ReaderPtr = std::unique_ptr<PQuellbridgeFirmwareReader, Release>;

constexpr std::int64_t kBlock = PQuellbridgeFirmware::kReadBlockSize;

// Hears of the reader's end: how often, and on which thread.
class EndRecorder : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    void updateFrom(CmObject*, std::int32_t) override
    {
        ++ends;
        onMainThread = onMainThread && isMainThread();
    }
    int ends = 0;
    bool onMainThread = true;
};

void runIdle()
{
    FMessenger::instance()->deliverPosted();
    UpdateHandler::instance()->deliverDeferred(nullptr);
}

// The idle turns of the main thread until the reader told its end.
void runIdleUntilDone(PQuellbridgeFirmwareReader& reader)
{
    while (!reader.isDone())
    {
        runIdle();
        std::this_thread::yield();
    }
}

ReaderPtr startReading(const GatedFirmwareFile& file, EndRecorder& recorder)
{
    // Dependents are kept by the update handler, made on first use.
    UpdateHandler::instance();
    ReaderPtr reader(new PQuellbridgeFirmwareReader(FNPath(ConstString(file.path().c_str()), FPath::kFile)));
    reader->addDependent(&recorder);
    EXPECT_TRUE(reader->start());
    return reader;
}
} // namespace

// The file is read on another thread: while its read is held the main
// thread goes on and its idle turns tell nothing; once it is let through the
// end is told at idle, on the main thread, once, with the whole image.
TEST(FirmwareReader, ReadsOnItsOwnThreadAndTellsItsEndAtIdle)
{
    GatedFirmwareFile file("held.rbf", 3 * kBlock + 5);
    ASSERT_TRUE(file.isMounted());
    EndRecorder recorder;
    ReaderPtr reader = startReading(file, recorder);
    ASSERT_TRUE(file.waitForReadAtGate());
    runIdle();
    EXPECT_FALSE(reader->isDone());
    EXPECT_EQ(reader->getFirmware(), nullptr);
    EXPECT_EQ(recorder.ends, 0);

    file.openAll();
    runIdleUntilDone(*reader);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_TRUE(recorder.onMainThread);
    PQuellbridgeFirmware* firmware = reader->getFirmware();
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                        PQuellbridgeFirmware::kHasHardware);
    const std::uint8_t* image = nullptr;
    std::int32_t length = 0;
    ASSERT_TRUE(firmware->getImage(PQuellbridgeFirmware::kHardwareImage, image, length));
    ASSERT_EQ(length, 3 * kBlock + 5);
    EXPECT_EQ(std::count(image, image + length, GatedFirmwareFile::kByte), length);
    // Read in blocks, not in one read.
    EXPECT_GE(file.readsDone(), 4);
    reader->removeDependent(&recorder);
}

// A reading called off stops at its next block and tells its end without
// a firmware, its file closed.
TEST(FirmwareReader, AReadingCalledOffStopsAtItsNextBlock)
{
    GatedFirmwareFile file("large.rbf", 64 * kBlock);
    ASSERT_TRUE(file.isMounted());
    EndRecorder recorder;
    ReaderPtr reader = startReading(file, recorder);
    ASSERT_TRUE(file.waitForReadAtGate());
    file.letThrough(1);
    ASSERT_TRUE(file.waitForReadAtGate());
    reader->cancel();
    file.openAll();
    runIdleUntilDone(*reader);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(reader->getFirmware(), nullptr);
    EXPECT_EQ(file.readsDone(), 2);
    EXPECT_TRUE(file.waitForAllClosed());
    reader->removeDependent(&recorder);
}

// Stopping (the window closes) calls the reading off and waits for its
// thread: nothing is told after it, and the file is closed once it returns.
TEST(FirmwareReader, StopEndsTheReadingAndTellsNothing)
{
    GatedFirmwareFile file("large.rbf", 64 * kBlock);
    ASSERT_TRUE(file.isMounted());
    EndRecorder recorder;
    ReaderPtr reader = startReading(file, recorder);
    ASSERT_TRUE(file.waitForReadAtGate());
    std::thread disk = file.openWhen([&] { return reader->isCancelled(); });
    EXPECT_TRUE(reader->stop());
    disk.join();
    EXPECT_EQ(file.streamsOpened(), 1);
    EXPECT_TRUE(file.waitForAllClosed());
    EXPECT_EQ(file.readsDone(), 1);
    EXPECT_FALSE(reader->isDone());
    EXPECT_EQ(reader->getFirmware(), nullptr);
    EXPECT_TRUE(reader->stop()) << "a second stop finds no thread";
    reader->removeDependent(&recorder);
    // Nothing of the reading is left for an idle turn to deliver to the
    // reader once it is gone.
    reader.reset();
    runIdle();
    EXPECT_EQ(recorder.ends, 0);
}
