// The device-change window: it lives while volume listeners do, and turns
// the arrival and removal of a volume with media into "VolMount" and
// "VolUnmount" with the drive's root path.

#include "files/devicechangewindow.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records "name root" for each volume message.
class VolumeListener : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        String root;
        // Without a path under this key the cast gives null and root stays empty; the entry then
        // ends in a bare space and matches no expected text.
        if (auto* path = dynamic_cast<FPath*>(message->getObject("kRootPath")))
            path->getFullPath(root);
        // text8() is tested for null first, because appending a null pointer to a std::string is
        // undefined.
        heard.push_back(std::string(message->getName()) + " " + (root.text8() ? root.text8() : ""));
        return 1;
    }
    std::vector<std::string> heard;
};

class DeviceChanges : public ::testing::Test
{
protected:
    // The file system outlives each test while the listener dies with the fixture, so it must not
    // stay registered. The result is ignored because a test may have removed it already.
    void TearDown() override { static_cast<void>(fileSystem().removeVolumeListener(&listener)); }
    static FNFileSystem& fileSystem() { return *FNFileSystem::instance(); }
    void broadcast(WPARAM event, DWORD deviceType, DWORD unitMask, WORD flags)
    {
        DeviceChangeWindow::VolumeBroadcast volume{sizeof volume, deviceType, 0, unitMask, flags};
        // SendMessageW returns only after the window has handled the message, so passing the
        // address of a local structure works; a posted message would find it gone.
        SendMessageW(fileSystem().getDeviceWindow(), DeviceChangeWindow::kDeviceChange, event,
                     reinterpret_cast<LPARAM>(&volume));
        // Delivers posted messages now, so that the listener has heard everything before the
        // caller compares.
        FMessenger::instance()->deliverPosted();
    }

    VolumeListener listener;
};

TEST_F(DeviceChanges, VolumesWithMediaAreMountedAndUnmountedOnTheirDrive)
{
    fileSystem().addVolumeListener(&listener);
    // Fatal on failure, since every case below sends to this window and the cases expecting
    // silence would pass without one.
    ASSERT_NE(fileSystem().getDeviceWindow(), nullptr);

    struct Case
    {
        WPARAM event;
        DWORD deviceType;
        DWORD unitMask;
        WORD flags;
        const char* heard; // nullptr: nothing
    };
    // Bit n of the unit mask stands for the drive letter n places after A: bit 3 gives D:. With
    // bits 4 and 6 both set, only the lowest is reported, as E:. Bit 25 would be Z:, so bit 26 has
    // no letter.
    const Case cases[] = {
        {DeviceChangeWindow::kArrival, DeviceChangeWindow::kVolume, 1u << 3, 1, "VolMount D:"},
        {DeviceChangeWindow::kRemoveComplete, DeviceChangeWindow::kVolume, 1u << 3, 1, "VolUnmount D:"},
        {DeviceChangeWindow::kArrival, DeviceChangeWindow::kVolume, (1u << 4) | (1u << 6), 1, "VolMount E:"},
        {DeviceChangeWindow::kArrival, DeviceChangeWindow::kVolume, 1u << 5, 0, nullptr}, // a stick: no media flag
        {DeviceChangeWindow::kArrival, 5, 1u << 3, 1, nullptr},                         // not a volume
        {0x8001, DeviceChangeWindow::kVolume, 1u << 3, 1, nullptr},                     // another event
        {DeviceChangeWindow::kArrival, DeviceChangeWindow::kVolume, 1u << 26, 1, nullptr}, // no drive letter
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heard ? c.heard : "nothing");
        // Drops what the previous case recorded, so each comparison sees its own messages only.
        listener.heard.clear();
        broadcast(c.event, c.deviceType, c.unitMask, c.flags);
        // A case with nullptr expects an empty list, so an unwanted message fails it just as a
        // missing one fails the others.
        EXPECT_EQ(listener.heard, c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
    }
}

TEST_F(DeviceChanges, TheWindowLivesWhileListenersDo)
{
    // Holds only if no earlier test left a listener registered, which the fixture's TearDown takes
    // care of.
    EXPECT_EQ(fileSystem().getDeviceWindow(), nullptr);
    VolumeListener second;
    fileSystem().addVolumeListener(&listener);
    HWND first = fileSystem().getDeviceWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsWindow(first));
    fileSystem().addVolumeListener(&second);
    EXPECT_EQ(fileSystem().getDeviceWindow(), first) << "one window for every listener";
    // The second listener is a local object and has to be removed before it goes out of scope; the
    // window stays because the first is still registered.
    EXPECT_TRUE(fileSystem().removeVolumeListener(&second));
    EXPECT_EQ(fileSystem().getDeviceWindow(), first);
    EXPECT_TRUE(fileSystem().removeVolumeListener(&listener));
    EXPECT_EQ(fileSystem().getDeviceWindow(), nullptr);
    // Asks the system about the old handle: the window itself must be destroyed, not merely
    // forgotten by the file system.
    EXPECT_FALSE(IsWindow(first));

    // Left registered at the end of the test; TearDown removes it.
    fileSystem().addVolumeListener(&listener);
    EXPECT_NE(fileSystem().getDeviceWindow(), nullptr) << "a new first listener makes a new window";
}

} // namespace
