#include "files/standardfolders.h"

#include "files/fnfilesystem.h"
#include "files/fnpath.h"

#include <memory>

namespace
{
struct Folders
{
    FNPath settings{FPath::kFolder};
    FNPath temp{FPath::kFolder};
    FNPath application{FPath::kFolder};
    FNPath system{FPath::kFolder};
    std::unique_ptr<FNPath> commonFiles;
    String applicationFileName;
};

// The shell's id of the common program files folder (the user's data folder
// on this host).
constexpr int kCommonProgramFilesFolder = 0x002B;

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

// The folder inside parent, created when missing.
bool descendAndCreate(FNPath& folder, const ConstString& name)
{
    folder.descend(name, FPath::kFolder);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    return fileSystem.folderExists(&folder) || fileSystem.createFolder(&folder);
}
} // namespace

bool setUpStandardFolders(const ConstString& applicationName)
{
    auto made = std::make_unique<Folders>();
    char16_t text[MAX_PATH];
    if (GetModuleFileNameW(nullptr, text, MAX_PATH) > 0)
    {
        made->application = FNPath(ConstString(text), FPath::kFile);
        made->applicationFileName = made->application.name();
        made->application.ascend();
    }
    if (GetSystemDirectoryW(text, MAX_PATH) > 0)
        made->system = folderFromNative(text);
    if (GetTempPathW(MAX_PATH, text) > 0)
        made->temp = folderFromNative(text);

    bool settingsFound = false;
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, text) == S_OK)
    {
        FNPath settings = folderFromNative(text);
        String name(applicationName);
        FNFileSystem::instance()->makeValidName(name, 0, true);
        settingsFound =
            !name.isEmpty() && descendAndCreate(settings, vendorFolderName()) && descendAndCreate(settings, name);
        if (settingsFound)
            made->settings = settings;
    }
    if (!settingsFound)
        made->settings = made->application;
    if (SHGetFolderPathW(nullptr, kCommonProgramFilesFolder, nullptr, SHGFP_TYPE_CURRENT, text) == S_OK)
    {
        made->commonFiles = std::make_unique<FNPath>(folderFromNative(text));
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

const FNPath* getSettingsFolder()
{
    return folders() ? &folders()->settings : nullptr;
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
