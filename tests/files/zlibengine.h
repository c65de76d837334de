#pragma once

// A compression engine over zlib for the tests, and a component registry
// that offers it: by class ID, and as the one component of the category
// "Compression Engine". The program itself ships no engine.

#include "base/componentcategories.h"
#include "base/componentservices.h"
#include "base/fuid.h"
#include "files/fcompressionengine.h"
#include "files/fencryptionkey.h"

#include <cstdint>

class ZlibEngine : public FCompressionEngine
{
public:
    static constexpr FUID kClassID{0x5A4C4942, 0x454E4749, 0x4E450001, 0x00000001};

    explicit ZlibEngine(std::int32_t flags = 0, std::int32_t kind = 1) : flags(flags), engineKind(kind) {}

    FCompressor* createCompressor() override;
    FDecompressor* createDecompressor() override;
    std::int32_t kind() const override { return engineKind; }
    FUID getClassID() const override { return kClassID; }
    std::int32_t getFlags() const override { return flags; }
    bool getKey(FEncryptionKey& out) const override
    {
        out = key;
        return true;
    }
    bool setKey(const FEncryptionKey& newKey) override
    {
        key = newKey;
        return true;
    }

    FEncryptionKey key;

private:
    std::int32_t flags;
    std::int32_t engineKind;
};

// Installs itself as the component registry while it lives. Engines it
// makes take the flags and key it holds at that time.
class EngineRegistry : public ComponentLookup, public ComponentCategories
{
public:
    EngineRegistry();
    ~EngineRegistry();
    EngineRegistry(const EngineRegistry&) = delete;
    EngineRegistry& operator=(const EngineRegistry&) = delete;

    FUnknown* queryClassInfo(const FUID& classID) override;
    std::int32_t countCategory(const char* category) override;
    FUnknown* createByIndex(const char* category, std::int32_t index) override;
    FUnknown* createInCategory(FUnknown*, FUnknown*, const char*, std::int32_t) override { return nullptr; }
    FUnknown* createByName(const char*, const char*) override { return nullptr; }
    FUnknown* getHostContext() override { return nullptr; }

    std::int32_t engineFlags = 0;
    std::int32_t engineKind = 1;
    FEncryptionKey engineKey;
    std::int32_t made = 0;
};
