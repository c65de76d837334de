#pragma once

// PQuellbridgeLoaderSetup: the controller of the uploader's setup dialog
// (the template "QuellbridgeLoaderSetup"). It owns the dialog's command
// values, makes the template's two custom views (the MIDI port selector
// and the firmware file's path selector), and turns what the user does into
// actions on the studio's loader: reading a chosen file, choosing the
// images, checking the device and starting an upload.
//
// A file typed (and taken with Return) or chosen with Browse... is read the
// same way, from the path the selector accepted. Blanks around a typed path
// are dropped when no file has the name with them. A typed path that names
// no file is refused with "Invalid firmware file.": the field goes back to
// the file in use, which stays the one shown and uploaded. Every refusal's
// alert says why under that line (the reader's fault text).
//
// A file is read on a thread of its own (PQuellbridgeFirmwareReader), so
// that the window keeps answering however large the file: meanwhile the
// status line says that the file is being read, the file texts are empty
// and Upload is unavailable; the result arrives at idle. A file chosen while
// another is read takes its place: the earlier reading is called off and
// its result dropped. Closing the window (stopReading, or the controller's
// end) calls off every reading and waits for its thread.
//
// The file the program was started with is read once the dialog runs (at
// its first idle turn, so that an alert stands over the window), as if its
// path had been typed.
//
// Controls find their values by name: the loader's values first (versions,
// file texts, status), then the dialog's own.
//
// Threads: main thread only. The loader reports its start and end of an
// upload through its change notification, which reaches this controller at
// idle on the main thread when the loader thread causes it, so the enabled
// states are only ever changed here. A reader tells the end of its reading
// the same way, at idle on the main thread.

#include "base/fstring.h"
#include "ui/values/uvaluecontainer.h"

#include <vector>

class PQuellbridgeFirmware;
class PQuellbridgeFirmwareReader;
class PQuellbridgeLoader;
class UPathSelectorView;
class UView;

class PQuellbridgeLoaderSetup : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(PQuellbridgeLoaderSetup, UValueContainer)

    // Tags of the dialog's values.
    static constexpr std::int32_t kUploadTag = 100;
    static constexpr std::int32_t kVerifyTag = 101;
    static constexpr std::int32_t kPathTag = 102;
    static constexpr std::int32_t kQuitTag = 104;
    static constexpr std::int32_t kSoftwareOnlyTag = 105;
    static constexpr std::int32_t kHardwareOnlyTag = 106;
    static constexpr std::int32_t kBothImagesTag = 107;

    // Finds the studio's loader (none when the studio has none) and makes
    // the values.
    PQuellbridgeLoaderSetup();
    PQuellbridgeLoaderSetup(const PQuellbridgeLoaderSetup&) = delete;
    PQuellbridgeLoaderSetup& operator=(const PQuellbridgeLoaderSetup&) = delete;
    ~PQuellbridgeLoaderSetup() override;
    // The controller of one running dialog: it is not copied.
    CmObject* clone() const override { return nullptr; }

    PQuellbridgeLoader* getLoader() const { return loader; }
    UView* getPortSelector() const { return portSelector; }
    UPathSelectorView* getPathSelector() const { return pathSelector; }

    // IController: the loader's values, then the dialog's; the two custom
    // views by the element's name.
    UValue* findValue(const char* name) override;
    UView* createView(UIElement* element, UIWizard* builder) override;
    bool supports(const char* name) override;

    // "modal apply" stores the port choice; "MsgCloseRequest" is refused
    // while an upload runs; "OpenFirmware" reads the file of
    // openFirmwareWhenRunning (once the upload has ended, when one runs).
    std::int32_t receiveMessage(FMessage* message) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Stores the port choice of the port selector, reconnects the loader and
    // writes the defaults (a no-op before the program read them).
    void applyPortSettings();
    // While the loader is busy everything but the status is inactive; Upload
    // needs a firmware as well.
    void updateEnableState();
    void selectImageChoice(std::int32_t tag);
    // Reads the firmware file at the next idle turn (posted to this
    // controller), as if its path had been typed into the field and taken
    // with Return: the same alerts, the same file in use. During an upload
    // the file is read when the upload has ended; a later call replaces a
    // file not yet read.
    void openFirmwareWhenRunning(const ConstString& path);

    // The reading of the file chosen last, while it runs; null otherwise.
    PQuellbridgeFirmwareReader* getFirmwareReader() const { return reading; }
    // The readings whose end has not been told yet: that one and those
    // called off.
    std::size_t countReadings() const { return calledOff.size() + (reading ? 1 : 0); }
    // Calls off every reading and waits for its thread (the window closes).
    void stopReading();

    // The dialog's window closes as cancelled when Quit is pressed; the
    // window layer installs how that window is found.
    using CancelFunction = void (*)(PQuellbridgeLoaderSetup& setup);
    static void setCancelFunction(CancelFunction function);

private:
    void valueChanged(UValue* value);
    void readFirmware(UValue* pathValue);
    // The result of the reading of the file chosen last.
    void useFirmware(PQuellbridgeFirmware* firmware);
    // A reader told its end.
    void readerDone(PQuellbridgeFirmwareReader* reader);
    // Calls off the current reading; its result is dropped when it comes.
    void callOffReading();
    void postOpenFirmware();
    void setImageFlags(bool hardware, bool software);
    [[nodiscard]] bool readyForCommand(UValue* value) const;
    void reconnect();

    PQuellbridgeLoader* loader = nullptr;
    UView* portSelector = nullptr;
    UPathSelectorView* pathSelector = nullptr;
    String pathToOpen; // of openFirmwareWhenRunning
    PQuellbridgeFirmwareReader* reading = nullptr;
    // Readings called off whose threads have not yet told their end.
    std::vector<PQuellbridgeFirmwareReader*> calledOff;
};
