#pragma once

// FVfsHandler: how the virtual file system (FVFileSystem) opens an archive
// file of one type: the file type and a function that makes the archive's
// file system on a path (null when it is no sound archive). Archive kinds
// register their handler at start-up; the list keeps registration order and
// owns the handlers.
//
// Registration happens at start-up, before other threads run.

#include "base/cmobject.h"
#include "base/ffiletype.h"

class FFileSystem;
class FPath;

class FVfsHandler : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FVfsHandler, CmObject)

    // A new file system (one reference for the caller), or null.
    using CreateFunction = FFileSystem* (*)(FPath* path);

    FVfsHandler(const FFileType& fileType, CreateFunction create) : fileType(fileType), create(create) {}

    CmObject* clone() const override { return new FVfsHandler(*this); }

    FFileType fileType;
    CreateFunction create;
};

void registerVfsHandler(const FFileType& fileType, FVfsHandler::CreateFunction create);
// The first handler whose file type equals the type, or null. Borrowed.
const FVfsHandler* findVfsHandler(const FFileType& fileType);
