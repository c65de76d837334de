#pragma once

// The files that the program keeps by plain name in its settings folder
// (binary object files, XML object documents): where such a file lies, and
// reading it from the settings folder or else from the application folder,
// so that a file shipped with the program serves until the user has one.

#include "base/fstring.h"
#include "files/fnpath.h"

#include <functional>

class FFileType;
class FStream;

// The file of the name, with the type's extension, in a standard folder
// (FNPath::kSettingsFolder or kApplicationFolder); unresolved when the name
// is no plain name or the folders are not set up.
FNPath settingsFilePath(const ConstString& name, std::int32_t folderKind, const FFileType& type);

// Gives read the open stream of the first of the two files that opens;
// read's answer, false when neither opens.
[[nodiscard]] bool readSettingsFile(const ConstString& name, const FFileType& type,
                                    const std::function<bool(FStream*)>& read);
