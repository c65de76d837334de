// The interface IDs by which components and other modules reach the MIDI
// layer's objects: a wrong digit makes every queryInterface across a module
// fail, so each ID is checked against its published text form.

#include "base/funknown.h"
#include "uploader/iconnector.h"
#include "uploader/idevice.h"
#include "uploader/idevicelist.h"
#include "uploader/iplaybackobject.h"
#include "uploader/iport.h"
#include "uploader/iportregistry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string registryText(const FUID& id)
{
    char text[FUID::kRegistryStringSize];
    id.toRegistryString(text);
    return text;
}

TEST(MidiLayerInterfaceIds, HaveTheirPublishedValues)
{
    struct Case
    {
        const char* name;
        const FUID& id;
        const char* text;
    };
    const Case cases[] = {
        {"IDeviceList", IDeviceList::iid, "{7F60CB8A-B778-4BB5-9465-FBB7F9CCC827}"},
        {"IDeviceList2", IDeviceList2::iid, "{A2370BD2-DF0D-4030-90A6-5AA57A3F3172}"},
        {"IPortRegistry2", IPortRegistry2::iid, "{B6C29A8E-5476-493E-A8E9-9F1CB51AB756}"},
        {"IPortRegistry", IPortRegistry::iid, "{1F3053C4-D6B5-4559-A92D-F18A4B3F2F92}"},
        {"IPlaybackObject", IPlaybackObject::iid, "{88AB30A8-3178-4413-8EA2-586BF7AA320B}"},
        {"IPlaybackSource", IPlaybackSource::iid, "{7A6F999F-BDBC-4BCC-AC40-3DABACE8A171}"},
        {"IDevice", IDevice::iid, "{AA9BD1AE-0EF9-4229-B79F-96F0A9BB031D}"},
        {"IDevice2", IDevice2::iid, "{6A55D22C-AF99-4846-A505-514828B17F11}"},
        {"IConnector", IConnector::iid, "{52F474D9-A728-4CA5-A9CC-0C307B17127A}"},
        {"IPort", IPort::iid, "{6A0C2E5F-DE73-40C3-86AA-5B881C425098}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registryText(c.id), c.text) << c.name;
}
} // namespace
