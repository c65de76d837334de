#pragma once

// SaveFailureLog: what went wrong with the saves of whole files
// (safesave.h) that a thread makes while the log lives, so that code which
// saves many files through others (the defaults' save hooks write theirs
// without a result) can tell the user which could not be saved and why.
//
// A log collects the failures of its own thread only; while logs nest, the
// innermost one collects. Logs live on the stack.
//
// Threads: a log belongs to the thread that made it.

#include "base/fstring.h"

#include <cstdint>
#include <vector>

struct SaveFailure
{
    enum class Kind
    {
        NotAFile,      // something other than a file stands in the file's place
        CannotCreate,  // the new file (or its folder) could not be made
        CannotWrite,   // the content could not be written
        CannotReplace, // the new file could not take the old one's place
        KeptUnread,    // the file did not read and stays as it is (settingsfile.h)
        TooLarge,      // the program would not read the file back whole; the one saved before stays
        TooLargeFirst, // the same, where no file was saved before
    };

    String file; // the file's path, as the program shows paths
    Kind kind;
    std::int32_t systemError; // the system's error code; 0 when there is none

    // Why the file could not be saved, for the user: the system's message
    // for its error, or a text of our own.
    String reason() const;
};

class SaveFailureLog
{
public:
    SaveFailureLog();
    ~SaveFailureLog();
    SaveFailureLog(const SaveFailureLog&) = delete;
    SaveFailureLog& operator=(const SaveFailureLog&) = delete;

    const std::vector<SaveFailure>& failures() const { return recorded; }
    bool empty() const { return recorded.empty(); }

    // Enters the failure into the thread's innermost log; nothing without
    // one.
    static void record(SaveFailure failure);

private:
    SaveFailureLog* outer;
    std::vector<SaveFailure> recorded;
};
