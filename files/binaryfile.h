#pragma once

// Whole binary object files in the settings folder ("Presets2.bin", "Key
// Commands.bin"): the name given gets the extension "bin" of the binary
// object file type. Names are plain file names; one that would leave the
// settings folder (a separator, "..") is refused. All give true on success.
//
// saveBinaryFile writes a new file beside the old one and puts it in the old
// one's place only when every byte was written, so a failed save (a full
// disk, an object that cannot write itself) leaves the previous file as it
// was and no new file behind.

#include "base/fstring.h"

class CmObject;

[[nodiscard]] bool saveBinaryFile(const ConstString& name, CmObject* object);
// Reads from the settings folder, or else from the application folder.
[[nodiscard]] bool loadBinaryFile(const ConstString& name, CmObject* object);
// A damaged file left in place is not removed (removeSettingsFile,
// settingsfile.h).
bool removeBinaryFile(const ConstString& name);
bool renameBinaryFile(const ConstString& name, const ConstString& newName);
bool binaryFileExists(const ConstString& name);
