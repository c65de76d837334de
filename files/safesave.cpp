#include "files/safesave.h"

#include "files/fbufferedstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/savefailurelog.h"
#include "files/settingsfile.h"
#include "platform/win32.h"

namespace
{
constexpr std::int32_t kBlockSize = 64 * 1024;

// Puts the new file in the target's place with the old one kept as the
// backup meanwhile; false, the old file back in place, when that fails
// (systemError tells why).
bool replaceKeepingBackup(FNFileSystem& fileSystem, FNPath& fresh, FNPath& path, std::int32_t& systemError)
{
    FNPath backup = backupPathOf(path);
    bool backedUp = false;
    if (fileSystem.exists(&path))
    {
        if (fileSystem.exists(&backup))
            fileSystem.removeFile(&backup);
        FNPath old(path);
        backedUp = fileSystem.rename(&old, backup.name());
    }
    if (fileSystem.replaceFile(&fresh, &path))
    {
        if (backedUp)
            fileSystem.removeFile(&backup);
        return true;
    }
    systemError = static_cast<std::int32_t>(GetLastError());
    if (backedUp)
        (void)fileSystem.rename(&backup, path.name());
    return false;
}
} // namespace

FNPath backupPathOf(const FNPath& target)
{
    return pathWithSuffix(target, u"_old");
}

bool saveFileSafely(const FNPath& target, const std::function<bool(FStream*)>& write, SaveBackup backup)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath path(target);
    // A settings file that did not read, and could not be moved aside, may
    // still hold what the user wants: it is not written over.
    if (isUnreadSettingsFile(target))
    {
        recordSaveFailure(target, SaveFailure::Kind::KeptUnread, 0);
        return false;
    }
    // Only a file is replaced: a folder in its place would be renamed to the
    // backup's name and left there.
    FNPath probe(target);
    if (fileSystem.folderExists(&probe))
    {
        recordSaveFailure(target, SaveFailure::Kind::NotAFile, 0);
        return false;
    }
    FNPath fresh(target);
    fresh.setName(FFileSystem::concatText(target.name(), u".new"));
    fresh.makeUniqueName();
    std::int32_t systemError = 0;
    auto* stream = static_cast<FFileStream*>(fileSystem.openFile(&fresh, FFileStream::kWrite, &systemError));
    if (!stream)
    {
        recordSaveFailure(target, SaveFailure::Kind::CannotCreate, systemError);
        return false;
    }
    // Writers go value by value; the block keeps that from becoming one
    // system call per value.
    auto* buffered = new FBufferedStream(stream, kBlockSize, true);
    bool written = write(buffered);
    buffered->flush();
    written = written && buffered->isValid();
    buffered->release();
    stream->flush();
    written = written && stream->isValid();
    const std::int32_t writeError = stream->getError(true);
    fileSystem.closeStream(stream);
    if (!written)
    {
        fileSystem.removeFile(&fresh);
        recordSaveFailure(target, SaveFailure::Kind::CannotWrite, writeError);
        return false;
    }
    bool replaced = false;
    if (backup == SaveBackup::KeepOld)
        replaced = replaceKeepingBackup(fileSystem, fresh, path, systemError);
    else if (!(replaced = fileSystem.replaceFile(&fresh, &path)))
        systemError = static_cast<std::int32_t>(GetLastError());
    if (!replaced)
    {
        fileSystem.removeFile(&fresh);
        recordSaveFailure(target, SaveFailure::Kind::CannotReplace, systemError);
        return false;
    }
    return true;
}

void recordSaveFailure(const FNPath& target, SaveFailure::Kind kind, std::int32_t systemError)
{
    String file;
    if (!target.getFullPath(file))
        file = target.name();
    SaveFailureLog::record(SaveFailure{file, kind, systemError});
}
