/*
 * Turns changes of the dialog's values into work on the loader. Button presses and new paths
 * arrive in updateFrom and go on to valueChanged, which chooses by tag. A path passes through
 * readFirmware to a reader, whose end comes back through updateFrom to readerDone and then
 * useFirmware, where the loader gets the firmware. A reader sits either in reading or in
 * calledOff, never in both, and the reference held on it is released when it leaves them for good.
 * The loader's notifications use the same entry and end in updateEnableState.
 */
#include "app/pquellbridgeloadersetup.h"

#include "app/settingssave.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/upathselectorview.h"
#include "ui/description/uielement.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pquellbridgefirmwarereader.h"
#include "uploader/pquellbridgeloader.h"
#include "uploader/pstudio.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const TranslatedText browseText("Browse...");
const TranslatedText invalidFileText("Invalid firmware file.");
const TranslatedText readingText("Reading the firmware file...");
constexpr const char* kOpenFirmwareMessage = "OpenFirmware";

// Null until the window layer installs one, and null again after its dialog; valueChanged tests
// it, so Quit then does nothing.
PQuellbridgeLoaderSetup::CancelFunction cancelFunction = nullptr;

// "Invalid firmware file." and, after a blank line, why.
void showRefusal(PQuellbridgeFirmware::Fault fault)
{
    String text(invalidFileText.text());
    const char16_t* why = PQuellbridgeFirmware::getFaultText(fault);
    if (*why)
    {
        text.append16(u"\n\n");
        text.append16(why);
    }
    showAlert(text);
}

// Blanks typed or pasted around a path are no part of it, unless a file
// has that very name: the path without them then replaces the text.
void dropBlanksAround(UValue* pathValue, const String& text)
{
    String trimmed(text);
    if (!trimmed.trim() || trimmed.isEmpty())
        return;
    FNFileSystem* files = FNFileSystem::instance();
    FNPath literal(text, FPath::kFile);
    FNPath bare(trimmed, FPath::kFile);
    // With " fw.bin " typed, the value becomes "fw.bin" only if the first names no file and the
    // second does. If neither exists the text stays as typed, and applyText in readFirmware judges
    // it.
    if (!files->exists(&literal) && files->exists(&bare))
        static_cast<void>(static_cast<UStringValue*>(pathValue)->setString(ConstString(trimmed)));
}

PQuellbridgeLoader* findLoader()
{
    PStudio* studio = PStudio::instance();
    if (!studio)
        return nullptr;
    // No studio, no device of that name and a device of another class all give null; the
    // controller then works without a loader and keeps Upload unavailable.
    return dynamic_cast<PQuellbridgeLoader*>(studio->findDeviceByName(ConstString(u"QuellbridgeLoader")));
}
} // namespace

void PQuellbridgeLoaderSetup::setCancelFunction(CancelFunction function)
{
    cancelFunction = function;
}

PQuellbridgeLoaderSetup::PQuellbridgeLoaderSetup()
{
    loader = findLoader();
    if (loader)
        loader->addDependent(this);
    addStringValue(this, kPathTag, "path");
    // The template's buttons find their values by these names, so a name must change in both
    // places; the tag is what valueChanged switches on.
    addValue(this, kVerifyTag, "verifyQuellbridge");
    addValue(this, kQuitTag, "quit");
    addValue(this, kSoftwareOnlyTag, "softwareFile");
    addValue(this, kHardwareOnlyTag, "hardwareFile");
    addValue(this, kBothImagesTag, "combinedFile");
    addValue(this, kUploadTag, "uploadQuellbridgeFirmware");
    setEnabled(kUploadTag, false);
    setIntValue(kBothImagesTag, 1);
    setEnabled(kHardwareOnlyTag, false);
    setEnabled(kSoftwareOnlyTag, false);
    setEnabled(kBothImagesTag, false);
}

PQuellbridgeLoaderSetup::~PQuellbridgeLoaderSetup()
{
    // Settled first, while the members are whole: stopReading takes this controller off each
    // reader, and cancel below drops an OpenFirmware message still posted to this object, which
    // could otherwise arrive after its end.
    stopReading();
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FObject*>(this));
    if (loader)
        loader->removeDependent(this);
    if (portSelector)
        portSelector->release();
    if (pathSelector)
        pathSelector->release();
    removeAll();
}

UValue* PQuellbridgeLoaderSetup::findValue(const char* name)
{
    if (loader)
        if (UValue* value = loader->asController()->findValue(name))
            return value;
    return UValueContainer::findValue(name);
}

bool PQuellbridgeLoaderSetup::supports(const char* name)
{
    return name && std::strcmp(name, "hasOwnButtons") == 0;
}

UView* PQuellbridgeLoaderSetup::createView(UIElement* element, UIWizard*)
{
    if (!element)
        return nullptr;
    const char* name = element->getName8();
    if (std::strcmp(name, "pathSelector") == 0)
    {
        UValue* pathValue = getValueByTag(kPathTag);
        // The selector writes its text into the value while it is made: no
        // file is read until the user chooses one.
        pathValue->setTarget(nullptr, kPathTag, false);
        auto* view = new UPathSelectorView(
            element->getRect(), UPathSelectorView::kFileMode | UPathSelectorView::kMustExist, nullptr,
            nullptr, browseText.text(), static_cast<UStringValue*>(pathValue));
        pathValue->setTarget(this, kPathTag, false);
        view->addFileType(const_cast<FFileType*>(&PQuellbridgeFirmware::fileType()));
        if (pathSelector)
            pathSelector->release();
        pathSelector = view;
        // A second reference for the member pathSelector, given back in the destructor; the first,
        // from new, goes to the caller.
        view->addRef();
        return view;
    }
    if (std::strcmp(name, "midiPortSelector") == 0 && loader)
    {
        auto* view = dynamic_cast<UView*>(loader->createView(PDeviceNode::kSetupView));
        if (!view)
            return nullptr;
        if (portSelector)
            portSelector->release();
        portSelector = view;
        view->addRef();
        return view;
    }
    return nullptr;
}

std::int32_t PQuellbridgeLoaderSetup::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("modal apply") && loader)
    {
        applyPortSettings();
        return 1;
    }
    // Minus 1 refuses the close, 0 lets it go on; without a loader no upload can run.
    if (message->isNamed("MsgCloseRequest"))
        return loader && loader->isBusy() ? -1 : 0;
    if (message->isNamed(kOpenFirmwareMessage))
    {
        // The file in use stays while an upload runs (the field takes no
        // input then either): the new one is read once the loader is idle.
        if (loader && loader->isBusy())
            return 1;
        String path;
        // Taking the path empties pathToOpen, so a second message posted for the same file finds
        // nothing to do. The busy return above leaves it filled, and updateFrom posts again when
        // the loader is idle.
        path.take(pathToOpen);
        if (!path.isEmpty())
            setStringByName("path", path.text16());
        return 1;
    }
    return 0;
}

void PQuellbridgeLoaderSetup::openFirmwareWhenRunning(const ConstString& path)
{
    pathToOpen.assign(path);
    postOpenFirmware();
}

void PQuellbridgeLoaderSetup::postOpenFirmware()
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(static_cast<FObject*>(this), new FMessage(kOpenFirmwareMessage), true);
}

void PQuellbridgeLoaderSetup::applyPortSettings()
{
    if (!portSelector)
        return;
    auto* apply = new FMessage("Apply");
    // Called directly, not posted, so the selector has handled the choice before saveSettings
    // writes it and before reconnect reactivates the loader.
    portSelector->receiveMessage(apply);
    apply->release();
    // The choice is kept at once, not only when the program ends.
    static_cast<void>(saveSettings());
}

void PQuellbridgeLoaderSetup::updateEnableState()
{
    const bool idle = !(loader && loader->isBusy());
    if (pathSelector)
        pathSelector->setEnabled(idle);
    if (portSelector)
    {
        portSelector->setEnabled(idle);
        // A view's own flag does not reach the menus inside it: their values
        // decide whether they take clicks and keys.
        std::vector<UView*> pending{portSelector};
        while (!pending.empty())
        {
            UView* view = pending.back();
            pending.pop_back();
            if (auto* control = dynamic_cast<UControl*>(view))
                control->setValueEnabled(idle);
            for (UView* child : view->getSubViews())
                pending.push_back(child);
        }
    }
    setEnabled(kVerifyTag, idle);
    setEnabled(kQuitTag, idle);
    // The test of reading keeps Upload off from the choice of a file until readerDone has cleared
    // it.
    setEnabled(kUploadTag, idle && loader && loader->getFirmware() && !reading);
}

void PQuellbridgeLoaderSetup::updateFrom(CmObject* changed, std::int32_t message)
{
    if (auto* reader = dynamic_cast<PQuellbridgeFirmwareReader*>(changed))
    {
        readerDone(reader);
        return;
    }
    if (loader && changed == loader)
    {
        updateEnableState();
        if (!loader->isBusy() && !pathToOpen.isEmpty())
            postOpenFirmware();
        return;
    }
    if (auto* value = dynamic_cast<UValue*>(changed); value && message == UValue::kChanged)
        valueChanged(value);
}

bool PQuellbridgeLoaderSetup::readyForCommand(UValue* value) const
{
    // A change back to 0 is no command. A true answer also promises a loader, which reconnect and
    // the upload and verify cases use without testing.
    return value->getValue() != 0 && loader && !loader->isBusy();
}

void PQuellbridgeLoaderSetup::reconnect()
{
    // The port choice goes in before reactivate, so that the loader restarts with the choice now
    // shown.
    applyPortSettings();
    static_cast<void>(loader->reactivate());
}

void PQuellbridgeLoaderSetup::valueChanged(UValue* value)
{
    switch (value->getTag())
    {
    case kUploadTag:
        if (readyForCommand(value) && !reading)
        {
            reconnect();
            // Refused while an upload runs: a second press starts nothing.
            // The thread tells its start only at the next idle turn; the
            // dialog goes inactive now, before another press can come.
            if (loader->startUploadThread())
                updateEnableState();
        }
        break;
    case kVerifyTag:
        if (readyForCommand(value))
        {
            reconnect();
            // The answer shows in the device texts ("not verified" without one).
            static_cast<void>(loader->queryVersion());
        }
        break;
    case kPathTag:
        readFirmware(value);
        break;
    case kQuitTag:
        if (readyForCommand(value) && cancelFunction)
            cancelFunction(*this);
        break;
    case kSoftwareOnlyTag:
        setImageFlags(false, true);
        break;
    case kHardwareOnlyTag:
        setImageFlags(true, false);
        break;
    case kBothImagesTag:
        setImageFlags(true, true);
        break;
    default:
        break;
    }
}

void PQuellbridgeLoaderSetup::setImageFlags(bool hardware, bool software)
{
    // The two orders differ: this method takes hardware first, setImageChoice software first.
    // Software only arrives as (false, true) and goes on as (true, false).
    if (loader)
        loader->setImageChoice(software, hardware);
}

void PQuellbridgeLoaderSetup::readFirmware(UValue* pathValue)
{
    String text;
    pathValue->toString(text);
    if (text.isEmpty() || !loader)
        return;
    // The selector decides which path the field holds: a typed path that
    // names no file goes back to the file in use, which stays chosen, so the
    // field and the loader never tell of two different files.
    if (pathSelector)
    {
        dropBlanksAround(pathValue, text);
        // Everything that drops the old file comes after this test, so a refused path leaves the
        // loader's firmware and a running reading untouched.
        if (!pathSelector->applyText())
        {
            showRefusal(PQuellbridgeFirmware::Fault::Missing);
            return;
        }
        pathValue->toString(text);
    }
    // The former file stops being shown and Upload goes off before the new one is read, so a
    // reading that fails leaves nothing of the former on offer.
    loader->showFirmwareInfo(nullptr);
    setEnabled(kUploadTag, false);
    callOffReading();
    const FNPath path(text, FPath::kFile);
    auto* reader = new PQuellbridgeFirmwareReader(path);
    if (!reader->start())
    {
        // Without a thread the file is read here, the window waiting.
        reader->release();
        auto* firmware = new PQuellbridgeFirmware(path);
        useFirmware(firmware);
        firmware->release();
        return;
    }
    reading = reader;
    // Registering after start misses no end: it is told at an idle turn of this same thread, which
    // comes only after this method has returned.
    reading->addDependent(this);
    loader->setStatusText(ConstString(readingText.text()));
}

void PQuellbridgeLoaderSetup::readerDone(PQuellbridgeFirmwareReader* reader)
{
    if (!reader->isDone())
        return;
    reader->removeDependent(this);
    if (reader == reading)
    {
        reading = nullptr;
        if (loader)
            loader->setStatusText(ConstString(u""));
        if (PQuellbridgeFirmware* firmware = reader->getFirmware())
            useFirmware(firmware);
        updateEnableState();
    }
    else
    {
        calledOff.erase(std::remove(calledOff.begin(), calledOff.end(), reader), calledOff.end());
    }
    reader->release();
}

void PQuellbridgeLoaderSetup::callOffReading()
{
    if (!reading)
        return;
    reading->cancel();
    // The thread may still run after cancel, so the reader is kept here until readerDone or
    // stopReading releases it.
    calledOff.push_back(reading);
    reading = nullptr;
    if (loader)
        loader->setStatusText(ConstString(u""));
}

void PQuellbridgeLoaderSetup::stopReading()
{
    // Puts the current reader among the called-off ones, so one loop ends them all. A second call
    // finds the list empty, so runLoaderWindow and the destructor may both call this.
    callOffReading();
    for (PQuellbridgeFirmwareReader* reader : calledOff)
    {
        // Unregistered before the wait, so that no end reaches readerDone, which would erase from
        // calledOff while this loop walks it and release the reader a second time.
        reader->removeDependent(this);
        // A thread that does not end holds the reader itself.
        static_cast<void>(reader->stop());
        reader->release();
    }
    calledOff.clear();
}

void PQuellbridgeLoaderSetup::useFirmware(PQuellbridgeFirmware* firmware)
{
    if (!loader)
        return;
    const std::uint32_t flags = firmware->getFlags();
    if (flags & PQuellbridgeFirmware::kValid)
    {
        loader->showFirmwareInfo(firmware);
        setEnabled(kUploadTag, true);
        const bool software = (flags & PQuellbridgeFirmware::kHasSoftware) != 0;
        const bool hardware = (flags & PQuellbridgeFirmware::kHasHardware) != 0;
        // Flags kValid and kHasHardware alone give Hardware only; with kHasSoftware as well, Both.
        // A valid file with neither leaves the choice as it was.
        if (software && hardware)
            selectImageChoice(kBothImagesTag);
        else if (hardware)
            selectImageChoice(kHardwareOnlyTag);
        else if (software)
            selectImageChoice(kSoftwareOnlyTag);
    }
    else
    {
        showRefusal(firmware->getFault());
        setEnabled(kUploadTag, false);
    }
}

void PQuellbridgeLoaderSetup::selectImageChoice(std::int32_t tag)
{
    switch (tag)
    {
    case kSoftwareOnlyTag:
    case kHardwareOnlyTag:
        // With a single image there is nothing to choose, so its value is set and all three are
        // locked; only a file with both opens them.
        editIntValue(tag, 1);
        setEnabled(kSoftwareOnlyTag, false);
        setEnabled(kHardwareOnlyTag, false);
        setEnabled(kBothImagesTag, false);
        break;
    case kBothImagesTag:
        editIntValue(tag, 1);
        setEnabled(kSoftwareOnlyTag, true);
        setEnabled(kHardwareOnlyTag, true);
        setEnabled(kBothImagesTag, true);
        break;
    default:
        // Any other tag goes back to the state the constructor made: Both, locked.
        setIntValue(kBothImagesTag, 1);
        setEnabled(kSoftwareOnlyTag, false);
        setEnabled(kHardwareOnlyTag, false);
        setEnabled(kBothImagesTag, false);
        break;
    }
}
