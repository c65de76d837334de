#pragma once

// FUrlFileHandler: the handler of "file" URLs. It opens the URL's file
// (unescaped, slashes as backslashes) through the native file system for
// reading, shared for reading.

#include "files/furlhandler.h"

class FUrlFileHandler : public FUrlHandler
{
public:
    DECLARE_CLASS_NAMES(FUrlFileHandler, FUrlHandler)

    explicit FUrlFileHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
    CmObject* clone() const override { return new FUrlFileHandler(*this); }

    // False when the file does not open; the content length is its size.
    [[nodiscard]] bool open() override;
    bool close() override;

private:
    FUrlFileHandler(const FUrlFileHandler& other) = default;
};
