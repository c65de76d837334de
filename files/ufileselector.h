#pragma once

// UFileSelector: a request to open files, save a file or choose a folder,
// independent of the dialog that shows it. The caller sets the mode, title,
// the file types offered and where to start, runs it and reads the chosen
// paths. For open requests the folder of the last file chosen per file type
// is remembered (filedialogfolders.h) and offered the next time. What
// happens in the dialog is told to a listener as "FileSelector" messages
// ("Type": "NewSelectedPath", "NewSelectedFolder", "NewFileType",
// "OkClicked" or "kCancelClicked"). The dialog itself comes from the
// platform through FileSelectorPlatform, which the application shell
// installs; without one nothing is chosen.
//
// Threads: main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "files/translatedtext.h"

#include <cstdint>
#include <vector>

class FNPath;
class FPath;
class UFileSelector;

// The question before a file is replaced (followed by the file's name and
// "?"), asked by the platform's save dialog and the settings saves, and the
// name of the entry that offers files of every type.
extern const TranslatedText replaceQuestion; // "Do you want to replace "
extern const TranslatedText allFileTypes;    // "All File Types"

// What the dialog tells the selector while it runs.
class IFileSelectorNotify
{
public:
    virtual void newSelectedPath(FNPath* path) = 0;
    virtual void newSelectedFolder(FNPath* path) = 0;
    virtual void newFileType(const FFileType* type) = 0;
    virtual void finished(bool confirmed) = 0;

protected:
    ~IFileSelectorNotify() = default;
};

// The platform's dialog: runs it for the selector (adding the chosen paths
// with addPath, selecting the file type chosen, telling the selector what
// happens), keeping the application's menus out of the way and giving the
// focus back to the parent window afterwards.
class FileSelectorPlatform
{
public:
    virtual void runDialog(UFileSelector& selector) = 0;

    // The installed one (not owned), or null; install(nullptr) removes it.
    static FileSelectorPlatform* get();
    static void install(FileSelectorPlatform* platform);

protected:
    ~FileSelectorPlatform() = default;
};

class UFileSelector : public CmObject, public IFileSelectorNotify
{
public:
    DECLARE_CLASS_NAMES(UFileSelector, CmObject)

    static constexpr std::int32_t kOpenFile = 0;
    static constexpr std::int32_t kOpenFiles = 1;
    static constexpr std::int32_t kSaveFile = 2;
    static constexpr std::int32_t kChooseFolder = 3;

    // Set by every constructor: shell links are followed by the dialog.
    static constexpr std::uint32_t kFollowLinks = 0x4;
    // The folder browser shows the network folder.
    static constexpr std::uint32_t kShowNetwork = 0x8;

    // The types are copied; the start path is not owned and may be null.
    UFileSelector(std::int32_t mode, const ConstString& title, const std::vector<const FFileType*>& types,
                  std::int32_t typeIndex, FNPath* startPath);
    UFileSelector(std::int32_t mode, const ConstString& title, const FFileType& type, FNPath* startPath);
    UFileSelector(std::int32_t mode, const ConstString& title, FNPath* startPath);
    UFileSelector(const UFileSelector& other);
    UFileSelector& operator=(const UFileSelector&) = delete;
    CmObject* clone() const override { return new UFileSelector(*this); }

    // Runs the platform's dialog; the number of selected paths (0 when
    // cancelled or without a platform).
    std::int32_t run();

    std::int32_t getMode() const { return mode; }
    const String& getTitle() const { return title; }
    FNPath* getStartPath() const { return startPath; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t bits) { flags = bits; }
    // Not owned; gets the "FileSelector" messages.
    void setListener(CmObject* object) { listener = object; }
    // Not owned; the owner of the dialog (a window of the shell).
    void setParentWindow(FObject* window) { parentWindow = window; }
    FObject* getParentWindow() const { return parentWindow; }
    // Not owned: a view (of the shell) that the file dialog shows below its
    // own parts, such as a preview; the dialog keeps a reference while it shows it.
    void setAccessoryView(FObject* view) { accessoryView = view; }
    FObject* getAccessoryView() const { return accessoryView; }

    std::int32_t countFileTypes() const { return fileTypes.count(); }
    const FFileType* getFileType(std::int32_t index) const;
    std::int32_t getCurrentType() const { return currentType; }
    // False, nothing changed, for an index that is not below the count.
    bool selectFileType(std::int32_t index);

    std::int32_t countPaths() const { return static_cast<std::int32_t>(paths.size()); }
    // The selected path at the index when it is an FNPath, else null. Borrowed.
    FNPath* getPath(std::int32_t index) const;
    // Takes the caller's reference; the result stays sorted.
    void addPath(FPath* path);

    void newSelectedPath(FNPath* path) override;
    void newSelectedFolder(FNPath* path) override;
    void newFileType(const FFileType* type) override;
    void finished(bool confirmed) override;

    ~UFileSelector() override;

private:
    void tell(const char* type, const char* key, CmObject* object);

    std::int32_t mode;
    String title;
    CmArray fileTypes; // owning
    std::int32_t currentType;
    FNPath* startPath;
    CmObject* listener = nullptr;
    FObject* parentWindow = nullptr;
    FObject* accessoryView = nullptr;
    std::uint32_t flags = kFollowLinks;
    std::vector<FPath*> paths; // one reference each, sorted
};
