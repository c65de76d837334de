#pragma once

// The window list browser: every open window of the application as a tree
// (each window with its child windows indented beneath it), with buttons to
// activate, minimize, restore or close the selected windows, or all of them
// (the mode "All"). "Windows..." of the Window menu opens it: as a document
// window that remembers its place and size (defaults group
// "GWindowsBrowser": "Width", "Height", "XPos", "YPos"), or as a modal
// dialog in a document application (mode 0). The list follows the desktop.
//
// Threads: main thread only.

#include "ui/shell/udocwindow.h"
#include "ui/values/uvaluecontainer.h"

#include <cstdint>
#include <vector>

class UMatrixView;

class GWindowsBrowserController : public UValueContainer
{
public:
    DECLARE_CLASS_NAMES(GWindowsBrowserController, UValueContainer)

    // Value tags.
    static constexpr std::int32_t kOk = 1;
    static constexpr std::int32_t kMinimize = 1000;
    static constexpr std::int32_t kRestore = 1001;
    static constexpr std::int32_t kCloseWindows = 1002;
    static constexpr std::int32_t kActivate = 1004;
    static constexpr std::int32_t kMode = 1005;
    // Modes of the "mode" value.
    static constexpr std::int32_t kSelected = 0;
    static constexpr std::int32_t kCascaded = 1;
    static constexpr std::int32_t kAll = 2;

    static const char* const kTemplateText;

    GWindowsBrowserController();
    ~GWindowsBrowserController() override;
    GWindowsBrowserController(const GWindowsBrowserController&) = delete;
    GWindowsBrowserController& operator=(const GWindowsBrowserController&) = delete;
    CmObject* clone() const override { return nullptr; }

    UView* createView(UIElement* element, UIWizard* builder) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Idle": the list follows the desktop's windows.
    std::int32_t receiveMessage(FMessage* message) override;

    // The desktop's windows depth first, children after their parent, with
    // their depth; the browser's own window included.
    struct Entry
    {
        UWindow* window;
        std::int32_t depth;
    };
    const std::vector<Entry>& getEntries() const { return entries; }
    void rebuild();
    UMatrixView* getList() const { return list; }

private:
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

    GWindowsBrowserWindow();
    // Keeps its place and size in the defaults.
    ~GWindowsBrowserWindow() override;
    CmObject* clone() const override { return nullptr; }
};

// Brings an open browser window to the front, or opens one; in a document
// application (mode 0) runs the browser as a modal dialog instead.
void openWindowsBrowser();
