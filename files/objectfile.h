#pragma once

// XML object documents as files of the settings folder ("Defaults", the
// key commands, the window layouts, ...). A name is a plain file name,
// normally without extension: it gets the extension "xml" ("Defaults"
// becomes Defaults.xml in the settings folder); a name that would leave the
// folder (a separator, "..") is refused.
//
// Saving writes the document to a new file and puts it in the place of the
// old one only when every byte was written (safesave.h), keeping the old
// one as "<name>_old.xml" meanwhile: a failed save leaves the previous file
// as it was. Loading reads the settings folder's
// file, or else the application folder's, so that a file shipped with the
// program serves until the user has one; a file of the user's that does not
// read whole is kept aside and the user told (settingsfile.h): what it gave
// when read in part is used. All give true on success.

#include "base/fstring.h"

class CmObject;
class FAttributes;

// The object's storeAttributes, written under the root element rootName.
// askBeforeReplacing asks the user "Do you want to replace <name>?"
// (Replace, Cancel) before an existing file is replaced; Cancel, or no one
// to ask, leaves the file and answers false.
[[nodiscard]] bool saveObjectFile(const ConstString& name, const char* rootName, CmObject* object,
                                  bool askBeforeReplacing);
[[nodiscard]] bool saveObjectFileAs(const ConstString& name, const char* rootName, FAttributes* set,
                                    bool askBeforeReplacing);
// Reads the document and gives it to the object's restoreAttributes; its
// result, false when the file cannot be opened or read. A document read in
// part gives what it held before the damage.
[[nodiscard]] bool loadObjectFile(const ConstString& name, const char* rootName, CmObject* object);
[[nodiscard]] bool loadObjectFileAs(const ConstString& name, const char* rootName, FAttributes* target);
// A damaged file left in place is not removed (removeSettingsFile,
// settingsfile.h).
bool removeObjectFile(const ConstString& name);
