#pragma once

// FStream: the abstract stream of the framework, a reference-counted object
// that is at the same time an FStreamer, so every stream reads and writes
// typed values directly. The concrete streams (memory, file, buffered and
// the proxies) derive from it and supply the streamer's four raw operations.
//
// The object archives (FObjectArchive) read and write through an FStream.

#include "base/cmobject.h"
#include "base/fstreamer.h"

class FStream : public CmObject, public FStreamer
{
public:
    DECLARE_CMOBJECT_CLASS(FStream, CmObject)

    // False once the stream can no longer be used, for instance after a
    // memory stream could not grow.
    virtual bool isValid() { return true; }

protected:
    FStream() = default;
    FStream(const FStream& other) : CmObject(other), FStreamer(other) {}
};
