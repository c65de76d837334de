#pragma once

// UWindowManager: the one keeper of window layouts (uwindowlayout.h) and
// window factories (uwindowfactory.h).
//
// Layouts are named snapshots that the user captures and restores at will;
// they are kept in the settings file "Window Layouts" (root "Layouts"), or
// per project. Workspaces are the working arrangements of the current
// project: one is active, and switching to another first saves the current
// arrangement into the active one unless it is locked. The manager feeds the
// "Workspaces" menus (createWorkspacesMenu) and the title of the "Window"
// menu, and answers their "MenuSelect" and the actions of the categories
// "Workspaces" and "Window Layout" ("Interpret").
//
// It is made on first use (instance) and does nothing visible until enabled
// (enable): only then are its menus updated, its messages answered and the
// "Window Layouts" file read at the defaults' load and written at their
// save. Enabling also makes it a command handler of the program's command
// table (commandtable.h), when there is one, with default keys for the
// workspaces: Ctrl+keypad 0 "New", Alt+keypad 0 "Lock/Unlock Active
// Workspace", W "Organize" and Alt+keypad 1 to 9 "Workspace 1" to "9".
// A "Window Layouts" file that cannot be read is moved aside as
// "Window Layouts_damaged.xml" and the user told so (files/settingsfile.h);
// the program goes on with no layouts, and the next save writes a fresh
// file.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <vector>

class FAttributes;
class FObjectArchive;
class FStream;
class UMenu;
class UWindow;
class UWindowFactory;
class UWindowLayout;

class UWindowManager : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UWindowManager, CmObject)

    // Flags.
    static constexpr std::uint16_t kModified = 0x2;
    // Captures record the desktop's size (only around the captures that
    // switch workspaces and around restoreLayoutForWindow).
    static constexpr std::uint16_t kCaptureScreenSize = 0x4;
    static constexpr std::uint16_t kMenusEnabled = 0x8;
    static constexpr std::uint16_t kUseLayoutIDs = 0x10;
    static constexpr std::uint16_t kUseProjectLayouts = 0x20;
    static constexpr std::uint16_t kAutoInstantiate = 0x40;

    // Menu tags (the manager is the items' receiver).
    static constexpr std::int32_t kNewLayoutTag = 2;
    static constexpr std::int32_t kOrganizeTag = 3;
    static constexpr std::int32_t kFirstLayoutTag = 4;
    static constexpr std::int32_t kLastLayoutTag = 1003;
    static constexpr std::int32_t kRecaptureTag = 1024;
    static constexpr std::int32_t kNewWorkspaceTag = 1025;
    static constexpr std::int32_t kFirstWorkspaceTag = 1026;
    static constexpr std::int32_t kLastWorkspaceTag = 2025;
    static constexpr std::int32_t kOrganizeMoreTag = 2046;
    static constexpr std::int32_t kLockTag = 2048;

    // The settings file and its root.
    static constexpr const char* kFileName = "Window Layouts";
    static constexpr const char* kRootName = "Layouts";

    UWindowManager();
    UWindowManager(const UWindowManager&) = delete;
    UWindowManager& operator=(const UWindowManager&) = delete;
    ~UWindowManager() override;

    CmObject* clone() const override { return nullptr; }
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    // Binary form: int32 version 1, int16 settings flags (layout IDs,
    // project layouts, auto-instantiate), the global layouts (int32 marker,
    // -1 for none, int32 count, each layout's binary form), int16 reserved.
    // Another version reads as nothing. A layout that cannot be read fails
    // the read and leaves the layouts as they were.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    std::int32_t receiveMessage(FMessage* message) override;

    // ---- The one instance ----

    static UWindowManager* instance();
    // Whether the instance was made (without making it).
    static bool hasInstance();
    // Ends the instance (the exit procedure; tests between cases).
    static void releaseInstance();
    // Switches the manager on for the run (once), making the instance and
    // registering it and its default keys with the command table.
    static void enable();
    static bool isEnabled();
    void enableMenus();
    void disableMenus();

    // Reads "Window Layouts"; a damaged file is moved aside and told.
    void load();
    // Writes "Window Layouts"; false when it could not be written.
    bool save();

    // ---- Layouts (the layouts in use) ----

    // Index of the new layout, 1 with dialog, -1 when cancelled.
    std::int32_t newLayout(bool withDialog);
    // A new layout captured with the screen size; the caller owns it.
    UWindowLayout* newLayoutFromScreen(std::int32_t captureMode);
    bool recaptureLayout();
    bool restoreLayout(std::int32_t index);
    bool removeLayout(std::int32_t index);
    bool renameLayout(std::int32_t index, const char16_t* text);
    bool setLayoutID(std::int32_t index, std::int32_t id);
    bool toggleLayoutLock(std::int32_t index);
    void setCurrentLayout(UWindowLayout* layout);
    std::int32_t layoutCount() const;
    UWindowLayout* layoutAt(std::int32_t index) const;
    String layoutName(std::int32_t index) const;
    std::int32_t layoutID(std::int32_t index) const;
    std::int32_t indexOfLayout(const UWindowLayout* layout) const;
    std::int32_t currentLayoutIndex() const;
    bool isCurrentLayout(std::int32_t index) const;
    bool layoutToWorkspace(std::int32_t index);
    bool workspaceToLayout(std::int32_t index);

    // ---- Workspaces ----

    std::int32_t workspaceCount() const { return static_cast<std::int32_t>(workspaces.size()); }
    UWindowLayout* workspaceAt(std::int32_t index) const;
    String workspaceName(std::int32_t index) const;
    std::int32_t workspaceID(std::int32_t index) const;
    std::int32_t activeIndex() const;
    std::int32_t newWorkspace(bool withDialog);
    bool activateWorkspace(std::int32_t index);
    bool removeWorkspace(std::int32_t index);
    bool renameWorkspace(std::int32_t index, const char16_t* text);
    bool setWorkspaceID(std::int32_t index, std::int32_t id);
    bool toggleWorkspaceLock(std::int32_t index);
    // The first workspace (or layout in use) with that ID; -1 when none.
    std::int32_t indexOfID(std::int32_t id, bool inWorkspaces) const;

    // ---- Settings ----

    void setUseLayoutIDs(bool on);
    void setUseProjectLayouts(bool on);
    void setAutoInstantiate(bool on);
    bool hasFlag(std::uint16_t bit) const { return (flags & bit) != 0; }
    bool isModified() const { return hasFlag(kModified); }
    void setModified() { setFlag(kModified, true); }
    void clearModified() { setFlag(kModified, false); }
    std::int32_t getMode() const { return mode; }

    // ---- Projects ----

    void storeProject(FAttributes* attributes);
    // The list's layouts become the workspaces (taken over); without a list
    // copies of the global layouts, or one workspace "Main".
    void initProject(std::vector<UWindowLayout*>* list);
    bool restoreProject(FAttributes* attributes);

    // ---- Factories ----

    // Takes a reference.
    void addFactory(UWindowFactory* factory);
    // Releases the manager's reference.
    bool removeFactory(UWindowFactory* factory);
    UWindowFactory* findFactoryByID(const char* id) const;
    UWindowFactory* findFactoryForWindow(UWindow* window) const;

    // ---- Other ----

    // Restores the layout around the given window (which keeps its place).
    bool restoreLayoutForWindow(UWindow* window, std::int32_t layoutMode, CmObject* layout);
    // Reads a list of layouts in the binary form, then an int32 index, and
    // answers the layout at that index with a reference for the caller; null
    // for a bad index or a failed read.
    [[nodiscard]] static UWindowLayout* readLayoutAt(FStream& stream);
    void openOrganizer();
    // A new "Workspaces" menu, kept up to date until it is destroyed.
    UMenu* createWorkspacesMenu();
    void fillWorkspacesMenu(UMenu* menu);
    // A menu going away is no longer updated.
    void forgetMenu(UMenu* menu);
    void updateMenus();
    // The "Window" menu's title: "Window", with the active workspace's number
    // while the menus are enabled.
    String windowMenuTitle() const;

private:
    void setFlag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    std::vector<UWindowLayout*>& layoutsInUse();
    const std::vector<UWindowLayout*>& layoutsInUse() const;
    void changedAndModified();
    static void releaseAll(std::vector<UWindowLayout*>& list);
    static void readLayouts(FAttributes* set, std::vector<UWindowLayout*>& list);
    // False (with the list emptied) when a layout cannot be read.
    static bool readBinaryLayouts(FObjectArchive& archive, std::vector<UWindowLayout*>& list);
    static void writeLayouts(FAttributes* set, const std::vector<UWindowLayout*>& list);
    // A capture of the screen into a new workspace layout like `like` (name,
    // ID, lock); null when the capture failed.
    UWindowLayout* captureLike(const UWindowLayout* like, bool locked);
    void replaceWorkspace(std::int32_t index, UWindowLayout* layout);
    std::int32_t interpret(FMessage* message);
    void performTag(std::int32_t tag);

    std::uint16_t flags = kAutoInstantiate;
    std::int16_t reserved = -1;
    // Owned.
    std::vector<UWindowLayout*> layouts;
    std::vector<UWindowLayout*> workspaces;
    std::vector<UWindowLayout*> projectLayouts;
    UWindowLayout* activeWorkspace = nullptr;
    UWindowLayout* currentLayout = nullptr;
    // Counted.
    std::vector<UWindowFactory*> factories;
    // Not counted; a menu takes itself out as it goes.
    std::vector<UMenu*> workspaceMenus;
    std::int32_t mode = 0;
};
