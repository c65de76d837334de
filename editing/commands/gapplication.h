#pragma once

// GApplication: the application of document-editing programs. It answers
// the standard "File" and "Edit" commands (documents are GDocuments, read
// and written as one object of the binary object archive), keeps the
// recent documents with their menus, holds the current action processor
// whose history Undo and Redo walk (its own default processor unless an
// editor installs another) and titles the Undo and Redo items after it,
// and keeps the usage profile while the user allows it. It also offers the
// framework's standard default keys and application preferences.
//
// Threads: main thread only, except recordUsage (any thread).

#include "editing/commands/usageprofile.h"
#include "ui/shell/uapplication.h"

#include <cstdint>
#include <vector>

class FFileType;
class FNPath;
class GActionProcessor;
class GActionProcessorBase;
class GDocument;
class UMenu;
class UMenuItem;

class GApplication : public UApplication
{
public:
    DECLARE_CLASS_NAMES(GApplication, UApplication)

    // Flags of createApplicationPreferences.
    enum PreferenceFlags : std::int32_t
    {
        kKnobModePreference = 0x01,
        kShowTipsPreference = 0x02,
        kMaxUndoPreference = 0x04,
        kUndoBranchesPreference = 0x08,
        kDragDelayPreference = 0x10,
        kSliderModePreference = 0x20,
        kUsageProfilePreferences = 0x40,
    };

    // Makes a GActionProcessor the program's default and current processor.
    GApplication(std::int32_t mode, const char16_t* name, IPlatformEventHandler* handler = nullptr);
    ~GApplication() override;

    // The application object when it is a GApplication, else null.
    static GApplication* get();

    // Reads "Usage Profile" of the defaults group "GApplication", loads the
    // profile, runs, then rebuilds the recent-documents menus.
    void run() override;
    std::int32_t receiveMessage(FMessage* message) override;
    // The standard menus, their items bound to the standard commands, and
    // "Preferences..." and "Key Commands..." after "Revert".
    UMenuBar* createMenuBar() override;
    void removeMenuTarget(CmObject* target) override;

    // ---- Documents ----
    virtual GDocument* newDocument(std::int32_t kind);
    // Without a path the user chooses one ("Open"); with flags 0 a document
    // already open at the chosen path is answered. Null when nothing was
    // read or the document refused to initialise.
    using UApplication::openDocument;
    virtual GDocument* openDocument(FNPath* path, std::int32_t flags);
    // To the path, else the document's; false without either or when the
    // file cannot be written.
    virtual bool saveDocument(GDocument* document, FNPath* path);
    virtual GDocument* getActiveDocument() { return nullptr; }
    virtual void getDocumentFileTypes(std::int32_t forOpen, std::vector<const FFileType*>& types);
    virtual const FFileType& getDocumentFileType();
    virtual bool isDocumentFile(FNPath& path);
    virtual bool openFileFromShell(FNPath* path, FNPath* projectFolder);
    void addDocument(GDocument* document);
    void removeDocument(GDocument* document);
    const std::vector<GDocument*>& getDocuments() const { return documents; }
    virtual void setKnobMode(std::int32_t mode) { (void)mode; }

    // ---- Menus ----
    virtual UMenuItem* addCommandMenuItem(UMenu* menu, const char* category, const char* name,
                                          const char16_t* title, std::int32_t index);
    // The first item of the tag (through submenus) bound to the command.
    virtual UMenuItem* bindMenuItem(UMenu* menu, std::int32_t tag, const char* category, const char* name);
    virtual void bindCommandToItem(UMenuItem* item, const char* category, const char* name,
                                   const char16_t* title);
    // A submenu listing the recent documents; kept filled. Borrowed.
    virtual UMenu* addRecentDocumentsMenu(const char16_t* title);
    virtual void addRecentDocument(const FNPath& path);
    // The given menu, else every recent-documents menu.
    virtual void updateRecentDocumentsMenus(UMenu* menu);
    // Undo and Redo items of the menu bar titled after the processor.
    void updateEditMenus(UMenuBar* bar, GActionProcessorBase* processor);

    // ---- Action processors ----
    GActionProcessorBase* getActionProcessor() const { return currentProcessor; }
    GActionProcessorBase* getOwnOrDefaultActionProcessor() const;
    // Null: the own processor, else the default one.
    void setActionProcessor(GActionProcessorBase* processor);
    void setOwnActionProcessor(GActionProcessorBase* processor);
    // A processor that goes while current.
    void processorDestroyed(GActionProcessorBase* processor);

    // ---- Usage profile ----
    void recordUsage(const char* category, const char* name, std::int32_t count);
    void setUsageProfiling(bool enabled) { usageProfiling = enabled; }
    bool isUsageProfiling() const { return usageProfiling; }
    UsageList& getUsageList() { return usage; }
    void loadUsageProfile();
    void saveUsageProfile();
    // The mail program with the profile saved as "Sent Usage Profile"; too
    // few uses (fewer than 5 entries or 20 in all) only say so. Nothing
    // without a mail opener.
    void sendUsageProfile();
    // How the mail program is reached (address, subject); null: none.
    using MailOpener = bool (*)(const char16_t* address, const char16_t* subject);
    static void setMailOpener(MailOpener opener);

    CmObject* getAuxiliaryObject() const { return auxiliary; }
    void setAuxiliaryObject(CmObject* object);

    // The 33 standard default keys of "File", "Edit" and "Navigate".
    static void registerDefaultKeyCommands();
    // The standard preferences chosen by the flags; nothing without a
    // global preference manager.
    static void createApplicationPreferences(std::int32_t flags);

private:
    bool saveActiveDocument(bool newVersion);
    bool saveActiveDocumentAs();
    bool revertActiveDocument();
    std::int32_t interpret(FMessage* message, bool perform);

    std::vector<GDocument*> documents; // not counted
    std::vector<UMenu*> recentMenus;   // counted
    GActionProcessorBase* currentProcessor = nullptr;
    GActionProcessorBase* ownProcessor = nullptr;
    GActionProcessor* defaultProcessor = nullptr;
    UsageList usage;
    bool usageProfiling = false;
    CmObject* auxiliary = nullptr;
};
