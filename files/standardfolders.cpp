#include "files/standardfolders.h"

#include "files/fileerror.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/systemtext.h"
#include "files/translatedtext.h"

#include <memory>

namespace
{
const TranslatedText notAFolderText("A file or another item that is not a folder stands in its place.");

struct Folders
{
    FNPath settings{FPath::kFolder};
    // False when the settings folder could not be made; then the folder
    // that could not be made and why (empty when the system did not say).
    bool hasSettings = true;
    String problemFolder;
    String problemReason;
    FNPath temp{FPath::kFolder};
    FNPath application{FPath::kFolder};
    FNPath system{FPath::kFolder};
    std::unique_ptr<FNPath> commonFiles;
    String applicationFileName;
};

String& vendorFolderName()
{
    static String name(u"Velmorant");
    return name;
}

// Set up and read on the main thread only.
std::unique_ptr<Folders>& folders()
{
    static std::unique_ptr<Folders> instance;
    return instance;
}

FNPath folderFromNative(const char16_t* text)
{
    return FNPath(ConstString(text), FPath::kFolder);
}

// The shell's folder, whatever the length of its path; false when the
// system names none.
bool knownFolder(REFKNOWNFOLDERID id, FNPath& folder)
{
    LPWSTR text = nullptr;
    const bool found = SHGetKnownFolderPath(id, 0, nullptr, &text) == S_OK;
    if (found)
        folder = folderFromNative(text);
    CoTaskMemFree(text);
    return found;
}

// The folder inside parent, created when missing; on failure, why (empty
// when the system does not say).
bool descendAndCreate(FNPath& folder, const ConstString& name, String& reason)
{
    folder.descend(name, FPath::kFolder);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (fileSystem.folderExists(&folder))
        return true;
    FNPath item(folder);
    if (fileSystem.exists(&item))
    {
        reason = String(notAFolderText.text());
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    if (fileSystem.createFolder(&folder))
        return true;
    if (const DWORD error = GetLastError(); error != ERROR_SUCCESS)
        reason = systemErrorSentence(static_cast<std::int32_t>(error));
    return false;
}
} // namespace

bool setUpStandardFolders(const ConstString& applicationName)
{
    auto made = std::make_unique<Folders>();
    // Whatever the length of their paths: a program or a temporary folder
    // deeper than MAX_PATH, or than the host's paths, is still found.
    if (const String program =
            systemText([](LPWSTR buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
        !program.isEmpty())
    {
        made->application = FNPath(program, FPath::kFile);
        made->applicationFileName = made->application.name();
        made->application.ascend();
    }
    if (const String system =
            systemText([](LPWSTR buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
        !system.isEmpty())
        made->system = FNPath(system, FPath::kFolder);
    if (const String temp = systemText([](LPWSTR buffer, DWORD size) { return GetTempPathW(size, buffer); });
        !temp.isEmpty())
        made->temp = FNPath(temp, FPath::kFolder);

    bool settingsFound = false;
    if (FNPath settings(FPath::kFolder); knownFolder(FOLDERID_RoamingAppData, settings))
    {
        String name(applicationName);
        FNFileSystem::instance()->makeValidName(name, 0, true);
        String reason;
        settingsFound = !name.isEmpty() && descendAndCreate(settings, vendorFolderName(), reason) &&
                        descendAndCreate(settings, name, reason);
        if (settingsFound)
            made->settings = settings;
        else if (!name.isEmpty())
        {
            // The program runs on without a settings folder rather than
            // keep its settings beside the program file.
            made->hasSettings = false;
            settings.getFullPath(made->problemFolder);
            made->problemReason = reason;
        }
    }
    if (!settingsFound && made->hasSettings)
        made->settings = made->application;
    if (FNPath common(FPath::kFolder); knownFolder(FOLDERID_ProgramFilesCommon, common))
    {
        made->commonFiles = std::make_unique<FNPath>(common);
        made->commonFiles->descend(vendorFolderName(), FPath::kFolder);
    }
    folders() = std::move(made);
    return settingsFound;
}

void tearDownStandardFolders()
{
    folders().reset();
}

bool standardFoldersAreSetUp()
{
    return folders() != nullptr;
}

bool getSettingsFolderProblem(String& folder, String& reason)
{
    if (!folders() || folders()->hasSettings)
        return false;
    folder = folders()->problemFolder;
    reason = folders()->problemReason;
    return true;
}

const FNPath* getSettingsFolder()
{
    return folders() && folders()->hasSettings ? &folders()->settings : nullptr;
}

const FNPath* getTempFolder()
{
    return folders() ? &folders()->temp : nullptr;
}

const FNPath* getApplicationFolder()
{
    return folders() ? &folders()->application : nullptr;
}

const FNPath* getSystemFolder()
{
    return folders() ? &folders()->system : nullptr;
}

const FNPath* getCommonFilesFolder()
{
    return folders() ? folders()->commonFiles.get() : nullptr;
}

String getApplicationFileName()
{
    return folders() ? folders()->applicationFileName : String();
}

void setVendorFolderName(const ConstString& name)
{
    vendorFolderName() = String(name);
}

String getVendorFolderName()
{
    return vendorFolderName();
}
