#pragma once

// FAttrArchive: the common part of the archives that write and read an
// attribute tree in one of its stored forms (the XML object document,
// fxmlattrarchive.h, and the binary attribute format). It names the stream
// and the direction, and keeps the two lists of the root-object form of
// the XML document: rootReferences (writing: objects listed as root
// references; reading: the mentions read for them, by root name) and
// rootObjects (writing: objects whose state makes a named root, as plain
// pointers; reading: the attribute set read for each named root).
//
// One archive serves one writing or reading on the calling thread. The
// caller opens and closes the stream.

#include "base/fattributelist.h"

#include <cstdint>

class FStream;

class FAttrArchive
{
public:
    static constexpr std::int32_t kReading = 0;
    static constexpr std::int32_t kWriting = 1;

    FAttrArchive(FStream* stream, std::int32_t mode) : stream(stream), mode(mode) {}
    FAttrArchive(const FAttrArchive&) = delete;
    FAttrArchive& operator=(const FAttrArchive&) = delete;
    virtual ~FAttrArchive() = default;

    FStream* getStream() const { return stream; }
    std::int32_t getMode() const { return mode; }

    FAttributeList rootReferences;
    FAttributeList rootObjects;

protected:
    FStream* stream;
    std::int32_t mode;
};
