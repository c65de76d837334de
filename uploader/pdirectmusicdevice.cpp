/*
 * Sets up the MIDI back-ends at start-up and runs the DirectMusic one as a device. createBackEnds
 * asks COM for DirectMusic and adds the devices to the studio. The constructor activates
 * DirectMusic, wraps it in a backend and makes a socket for each port that the folder's switches
 * let through. Activation and deactivation depend on the order in which threads and sockets come
 * and go. The backend exists even without DirectMusic, so activate and deactivate ask it for the
 * interface before doing anything.
 */
#include "uploader/pdirectmusicdevice.h"

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "files/fnfileiterator.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "uploader/applicationlink.h"
#include "uploader/pdirectmusicinsocket.h"
#include "uploader/pdirectmusicoutsocket.h"
#include "uploader/pdirectmusicportlist.h"
#include "uploader/pmmemididevice.h"
#include "uploader/pstudio.h"

MetaClass PDirectMusicDevice::metaClassRecord("PDirectMusicDevice", createObject<PDirectMusicDevice>, nullptr,
                                              &PMidiInterface::metaClassRecord);

namespace
{
const TranslatedText notInstalled("DirectMusic is not installed!");

// The back-ends stay for the whole run and are numbered like every device.
constexpr std::int32_t kBackEndFlags = PDevice::kNotRemovable | PDevice::kNumbered;

OneTimeProcedure createBackEndsProcedure(true, PDirectMusicDevice::createBackEnds, "PDirectMusic", 50);
} // namespace

bool PDirectMusicDevice::createBackEnds()
{
    if (ApplicationLink* application = ApplicationLink::get())
        application->showStartupProgress(String("MIDI"));
    PStudio* studio = PStudio::instance();
    if (!studio)
        return false;
    IDirectMusic* directMusic = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                   reinterpret_cast<void**>(&directMusic))) &&
        directMusic)
    {
        auto* directMusicDevice = new PDirectMusicDevice(directMusic);
        // The device's backend holds its own reference by now. Further down the pointer is only
        // tested, as a sign that DirectMusic was found.
        directMusic->Release();
        // A device the studio does not take still belongs to this function.
        if (!studio->addDevice(directMusicDevice, kBackEndFlags))
            directMusicDevice->release();
    }
    OSVERSIONINFOW version{};
    // Has to be set before the call, which refuses a structure of unknown size.
    version.dwOSVersionInfoSize = sizeof version;
    const bool ntFamily = GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    if (directMusic && !ntFamily)
        return true;
    // It leaves out what the DirectMusic back-end presents.
    auto* multimedia = new PMmeMidiDevice;
    if (!studio->addDevice(multimedia, kBackEndFlags))
        multimedia->release();
    return true;
}

IDirectMusic* PDirectMusicDevice::activatedDirectMusic(IDirectMusic* given)
{
    IDirectMusic* directMusic = given;
    // Both branches leave one reference that belongs to the caller, so the constructor can release
    // the result whichever way it came.
    if (directMusic)
        directMusic->AddRef();
    else
    {
        const HRESULT result = CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic,
                                                reinterpret_cast<void**>(&directMusic));
        if (result == E_NOINTERFACE)
            showAlert(String(notInstalled.text()));
        if (FAILED(result) || !directMusic)
            return nullptr;
    }
    // Software synthesizers would render through DirectSound; none is used.
    directMusic->SetDirectSound(nullptr, nullptr);
    if (FAILED(directMusic->Activate(TRUE)))
    {
        directMusic->Release();
        return nullptr;
    }
    return directMusic;
}

PDirectMusicDevice::PDirectMusicDevice(IDirectMusic* given) : PMidiInterface(kName)
{
    IDirectMusic* directMusic = activatedDirectMusic(given);
    backend = new PDirectMusicBackend(directMusic);
    if (directMusic)
    {
        directMusic->Release(); // the backend holds its own
        // Stays true when there is no application folder, so that only kernel-mode ports are
        // taken.
        bool skipNonKernelPorts = true;
        if (const FNPath* folder = getApplicationFolder())
            readPortSwitches(*folder, ignorePortFilter, skipNonKernelPorts);
        for (const PDirectMusicPort& port :
             PDirectMusicPortList::collect(directMusic, ignorePortFilter, skipNonKernelPorts))
        {
            // The directions swap: a port that receives MIDI is a source for the studio and
            // therefore an output of this device.
            if (port.input)
                addOutput(new PDirectMusicInSocket(this, port.name.c_str(), port.guid, backend),
                          port.registered);
            else
                addInput(new PDirectMusicOutSocket(this, port.guid, port.name.c_str(), backend),
                         port.registered);
        }
    }
    readUseSystemTimestamp(kDefaultsGroup);
}

PDirectMusicDevice::~PDirectMusicDevice()
{
    // Every socket closes while the backend it uses is still there.
    deactivate();
    delete backend;
}

void PDirectMusicDevice::readPortSwitches(const FNPath& folder, bool& ignore, bool& skipNonKernelPorts)
{
    FNPath listed(folder);
    FNFileIterator entries(&listed, 0);
    while (FPath* entry = entries.next())
    {
        if (entry->name().equals8("ignoreportfilter"))
        {
            // Includes what "enableemulated" does, so the search can stop here and the order of
            // the entries does not matter. Without either entry both values stay as the caller set
            // them.
            ignore = true;
            skipNonKernelPorts = false;
            return;
        }
        if (entry->name().equals8("enableemulated"))
            skipNonKernelPorts = false;
    }
}

bool PDirectMusicDevice::activate()
{
    if (!backend->getDirectMusic())
        return false;
    (void)backend->startInput();
    (void)backend->startOutput(this);
    // Comes after the threads are started, because openInput refuses a socket while the input
    // thread is not running.
    PMidiInterface::activate();
    readUseSystemTimestamp(kDefaultsGroup);
    return true;
}

bool PDirectMusicDevice::deactivate()
{
    if (!backend->getDirectMusic())
        return false;
    // The output thread goes first, since it walks the sockets about to be closed. The input
    // thread goes last, since closeInput needs its acknowledgement before a read event can be
    // closed.
    backend->stopOutput();
    PDevice::deactivate();
    backend->stopInput();
    return true;
}

std::int32_t PDirectMusicDevice::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("ConnectMidiThru"))
        return 0;
    if (!message || !message->isNamed("UpdatePriority"))
        return PMidiInterface::receiveMessage(message);
    // A level of 1 or more means high; 0 and negative levels mean normal.
    backend->setHighPriority(message->getInt("level") > 0);
    return 1;
}
