#pragma once

// IFileSystem: the global file system as other components see it. Paths are
// passed as any interface of a path object; one that is no native path
// gives E_INVALIDARG. Results are 0 on success and 1 on failure unless said
// otherwise. The file dialogs of the interface need the application's file
// selector, which this program does not have: they answer E_NOTIMPL.

#include "base/ibytestream.h"
#include "files/ipath.h"

#include <cstdint>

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
    virtual std::int32_t selectFiles(void* request) = 0;
};
