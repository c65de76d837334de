/*
 * Keeps a device's saved state until the device exists, then hands it over in whichever of the two
 * forms is filled.
 */
#include "uploader/ppendingdevicesetting.h"

#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "uploader/pdevice.h"

PPendingDeviceSetting::PPendingDeviceSetting(const ConstString& deviceID, FAttributes* attributes,
                                             FMemoryStream* data)
    : deviceID(deviceID), attributes(attributes), data(data)
{
}

PPendingDeviceSetting::~PPendingDeviceSetting()
{
    if (attributes)
        attributes->release();
    if (data)
        data->release();
}

bool PPendingDeviceSetting::applyTo(PDevice* device)
{
    if (!device)
        return false;
    // Empty attributes count as absent, so the binary data still get their turn.
    if (attributes && !attributes->getList().isEmpty())
        return device->restoreAttributes(attributes);
    if (!data)
        return false;
    // Reading moves the stream position; rewinding lets the setting be applied more than once.
    data->rewind();
    FBinaryObjectArchive archive(data, false);
    return device->readBinary(archive);
}
