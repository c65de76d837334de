#pragma once

// The files that the program keeps by plain name in its settings folder
// (binary object files, XML object documents): where such a file lies, and
// reading it from the settings folder or else from the application folder,
// so that a file shipped with the program serves until the user has one.
// A damaged file of the user's is kept aside and the user told (below).

#include "base/fstring.h"
#include "files/fnpath.h"

#include <functional>

class FFileType;
class FStream;

// The file of the name, with the type's extension, in a standard folder
// (FNPath::kSettingsFolder or kApplicationFolder); unresolved when the name
// is no plain name or the folders are not set up.
FNPath settingsFilePath(const ConstString& name, std::int32_t folderKind, const FFileType& type);

// The path with the suffix put before its extension: "_old" makes
// Defaults.xml Defaults_old.xml.
FNPath pathWithSuffix(const FNPath& path, const char16_t* suffix);

// Gives read the open stream of the first of the two files that opens;
// read's answer, false when neither opens.
//
// A file of the settings folder that opens but does not read (read answers
// false) is damaged: it is moved aside as "<name>_damaged" with its
// extension, or under the first free numbered name when that is taken
// ("<name>_damaged-01", ...: an older damaged file, or a folder of that
// name, stays as it is), so that the next save does not overwrite what the
// user may still want of it, and the user is told so. The program goes on
// without it. A file that cannot be moved aside stays where it is and is
// never written over while the program runs (isUnreadSettingsFile).
[[nodiscard]] bool readSettingsFile(const ConstString& name, const FFileType& type,
                                    const std::function<bool(FStream*)>& read);

// Moves a damaged file aside as above and tells the user; for files that
// are read otherwise than through readSettingsFile.
void keepDamagedFileAside(const FNPath& file);

// True for a damaged file that could not be moved aside: saves leave it
// as it is (safesave.h). Any thread.
[[nodiscard]] bool isUnreadSettingsFile(const FNPath& file);
