#pragma once

// IResourceArchiveListener: what the owner of a resource archive is asked
// while the archive is built or rewritten. A plain callback interface; the
// archive does not count it.

class FFileArchiveNode;
class FPath;
class FResourceArchive;

class IResourceArchiveListener
{
public:
    // Whether a file or folder found on disk goes into a new archive.
    virtual bool accept(FPath* path) = 0;
    // Before an entry's bytes are written into the archive's own file.
    virtual void entryAdded(FResourceArchive* archive, FFileArchiveNode* node) = 0;
    // An entry could not be opened while the archive is rewritten; abort
    // starts out true, and a listener that sets it false lets the rewrite
    // leave the entry out.
    virtual void entryFailed(FResourceArchive* archive, FFileArchiveNode* node, bool* abort) = 0;

protected:
    ~IResourceArchiveListener() = default;
};
