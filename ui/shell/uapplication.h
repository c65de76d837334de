#pragma once

// UApplication: the one application object of the process. The program's
// entry function makes the program's subclass, calls run once and releases
// it; everything the program does happens inside run. The object owns the
// start-up sequence (drawing schemes, translation, the start hook, the
// start-up procedures, the splash wait), knows the application's name,
// version, build and language, offers the hooks a program overrides (start
// hook, main hook, documents, about box, keys) and tears the controller down
// when it goes. The loop itself belongs to the controller (UController).
//
// run: the schemes are made (an alert about a damaged translation document
// is drawn with them), the translator loads (switched off by
// setTranslationEnabled(false)), and the templates get the symbol
// "Language:Asia" when its language is Japanese, Chinese or Korean; the
// splash is shown (showAbout), the start hook runs (startApplication: the start-up
// procedures up to order 0), then those up to 99, the splash wait
// (isSplashShown), those up to 100 (completeStartup), and the controller's
// runMain, which runs the application's main hook and the message loop
// until the application quits. A refused platform start (another instance
// runs: it is handed this one's document instead) or a start hook that asks
// to quit ends run at once. requestQuit asks canQuit, then the desktop to
// close every window; only then is the application quitting, for good.
//
// A program that shows a splash opens its about box from showAbout (true)
// with openAboutDialog; start-up status texts then go to its info line. A
// program with skins loads one with loadSkin, or its last one in the
// background during start-up (startSkinLoading), consulting the skin
// manager (FSkinManager) when it made one. Quellflash does neither.
//
// The splash and its status texts are in uapplicationabout.cpp, the skins in
// uapplicationskin.cpp.
//
// Threads: main thread only, except the background skin loader (see
// startSkinLoading).

#include "base/cmobject.h"
#include "files/fnpath.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FComponentDescription;
class FThread;
class IPlatformEventHandler;
class UAboutDialog;
class UController;
class UEventHandler;
class UMenu;
class UMenuBar;
class UMenuItem;
class UIDescription;
class UView;
class UWindow;
struct UKeyCode;

class UApplication : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UApplication, CmObject)

    // Mode 0 document application, 1 dialog application (the frame window is
    // never shown), 3 as 1 and closing the frame never ends the application.
    // A null name is "Application". The handler is for tests (not owned);
    // null is the platform's own.
    UApplication(std::int32_t mode, const char16_t* name, IPlatformEventHandler* handler = nullptr);
    UApplication(const UApplication&) = delete;
    UApplication& operator=(const UApplication&) = delete;
    ~UApplication() override;

    // The application, or null. Inline: every undo and redo step asks.
    static UApplication* get() { return theApplication; }

    // The whole run: start-up, then the controller's loop until it quits.
    virtual void run();
    // The main hook, once the application runs on the platform; empty.
    virtual void runMain() {}
    // The start hook: the start-up procedures up to order 0; their result.
    virtual bool startApplication();
    // The second half of start-up: procedures up to order 100, then the
    // splash closes.
    virtual void completeStartup();
    // The default and the system drawing scheme; true.
    virtual bool createSchemes();
    // Asked before quitting; true.
    virtual bool canQuit(std::int32_t flags);

    virtual void setActive(bool state) { active = state; }
    virtual bool isActive() const { return active; }

    virtual std::u16string getName() const { return name; }
    virtual void setName(const char16_t* newName);
    // The title of windows and alerts: the name.
    virtual std::u16string getTitle() const { return getName(); }
    virtual std::u16string getVersionText() const { return versionText; }
    virtual std::u16string getBuildText() const { return buildText; }
    virtual void setVersion(const char16_t* version, const char16_t* build);
    virtual void setLanguage(std::int32_t number) { language = number; }
    virtual std::int32_t getLanguage() const { return language; }
    virtual std::uint32_t getCreatorCode() const { return 0x3F3F3F3F; }
    // The name the user's settings folder takes.
    virtual std::u16string getSettingsFolderName() const { return getName(); }

    // With splash false shows the name in an alert; with true a program
    // opens its about box as splash window (none here).
    virtual void showAbout(bool splash);
    // Closes the splash window, if one is shown.
    virtual void closeAbout();
    // True while a splash window is shown; the start waits for it.
    bool isSplashShown() const { return splashWindow != nullptr; }
    // A line of progress for the splash while it is shown (what start-up
    // is doing, such as the plug-in module being read), after
    // "Initializing: " when the about box asks for it; painted at once.
    virtual void setStartupStatus(const char16_t* text);
    // Opens the about box with the caller's reference: a modeless one is
    // shown as the splash window (the open window holds that reference),
    // a modal one runs until it is closed.
    void openAboutDialog(UAboutDialog* dialog);

    // ---- Skins ----
    // States of the background skin load.
    static constexpr std::int32_t kSkinLoadNone = -2;
    static constexpr std::int32_t kSkinLoadFailed = -1;
    static constexpr std::int32_t kSkinLoaded = 0;
    static constexpr std::int32_t kSkinLoading = 1;
    // Loads the skin file: the builder's description becomes the skin's.
    // With a skin manager the file must validate and be listed. With
    // showMessages every failure is told in an alert. On success, when
    // shouldRememberSkin, the manager makes it current and the defaults
    // keep it as "UApplication"/"LastSkinfile" (true); else false, the skin
    // staying loaded.
    bool loadSkin(const FNPath& path, bool showMessages);
    // Tries, each path at most once, the remembered skin (when present and
    // listed by the manager, if there is one), the manager's preferred skin
    // and its first skin; true at the first that loads.
    bool loadLastSkin(bool showMessages);
    // Runs loadLastSkin without messages on a thread of its own;
    // completeStartup waits for it and quits when it failed. The main
    // thread leaves the view builder alone meanwhile.
    void startSkinLoading();
    [[nodiscard]] std::int32_t getSkinLoadState() const { return skinLoadState.load(); }
    // Whether a loaded skin is remembered; true.
    virtual bool shouldRememberSkin() { return true; }
    void setSkinPath(const FNPath& path) { skinPath = path; }
    [[nodiscard]] const FNPath& getSkinPath() const { return skinPath; }
    // The view builder's hook for "control" elements of classes that only
    // the application knows; null.
    virtual UView* createCustomView(const char* className, UIDescription* description);

    // Told of every component the component registry adds; nothing here.
    virtual void componentRegistered(FComponentDescription* description) { (void)description; }

    // Opens a document; false.
    virtual bool openDocument(const char16_t* path, std::int32_t flags);
    // openDocument for each; true when one succeeded.
    virtual bool openDocuments(const std::vector<std::u16string>& paths);
    virtual bool canOpenDocument(const char16_t* path);
    // A key no window took: the main menu bar's shortcuts, then the keys of
    // the command table; whether one took it.
    virtual bool handleKey(const UKeyCode& key);

    // The standard menu bar ("File" and "Edit", their items sent to the
    // application); the start hands it to the controller as main menu bar.
    // A program without menu bar answers null. The caller's reference.
    virtual UMenuBar* createMenuBar();
    // The standard item of that tag: 1 to 7 of the File menu, 8 to 15 of
    // the Edit menu, 16 of the main menu bar's window menu; null for other
    // tags and missing menus. Borrowed.
    virtual UMenuItem* getStandardMenuItem(std::int32_t tag);
    virtual UMenu* getFileMenu() { return fileMenu; }
    virtual UMenu* getEditMenu() { return editMenu; }
    // A menu that goes leaves the window manager's workspace menus; without
    // a window manager there is nothing to leave.
    virtual void removeMenuTarget(CmObject* target);

    // The standard menu commands of the application: "MenuSelect" with the
    // tag 7 (Quit) asks the controller to quit, with 16 (About) shows the
    // about box; "MenuCanSelect" enables both. Other messages: 0.
    std::int32_t receiveMessage(FMessage* message) override;

    // The mode given at construction.
    std::int32_t getMode() const { return mode; }
    bool hasStartFailed() const { return startFailed; }
    UController* getController() const { return controller; }

    // Milliseconds since start before a splash window closes on its own.
    static void setSplashTime(std::int32_t milliseconds);
    static void setTranslationEnabled(bool enabled);
    // A process-wide time value that only grows: calendar seconds times 1000
    // plus the milliseconds of the tick count, else the previous value + 1.
    static std::uint32_t nextUniqueTime();

private:
    // Set by the constructor, cleared by the destructor.
    static inline UApplication* theApplication = nullptr;
    void waitForSplash(std::uint32_t splashStart);
    // Waits until a background skin load has ended; its state.
    std::int32_t finishSkinLoading();

    std::int32_t mode;
    bool active = false;
    bool startFailed = false;
    std::u16string name;
    std::u16string versionText = u"Uninitialized";
    std::u16string buildText;
    std::int32_t language = 0;
    UController* controller = nullptr;
    // The standard menus createMenuBar built (counted), else null.
    UMenu* fileMenu = nullptr;
    UMenu* editMenu = nullptr;
    // The application-wide event hook, made with the application.
    UEventHandler* eventHook = nullptr;
    // The about box while it is the splash (counted), else null.
    UWindow* splashWindow = nullptr;
    std::atomic<std::int32_t> skinLoadState{kSkinLoadNone};
    // The background skin loader while it exists (joined by the main thread).
    std::unique_ptr<FThread> skinLoader;
    FNPath skinPath;
};
