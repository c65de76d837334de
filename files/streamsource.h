#pragma once

// StreamSource: a seekable stream for a reader. A compression stream whose
// uncompressed size is known is decompressed into memory once and offered
// as a memory stream; any other stream is offered as it is. The stream
// given stays the caller's.
//
// The decompressed bytes are held as they arrive, so a stated size larger
// than what the data deliver costs no more memory than the data.

#include "base/cmbuffer.h"

class FMemoryStream;
class FStream;

class StreamSource
{
public:
    explicit StreamSource(FStream* source);
    ~StreamSource();
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;

    // The memory copy when there is one, else the stream given (borrowed).
    FStream* stream() const;

private:
    FStream* source;
    FMemoryStream* replacement = nullptr;
    CmBuffer bytes;
};
