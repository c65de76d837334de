/*
 * Fills one owning dictionary with named keys from two sources, the key files of a folder and the
 * binary values of a registry key. Both loaders hand what they read to addKey, so a later load
 * replaces keys of equal name. They report the size of the whole store, not how many keys that
 * load added, and a source that cannot be opened just leaves the count as it was.
 */
#include "files/keystore.h"

#include "base/cmstring.h"
#include "base/ffiletype.h"
#include "base/onetimeprocedure.h"
#include "files/fencryptionkey.h"
#include "files/ffileiterator.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fpath.h"
#include "platform/win32.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
bool registerKeyFileType()
{
    FFileType::registerType(&KeyStore::keyFileType());
    return true;
}

OneTimeProcedure keyFileTypeProcedure(true, registerKeyFileType, "KeyStore", 0);

// Reads a whole key file of at most KeyStore::kMaxKeySize bytes; empty for
// larger or unreadable files.
std::vector<std::uint8_t> readKeyFile(FFileSystem& fileSystem, FPath* path)
{
    std::vector<std::uint8_t> bytes;
    FStream* stream = fileSystem.openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return bytes;
    // The size is checked before anything is allocated: a file of 4096 bytes is read, one of 4097
    // gives the empty vector that loadFromFolder skips.
    const std::int64_t size = fileSystem.getStreamSize(stream);
    if (size > 0 && size <= KeyStore::kMaxKeySize)
    {
        bytes.resize(static_cast<std::size_t>(size));
        const std::int64_t read = stream->readRaw(bytes.data(), size);
        bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    }
    fileSystem.closeStream(stream);
    return bytes;
}
} // namespace

const FFileType& KeyStore::keyFileType()
{
    // Built on the first call and kept until the program ends, so the pointer handed to
    // registerType stays valid.
    static const FFileType type(u"Key File", u"KEY", u"key", u"key");
    return type;
}

KeyStore::KeyStore(const char16_t* storeName) : name(storeName && storeName[0] ? storeName : u"Keys")
{
    keys.setOwnership(CmContainer::kOwning);
}

FEncryptionKey* KeyStore::findKey(const ConstString& keyName) const
{
    CmString probe(keyName);
    return static_cast<FEncryptionKey*>(keys.getValue(&probe));
}

void KeyStore::addKey(const ConstString& keyName, const FEncryptionKey& key)
{
    CmString probe(keyName);
    // Removing first keeps one entry per name. The dictionary owns its keys, so a pointer that
    // findKey lent for this name must not be used afterwards.
    keys.removeKey(&probe);
    keys.add(new CmString(keyName), new FEncryptionKey(key));
}

std::int32_t KeyStore::loadFromFolder(FPath* folder)
{
    FNFileSystem* fileSystem = FNFileSystem::instance();
    // A null folder gives no iterator, and the loop below then ends before its first pass.
    std::unique_ptr<FFileIterator> iterator(folder ? fileSystem->newIterator(folder, 0) : nullptr);
    while (FPath* entry = iterator ? iterator->next() : nullptr)
    {
        if (entry->isFolder() || !entry->getFileType().isEqual(keyFileType()))
            continue;
        std::vector<std::uint8_t> bytes = readKeyFile(*fileSystem, entry);
        if (bytes.empty())
            continue;
        String baseName;
        entry->getBaseName(baseName, true);
        addKey(baseName, FEncryptionKey(bytes.data(), static_cast<std::int32_t>(bytes.size())));
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    }
    return count();
}

std::int32_t KeyStore::loadFromRegistry(const ConstString& vendorFolder)
{
    String keyPath(u"Software\\");
    // With the vendor folder "X" and the default store name this gives "Software\X\Keys".
    keyPath.append(vendorFolder).appendChar16(u'\\').append(name);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.text16(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return count();
    std::vector<BYTE> data(kMaxKeySize);
    for (DWORD index = 0;; ++index)
    {
        char16_t valueName[256] = {};
        DWORD nameLength = 256;
        DWORD type = 0;
        // RegEnumValueW overwrites both sizes with the lengths it found, so they are set anew on
        // each pass. Otherwise a 16-byte value would leave room for only 16 bytes, and a longer
        // one after it would be skipped as too large.
        DWORD dataSize = static_cast<DWORD>(data.size());
        const LSTATUS status =
            RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, data.data(), &dataSize);
        // A value too large for a key is skipped; any other failure ends
        // the walk.
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            break;
        if (status == ERROR_SUCCESS && type == REG_BINARY && dataSize > 0)
            addKey(ConstString(valueName), FEncryptionKey(data.data(), static_cast<std::int32_t>(dataSize)));
    }
    std::fill(data.begin(), data.end(), BYTE{0});
    RegCloseKey(key);
    return count();
}
