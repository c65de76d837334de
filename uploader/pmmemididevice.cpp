/*
 * Builds its sockets once, at construction: the names of DirectMusic's sockets go into the device
 * list, and each entry that comes back becomes a socket on the one shared backend. Activation runs
 * the interface's part before it starts the output thread, and deactivation takes the reverse
 * order.
 */
#include "uploader/pmmemididevice.h"

#include "base/fmessage.h"
#include "base/mmcss.h"
#include "files/fdefaultpool.h"
#include "uploader/pdevicetree.h"
#include "uploader/pdirectmusicdevice.h"
#include "uploader/pmmemididevicelist.h"
#include "uploader/pmmemidiinsocket.h"
#include "uploader/pmmemidioutsocket.h"
#include "uploader/pstudio.h"

MetaClass PMmeMidiDevice::metaClassRecord("PMmeMidiDevice", createObject<PMmeMidiDevice>, nullptr,
                                          &PMidiInterface::metaClassRecord);

namespace
{
// The names of the DirectMusic sockets of one direction.
// The DirectMusic back-end among the studio's devices; null when none.
const PDirectMusicDevice* findDirectMusicDevice()
{
    PStudio* studio = PStudio::instance();
    PDeviceNode* root = studio && studio->getTree() ? studio->getTree()->getRootNode() : nullptr;
    // A node of that name but of another class counts as none, because the cast then gives null.
    return root ? dynamic_cast<PDirectMusicDevice*>(root->findChild(u"DirectMusic")) : nullptr;
}

std::vector<std::u16string> socketNames(const PDirectMusicDevice& device, bool inputs)
{
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < device.countOwnedPorts(inputs); ++i)
        names.emplace_back(device.getOwnedPort(inputs, i)->getName().text16());
    return names;
}
} // namespace

PMmeMidiDevice::PMmeMidiDevice() : PMidiInterface(kName)
{
    PMmeMidiDeviceList::DirectMusicPorts presented;
    // Without DirectMusic the defaults stay, present false and both lists empty, and no device is
    // filtered out.
    if (const PDirectMusicDevice* directMusic = findDirectMusicDevice())
    {
        presented.present = true;
        presented.keepDuplicates = directMusic->ignoresPortFilter();
        // Its output sockets are its inputs, and the other way round.
        presented.outputs = socketNames(*directMusic, true);
        presented.inputs = socketNames(*directMusic, false);
    }
    for (const PMmeMidiSystemDevice& device : PMmeMidiDeviceList::collect(presented))
    {
        // A system input brings MIDI into the studio, so its socket is an output of this device; a
        // system output's socket is an input.
        if (device.input)
            addOutput(new PMmeMidiInSocket(this, device.name.c_str(), device.deviceId, &backend),
                      device.registered);
        else
            addInput(new PMmeMidiOutSocket(this, device.name.c_str(), device.deviceId, &backend),
                     device.registered);
    }
    readUseSystemTimestamp(kName);
}

PMmeMidiDevice::~PMmeMidiDevice()
{
    // The thread walks this device's ports, so it is stopped while the device is still whole; the
    // backend's own destructor would run only after this body.
    backend.stopOutput();
}

bool PMmeMidiDevice::activate()
{
    PMidiInterface::activate();
    // The inputs are the sockets the thread serves. A failed start is ignored, and activation
    // still answers true.
    if (countInputs() > 0)
        (void)backend.startOutput(this);
    return true;
}

bool PMmeMidiDevice::deactivate()
{
    backend.stopOutput();
    PDevice::deactivate();
    return true;
}

std::int32_t PMmeMidiDevice::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("UpdatePriority"))
        return PMidiInterface::receiveMessage(message);
    const bool high = message->getInt("level") > 0;
    // When the level is unchanged or the scheduler is present, neither the flag nor a thread is
    // touched, yet the message is answered 1.
    if (high != backend.isHighPriority() && !isMmcssAvailable())
    {
        backend.setHighPriority(high);
        for (std::int32_t i = 0; i < countOutputs(); ++i)
        {
            if (auto* socket = dynamic_cast<PMmeMidiInSocket*>(getOutput(i)))
                socket->applyThreadPriority(high);
        }
    }
    return 1;
}

void PMmeMidiDevice::storeSettings()
{
    FDefaultPool::instance().setInt64(kName, "Use System Timestamp", usesSystemTimestamp() ? 1 : 0);
}
