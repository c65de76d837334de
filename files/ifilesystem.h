#pragma once

// IFileSystem: the global file system as other components see it. Paths are
// passed as any interface of a path object; one that is no native path
// gives E_INVALIDARG. Results are 0 on success and 1 on failure unless said
// otherwise. The file dialogs run the native file system's dialogs
// (files/filedialogs.h); a cancelled dialog answers 1.

#include "base/ibytestream.h"
#include "files/ipath.h"

#include <cstdint>

class CmContainer;

// What selectFiles asks for and where the chosen paths go.
struct FileSelectionRequest
{
    const char16_t* title = nullptr;
    // fileTypeCount records; the one at typeIndex is shown first.
    const FileTypeRecord* fileTypes = nullptr;
    std::int32_t fileTypeCount = 0;
    std::int32_t typeIndex = 0;
    // Any interface of a native folder path, or null.
    FUnknown* startFolder = nullptr;
    // Added to the selector's flags (UFileSelector::kShowNetwork, ...).
    std::uint32_t flags = 0;
    // Receives the chosen paths and shares them; must be given.
    CmContainer* chosen = nullptr;
};

class IFileSystem : public FUnknown
{
public:
    // The interface answers either ID; both are also class IDs that give
    // the global file system's IFileSystem.
    static constexpr FUID iid{0xD42DB561, 0xB599449C, 0xB01C8D1C, 0x0BD679D8};
    static constexpr FUID iid2{0x3A494FD7, 0x9DF24690, 0xBC74E831, 0x275E357D};

    // Only the low four bits of the mode are used. The stream's
    // IByteStream comes with a reference; close it with closeStream.
    virtual std::int32_t openFile(FUnknown* path, std::int32_t mode, IByteStream** stream) = 0;
    virtual std::int32_t openStream(FUnknown* path, std::int32_t mode, IByteStream** stream) = 0;
    // 0.
    virtual std::int32_t closeStream(FUnknown* stream) = 0;
    // A folder with everything in it, or a file.
    virtual std::int32_t remove(FUnknown* path) = 0;
    // 0 when it exists; the answer also goes to exists when given.
    virtual std::int32_t exists(FUnknown* path, bool* exists) = 0;
    virtual std::int32_t rename(FUnknown* path, const char16_t* newName) = 0;
    virtual std::int32_t moveFile(FUnknown* from, FUnknown* to, std::int32_t update) = 0;
    // Cleans the name in place (trimmed, "_" for invalid characters); 0
    // when it changed, 1 when it did not.
    virtual std::int32_t makeValidName(char16_t* name) = 0;
    // A new native path of the text; 0.
    virtual std::int32_t pathFromText(const char16_t* text, IPath** path) = 0;
    // One file of the type (a save dialog when save is not 0); the chosen
    // path's IPath with a reference.
    virtual std::int32_t selectFile(std::int32_t save, const char16_t* title, const FileTypeRecord* type,
                                    IPath** path) = 0;
    virtual std::int32_t folderExists(FUnknown* path) = 0;
    virtual std::int32_t createFolder(FUnknown* path) = 0;
    // The volume's serial number (0 when unknown); 0.
    virtual std::int32_t getVolumeSerial(FUnknown* path, std::int32_t* serial) = 0;
    virtual std::int32_t selectFolder(FUnknown* unused, const char16_t* title, FUnknown* start,
                                      IPath** path) = 0;
    // which: 0 modified, 1 created (E_INVALIDARG otherwise); the time goes
    // to a CmTime object given by any of its interfaces.
    virtual std::int32_t getFileTime(FUnknown* path, std::int32_t which, FUnknown* time) = 0;
    // request is a FileSelectionRequest; 0 when at least one file was chosen.
    virtual std::int32_t selectFiles(void* request) = 0;
};
