#pragma once

// Saving a whole file so that a failure loses nothing: the content is
// written to a new file beside the target, and that file takes the
// target's place only when every byte was written. A failed save (a full
// disk, a writer that fails) leaves the previous file as it was and no new
// file behind.
//
// Settings files keep a backup while the new file takes the old one's
// place (SaveBackup::KeepOld): the old file is renamed to its name with
// "_old" before the extension (Defaults.xml becomes Defaults_old.xml, an
// older backup is removed first), the new file is put in its place, and
// the backup is removed once that succeeded, or renamed back when it did
// not. A backup that cannot be made does not stop the save.
//
// Only a file is replaced: where a folder stands in the target's place the
// save fails and leaves it alone, and so it does for a settings file that
// did not read and could not be moved aside (settingsfile.h). Every failure is entered, with its
// reason, into the thread's SaveFailureLog (savefailurelog.h) when one
// lives.

#include "files/savefailurelog.h"

#include <cstdint>
#include <functional>

class FNPath;
class FStream;

enum class SaveBackup
{
    None,
    KeepOld,
};

// write gets the open stream of the new file and answers whether it wrote
// everything. True when the target holds the new content.
[[nodiscard]] bool saveFileSafely(const FNPath& target, const std::function<bool(FStream*)>& write,
                                  SaveBackup backup = SaveBackup::None);

// Enters a failed save of target into the thread's SaveFailureLog, for a
// writer that refuses a file before it would save it.
void recordSaveFailure(const FNPath& target, SaveFailure::Kind kind, std::int32_t systemError = 0);

// Where the backup of a settings file lies while it is saved.
FNPath backupPathOf(const FNPath& target);
