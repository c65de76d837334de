/*
 * Finds the program's settings files, reads them and keeps damaged ones from being overwritten.
 * readSettingsFile builds a path with settingsFilePath, hands the opened stream to the caller's
 * function, and passes a user's file that did not read whole to keepDamagedFileAside. That
 * function renames the file or, when this fails, enters it in a mutex-guarded list.
 * isUnreadSettingsFile answers from the list, and removeSettingsFile asks it before deleting.
 */
#include "files/settingsfile.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/translatedtext.h"
#include "files/useralert.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const TranslatedText damagedText("could not be read, so the program goes on without what it held.");
const TranslatedText readInPartText("could be read only in part, so the program goes on with what it read "
                                    "and without the rest.");
const TranslatedText settingsFileText("The settings file");
const TranslatedText keptAsText("The damaged file was kept as");
const TranslatedText notKeptText("The damaged file could not be moved aside; it is left as it is.");

// The damaged files left in place, which no save may write over; saves
// may run on any thread.
struct UnreadFiles
{
    std::mutex lock;
    std::vector<FNPath> files;
};

UnreadFiles& unreadFiles()
{
    // Built on the first call, which C++ makes safe even when two threads arrive together.
    static UnreadFiles instance;
    return instance;
}

String quoted(const String& name)
{
    String text(u"\"");
    text.append(name);
    text.append16(u"\"");
    return text;
}
} // namespace

FNPath settingsFilePath(const ConstString& name, std::int32_t folderKind, const FFileType& type)
{
    FNPath path(name, folderKind, FPath::kFile, nullptr, folderKind == FNPath::kSettingsFolder);
    path.setFileType(type);
    path.addExtension(false);
    return path;
}

bool namesSettingsFile(const FNPath& path)
{
    return path.isResolved() || !path.directory().isEmpty();
}

FNPath pathWithSuffix(const FNPath& path, const char16_t* suffix)
{
    FNPath result(path);
    String name(path.name());
    name.toWideString(0);
    std::u16string text(name.text16() ? name.text16() : u"");
    const std::size_t point = text.rfind(u'.');
    // The last point marks the extension: "a.b.xml" with "_old" gives "a.b_old.xml". Without a
    // point, or with the only one in front as in ".profile", the suffix goes at the end:
    // ".profile_old".
    text.insert(point == std::u16string::npos || point == 0 ? text.size() : point, suffix);
    result.setName(String(text.c_str()));
    return result;
}

void keepDamagedFileAside(const FNPath& file, ReadExtent read, const char16_t* keptExtension)
{
    // Read again while it stays in place: the user was told.
    if (isUnreadSettingsFile(file))
        return;
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath from(file);
    FNPath damaged = pathWithSuffix(file, u"_damaged");
    // The suffix is already in the name, so only the extension is exchanged here: "Defaults.xml"
    // with the extension "bak" becomes "Defaults_damaged.bak".
    if (keptExtension)
    {
        String base;
        damaged.getBaseName(base, false);
        base.append16(u".");
        base.append16(keptExtension);
        damaged.setName(base);
    }
    // The free name must be found before the move; when there is none, no move is tried and the
    // file counts as left in place.
    const bool kept = damaged.makeUniqueName() && fileSystem.moveFile(&from, &damaged, false);
    if (!kept)
    {
        // The lock is held for this block only, so it is free again before the alert below, and a
        // save on another thread need not wait for the user.
        UnreadFiles& unread = unreadFiles();
        const std::lock_guard<std::mutex> guard(unread.lock);
        unread.files.push_back(file);
    }
    String text(settingsFileText.text());
    text.append16(u" ");
    text.append(quoted(file.name()));
    text.append16(u" ");
    text.append16(read == ReadExtent::Part ? readInPartText.text() : damagedText.text());
    text.append16(u" ");
    if (kept)
    {
        text.append16(keptAsText.text());
        text.append16(u" ");
        text.append(quoted(damaged.name()));
        text.append16(u".");
    }
    else
        text.append16(notKeptText.text());
    showAlert(text, AlertKind::Warning);
}

bool isUnreadSettingsFile(const FNPath& file)
{
    UnreadFiles& unread = unreadFiles();
    const std::lock_guard<std::mutex> guard(unread.lock);
    // Entries are only ever added to this list, so a file once found here stays protected until
    // the program ends.
    for (const FNPath& left : unread.files)
        if (left.isEqual(&file))
            return true;
    return false;
}

bool removeSettingsFile(const FNPath& file)
{
    if (isUnreadSettingsFile(file))
        return false;
    FNPath path(file);
    return FNFileSystem::instance()->removeFile(&path);
}

ReadExtent readSettingsFile(const ConstString& name, const FFileType& type,
                            const std::function<ReadExtent(FStream*)>& read)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    // The order matters: the user's file comes before the shipped one. The first file that opens
    // ends the search, even when nothing could be read from it.
    for (std::int32_t kind : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
    {
        FNPath path = settingsFilePath(name, kind, type);
        if (!path.isResolved())
            continue;
        FStream* stream = fileSystem.openStream(&path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
        if (!stream)
            continue;
        const ReadExtent extent = read(stream);
        // The stream is closed before the file may be moved, since Win32 refuses to rename a file
        // held open without delete sharing.
        fileSystem.closeStream(stream);
        // The application's own files are never moved.
        if (extent != ReadExtent::Whole && kind == FNPath::kSettingsFolder)
            keepDamagedFileAside(path, extent);
        return extent;
    }
    return ReadExtent::None;
}
