#include "files/safesave.h"

#include "files/fbufferedstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"

#include <string>

namespace
{
constexpr std::int32_t kBlockSize = 64 * 1024;
}

FNPath backupPathOf(const FNPath& target)
{
    FNPath backup(target);
    String name(target.name());
    name.toWideString(0);
    std::u16string text(name.text16() ? name.text16() : u"");
    const std::size_t point = text.rfind(u'.');
    text.insert(point == std::u16string::npos || point == 0 ? text.size() : point, u"_old");
    backup.setName(String(text.c_str()));
    return backup;
}

namespace
{
// Puts the new file in the target's place with the old one kept as the
// backup meanwhile; false, the old file back in place, when that fails.
bool replaceKeepingBackup(FNFileSystem& fileSystem, FNPath& fresh, FNPath& path)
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
    if (backedUp)
        (void)fileSystem.rename(&backup, path.name());
    return false;
}
} // namespace

bool saveFileSafely(const FNPath& target, const std::function<bool(FStream*)>& write, SaveBackup backup)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath path(target);
    FNPath fresh(target);
    fresh.setName(FFileSystem::concatText(target.name(), u".new"));
    fresh.makeUniqueName();
    auto* stream = static_cast<FFileStream*>(fileSystem.openFile(&fresh, FFileStream::kWrite, nullptr));
    if (!stream)
        return false;
    // Writers go value by value; the block keeps that from becoming one
    // system call per value.
    auto* buffered = new FBufferedStream(stream, kBlockSize, true);
    bool written = write(buffered);
    buffered->flush();
    written = written && buffered->isValid();
    buffered->release();
    stream->flush();
    written = written && stream->isValid();
    fileSystem.closeStream(stream);
    const bool replaced =
        written && (backup == SaveBackup::KeepOld ? replaceKeepingBackup(fileSystem, fresh, path)
                                                  : fileSystem.replaceFile(&fresh, &path));
    if (!replaced)
    {
        fileSystem.removeFile(&fresh);
        return false;
    }
    return true;
}
