#pragma once

// The window list browser: every open window of the application as a tree
// (each window with its child windows indented beneath it), with buttons to
// activate, minimize, restore or close the selected windows, or all of them
// (the mode "All"). "Windows..." of the Window menu opens it: as a document
// window that remembers its place and size (defaults group
// "GWindowsBrowser": "Width", "Height", "XPos", "YPos"), or as a modal
// dialog (GWindowsBrowserDialog) in a document application (mode 0). The
// list follows the desktop.
//
// The mode "Cascaded" acts on the selected windows with the window
// manager's cascade switch on (UWindow::setMinimizeChildrenWithParent):
// their child windows are minimized and restored with them. "Activate"
// is offered only in a document application, and a help button ("window/
// windows") only while the online help exists. Activating a row (double
// click, Return) brings its window to the front and leaves the keyboard in
// the list; the dialog's OK activates the first selected window as it
// closes.
//
// Threads: main thread only.

#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>
#include <vector>

class UMatrixView;
class UScheme;

class GWindowsBrowserController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(GWindowsBrowserController, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kOk = 1;
    static constexpr std::int32_t kMinimize = 1000;
    static constexpr std::int32_t kRestore = 1001;
    static constexpr std::int32_t kCloseWindows = 1002;
    // The cascade switch takes the value ("cascade"; no control of the
    // built-in view carries it).
    static constexpr std::int32_t kCascade = 1003;
    static constexpr std::int32_t kActivate = 1004;
    static constexpr std::int32_t kMode = 1005;
    // Modes of the "mode" value.
    static constexpr std::int32_t kSelected = 0;
    static constexpr std::int32_t kCascaded = 1;
    static constexpr std::int32_t kAll = 2;

    // The help topic of the browser's help button.
    static constexpr const char* kHelpTopic = "window/windows";

    GWindowsBrowserController();
    ~GWindowsBrowserController() override;
    GWindowsBrowserController(const GWindowsBrowserController&) = delete;
    GWindowsBrowserController& operator=(const GWindowsBrowserController&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The browser's view for this controller, laid out with the scheme's
    // margin and button sizes; null when it cannot be built.
    UView* buildView(UScheme* scheme);

    UView* createView(UIElement* element, UIWizard* builder) override;
    // "hasOwnButtons"; "canActivate" in a document application (mode 0);
    // "hasHelp" while the online help exists.
    bool supports(const char* name) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Idle": the list follows the desktop's windows.
    std::int32_t receiveMessage(FMessage* message) override;

    // The desktop's windows depth first, children after their parent, with
    // their depth; the browser's own window included. The list is made
    // again at idle: a window may have closed since, and is used only
    // through windowAt.
    struct Entry
    {
        UWindow* window;
        std::int32_t depth;
    };
    const std::vector<Entry>& getEntries() const { return entries; }
    void rebuild();
    // The row's window while the desktop still holds it; null for a window
    // closed since the list was made, and outside the rows.
    UWindow* windowAt(std::int32_t row) const;
    UMatrixView* getList() const { return list; }
    // The row's window comes to the front; the keyboard goes back to the
    // list.
    void activateRow(std::int32_t row);

private:
    // The window of the first selected row, or null.
    UWindow* firstSelected();
    std::vector<UWindow*> targets(bool closing);
    void act(std::int32_t tag);

    std::vector<Entry> entries;
    // Not counted: a sub-view of the browser.
    UMatrixView* list = nullptr;
};

class GWindowsBrowserWindow : public UDocWindow
{
public:
    DECLARE_CLASS_NAMES(GWindowsBrowserWindow, UDocWindow)

    // With a new controller and its view, at the place and size the
    // defaults keep (placed on the screen the first time), within its size
    // limits; not shown yet.
    GWindowsBrowserWindow();
    // Keeps its place and size in the defaults.
    ~GWindowsBrowserWindow() override;
    CmObject* clone() const override { return nullptr; }
};

// The browser in a modal dialog titled "Windows", sized to its view.
class GWindowsBrowserDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(GWindowsBrowserDialog, UModalDialog)

    GWindowsBrowserDialog();
    CmObject* clone() const override { return nullptr; }

    GWindowsBrowserController* getBrowser() const;
};

// Brings an open browser window to the front, or opens one; in a document
// application (mode 0) runs the browser as a modal dialog instead.
void openWindowsBrowser();
