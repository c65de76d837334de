#pragma once

// GDocument: what the editing application needs of a document. Each program
// supplies its own document class; the application opens, saves, reverts
// and closes documents through these operations, and reads and writes a
// document as one object of the binary object archive.
//
// Threads: main thread only.

#include "base/cmobject.h"

class FNPath;

class GDocument : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GDocument, CmObject)

    // The path is copied; null forgets it.
    virtual void setPath(const FNPath* path) = 0;
    // Borrowed; null for a document never saved.
    virtual const FNPath* getPath() const = 0;
    // Fills the path with a name to offer when the document has none.
    virtual void suggestPath(FNPath& path) = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    virtual void documentSaved() = 0;
    virtual void close() = 0;
    // After reading; false discards the document.
    virtual bool initAfterLoad() = 0;
};
