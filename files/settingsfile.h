#pragma once

// The files that the program keeps by plain name in its settings folder
// (binary object files, XML object documents): where such a file lies, and
// reading it from the settings folder or else from the application folder,
// so that a file shipped with the program serves until the user has one.
// A damaged file of the user's is kept aside and the user told (below).

#include "base/fstring.h"
#include "files/fnpath.h"
#include "files/readextent.h"

#include <functional>

class FFileType;
class FStream;

// The file of the name, with the type's extension, in a standard folder
// (FNPath::kSettingsFolder, made when missing, or kApplicationFolder);
// unresolved when the name is no plain name, the folders are not set up,
// or the folder is missing and cannot be made.
FNPath settingsFilePath(const ConstString& name, std::int32_t folderKind, const FFileType& type);

// Whether a save goes to such a path: it resolved, or it names the file in
// a settings folder that went and cannot be made again, where the save
// fails with the reason (safesave.h) rather than without a word. False for
// a name refused and before the set-up.
[[nodiscard]] bool namesSettingsFile(const FNPath& path);

// The path with the suffix put before its extension: "_old" makes
// Defaults.xml Defaults_old.xml.
FNPath pathWithSuffix(const FNPath& path, const char16_t* suffix);

// Gives read the open stream of the first of the two files that opens;
// read's answer, None when neither opens.
//
// A file of the settings folder that opens but does not read whole is
// damaged: read in part, what it gave is used; not read at all, the program
// goes on without it. Either way it is moved aside whole as
// "<name>_damaged" with its extension, or under the first free numbered
// name when that is taken ("<name>_damaged-01", ...: an older damaged
// file, or a folder of that name, stays as it is), so that the next save
// does not write over what the user may still want of it, and the user is
// told so, once. A file that cannot be moved aside stays where it is and is
// never written over while the program runs (isUnreadSettingsFile).
[[nodiscard]] ReadExtent readSettingsFile(const ConstString& name, const FFileType& type,
                                          const std::function<ReadExtent(FStream*)>& read);

// Moves a damaged file aside as above and tells the user how much of it
// was read (Part or None); for files that are read otherwise than through
// readSettingsFile. A file already left in place is not told of again.
// With keptExtension the kept file takes that extension instead of its own,
// for files of a folder whose every file of their kind is read (so that
// the kept one is not read again as one of them).
void keepDamagedFileAside(const FNPath& file, ReadExtent read = ReadExtent::None,
                          const char16_t* keptExtension = nullptr);

// True for a damaged file that could not be moved aside: saves leave it
// as it is (safesave.h), and removeSettingsFile leaves it. Any thread.
[[nodiscard]] bool isUnreadSettingsFile(const FNPath& file);

// Removes a file that its owner no longer needs (it has nothing to store),
// unless it is a damaged file left in place, which may still hold what the
// user wants. True when the file was removed.
bool removeSettingsFile(const FNPath& file);
