#pragma once

// UTextEditController: the controller of a window that shows a text file
// in a text stream viewer. Its template names the viewer's place
// "editView"; the controller makes the viewer there, inside a scroll view.
// "openFile" asks for a text file (the file dialog of the shell, offering
// the file type "Text File") and shows it; "saveFile" copies the shown
// stream into a file the user names; both go back to 0 when acted on, so
// that a button that stays pressed acts at every press. The window's title
// is the file's name ("Untitled" without one).
//
// Threads: main thread only.

#include "base/ffiletype.h"
#include "ui/values/uvaluecontainer.h"

#include <vector>

class FStream;
class UTextStreamViewer;

class UTextEditController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(UTextEditController, UValueContainer)

    static constexpr std::int32_t kOpenFileTag = 0;
    static constexpr std::int32_t kSaveFileTag = 1;

    // The file type the dialogs offer.
    static const FFileType& textFileType();

    // stream may be null.
    explicit UTextEditController(FStream* stream);
    UTextEditController(const UTextEditController&) = delete;
    UTextEditController& operator=(const UTextEditController&) = delete;
    ~UTextEditController() override;
    CmObject* clone() const override { return nullptr; }

    // "editView": a viewer on the stream in a scroll view of the element's
    // rectangle; other names make nothing here.
    UView* createView(UIElement* element, UIWizard* builder) override;
    // Holds the stream, shows it and retitles the window.
    void setStream(FStream* stream);
    FStream* getStream() const { return stream; }
    UTextStreamViewer* getViewer() const { return viewer; }
    // The given name, else the file's name, else "Untitled".
    void updateWindowTitle(const char16_t* name);

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Before Open" retitles the window.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    void openFile();
    void saveFile();

    FStream* stream = nullptr;
    // Not counted: the window holds it.
    UTextStreamViewer* viewer = nullptr;
    std::vector<FFileType*> fileTypes;
};
