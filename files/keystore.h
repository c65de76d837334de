#pragma once

// KeyStore: named keys (FEncryptionKey), filled from the key files of a
// folder ("Key File", extension "key") or from the binary values of a
// registry key. A key file holds the key's bytes as they are, at most
// kMaxKeySize of them; so do the registry values.
//
// The store owns its keys; findKey lends them. Not thread-safe: its users
// lock.

#include "base/cmdictionary.h"
#include "base/fstring.h"

#include <cstdint>

class FEncryptionKey;
class FFileType;
class FPath;

class KeyStore
{
public:
    // Key files and registry values longer than this are no keys.
    static constexpr std::int32_t kMaxKeySize = 4096;

    // An empty or null name becomes "Keys".
    explicit KeyStore(const char16_t* name = nullptr);
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    const String& getName() const { return name; }
    // The key stored under the name (borrowed), or null.
    FEncryptionKey* findKey(const ConstString& keyName) const;
    // Stores a copy of the key under the name, replacing a key stored under
    // an equal name.
    void addKey(const ConstString& keyName, const FEncryptionKey& key);
    std::int32_t count() const { return keys.count(); }

    // Adds a key for each "Key File" directly in the folder that holds 1 to
    // kMaxKeySize bytes, named by the file's base name; larger files are
    // skipped. Returns the number of keys in the store.
    std::int32_t loadFromFolder(FPath* folder);
    // Adds a key for each value of "Software\<vendor>\<name>" below the
    // local-machine root that holds 1 to kMaxKeySize bytes, named by the
    // value's name. Returns the number of keys in the store.
    std::int32_t loadFromRegistry(const ConstString& vendorFolder);

    // The "Key File" type, registered at start-up.
    static const FFileType& keyFileType();

private:
    String name;
    CmDictionary keys; // CmString name -> FEncryptionKey, owning
};
