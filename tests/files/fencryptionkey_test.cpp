/*
 * Makes FEncryptionKey objects from hex text, plain text, raw bytes and random data, and checks
 * how KeyStore files such keys under names. The key tests compare contents through isEqual() or
 * the helpers hexOf() and bytesOf(). The store tests add keys by hand, from a folder or from the
 * registry, then look them up with findKey(). Both loaders return the number of keys taken and
 * pass over entries that do not qualify.
 */
#include "files/fencryptionkey.h"
#include "files/keystore.h"
#include "platform/win32.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string hexOf(const FEncryptionKey& key)
{
    String text;
    key.toHexString(text);
    return text.text8();
}

std::vector<std::uint8_t> bytesOf(const FEncryptionKey& key)
{
    return std::vector<std::uint8_t>(key.getBytes(), key.getBytes() + key.getLength());
}
} // namespace

TEST(FEncryptionKey, HexTextFormsReadAndWrite)
{
    struct Case
    {
        const char16_t* text;
        std::int32_t count;
        bool accepted;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {u"0aff", -1, true, {0x0A, 0xFF}},
        {u"0AfF", -1, true, {0x0A, 0xFF}},  // either case
        {u"0aff10", 4, true, {0x0A, 0xFF}}, // only count characters
        {u"0aff1", -1, true, {0x0A, 0xFF}}, // an odd last character is left out
        {u"", -1, true, {}},                // empty key
        {u"0aff", 99, true, {0x0A, 0xFF}},  // count beyond the text
        {u"zz01", -1, false, {0x11}},       // not hexadecimal: the key stays
    };
    for (const Case& c : cases)
    {
        // Each case starts from a key that holds 0x11, so a rejected text, which leaves that byte,
        // can be told from an accepted one. A count of -1 takes the whole text, and a count of 4
        // cuts 0aff10 to the two bytes 0A FF.
        FEncryptionKey key("\x11", 1);
        EXPECT_EQ(key.fromHexString(ConstString(c.text), c.count), c.accepted) << String(c.text).text8();
        EXPECT_EQ(bytesOf(key), c.bytes) << String(c.text).text8();
    }

    // Two lower-case digits per byte, the first byte first, leading zeros kept.
    const std::uint8_t bytes[] = {0x05, 0xAB, 0x00};
    FEncryptionKey key(bytes, 3);
    EXPECT_EQ(hexOf(key), "05ab00");
    FEncryptionKey back;
    ASSERT_TRUE(back.fromHexString(ConstString(u"05ab00")));
    EXPECT_TRUE(back.isEqual(&key));
}

TEST(FEncryptionKey, TextsCopiesAndEquality)
{
    FEncryptionKey text("secret", -1);
    EXPECT_EQ(text.getLength(), 6);
    FEncryptionKey held;
    held.setText(ConstString("secret"), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.getBytes()), 3), "sec");
    FEncryptionKey copy(text);
    EXPECT_TRUE(copy.isEqual(&text));
    EXPECT_FALSE(held.isEqual(&text));
    // The source lies inside the key's own buffer, so setBytes() must not free or overwrite it
    // before the bytes are taken. Offset 1 and length 2 of "secret" give "ec".
    copy.setBytes(copy.getBytes() + 1, 2); // from its own bytes
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.getBytes()), 2), "ec");
    CmObject* cloned = text.clone();
    EXPECT_TRUE(cloned->isEqual(&text));
    cloned->release();
}

TEST(FEncryptionKey, RandomKeysHaveTheAskedLengthAndDiffer)
{
    FEncryptionKey first;
    ASSERT_TRUE(first.generateRandom(0));
    // The length asked for is not always the one made: 0 gives 16 bytes, and 100 further down is
    // cut to 50.
    EXPECT_EQ(first.getLength(), 16);
    FEncryptionKey second;
    ASSERT_TRUE(second.generateRandom(-5));
    EXPECT_FALSE(first.isEqual(&second));
    FEncryptionKey longer;
    ASSERT_TRUE(longer.generateRandom(100));
    EXPECT_EQ(longer.getLength(), 50);
}

TEST(KeyStore, AddingUnderANameReplacesTheKey)
{
    KeyStore store(u"");
    EXPECT_TRUE(store.getName().equals16(u"Keys"));
    // The key passed is a temporary that ends with the statement, so the store has to keep its own
    // copy.
    store.addKey(ConstString(u"one"), FEncryptionKey("first", -1));
    store.addKey(ConstString(u"one"), FEncryptionKey("second", -1));
    EXPECT_EQ(store.count(), 1);
    FEncryptionKey* found = store.findKey(ConstString(u"one"));
    ASSERT_NE(found, nullptr);
    FEncryptionKey expected("second", -1);
    EXPECT_TRUE(found->isEqual(&expected));
    EXPECT_EQ(store.findKey(ConstString(u"two")), nullptr);
}

TEST(KeyStore, LoadsTheKeyFilesOfAFolder)
{
    TempFolder folder;
    folder.write("alpha.key", "A-bytes");
    // The explicit length keeps the leading zero byte, at which a plain literal would end. The key
    // is found as Beta, so the suffix matches in either case.
    folder.write("Beta.KEY", std::string("\x00\x01\x02", 3));
    folder.write("largest.key", std::string(4096, 'x'));
    folder.write("toolarge.key", std::string(4097, 'x'));
    folder.write("empty.key", "");
    folder.write("notes.txt", "not a key");
    folder.write("sub/inner.key", "below");
    FNPath path = pathIn(folder, "", FPath::kFolder);

    KeyStore store(u"Test");
    // The three are alpha, Beta and largest, which has just the permitted 4096 bytes. One byte
    // more, another suffix or a place in a subfolder leaves a file out.
    EXPECT_EQ(store.loadFromFolder(&path), 3);
    FEncryptionKey alpha("A-bytes", -1);
    ASSERT_NE(store.findKey(ConstString(u"alpha")), nullptr);
    EXPECT_TRUE(store.findKey(ConstString(u"alpha"))->isEqual(&alpha));
    ASSERT_NE(store.findKey(ConstString(u"Beta")), nullptr);
    EXPECT_EQ(store.findKey(ConstString(u"Beta"))->getLength(), 3);
    ASSERT_NE(store.findKey(ConstString(u"largest")), nullptr);
    EXPECT_EQ(store.findKey(ConstString(u"toolarge")), nullptr);
    EXPECT_EQ(store.findKey(ConstString(u"empty")), nullptr);
    EXPECT_EQ(store.findKey(ConstString(u"inner")), nullptr);
}

TEST(KeyStore, LoadsTheBinaryValuesOfItsRegistryKey)
{
    HomeEnvironment environment;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor\\Store", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::vector<BYTE> small = {1, 2, 3};
    const std::vector<BYTE> large(4097, 7);
    const char16_t text[] = u"text";
    ASSERT_EQ(RegSetValueExW(key, u"small", 0, REG_BINARY, small.data(), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"large", 0, REG_BINARY, large.data(), 4097), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    // Comes after the skipped values both by name and in the order they were set, so finding it
    // shows that the loader goes on past them.
    ASSERT_EQ(RegSetValueExW(key, u"zlast", 0, REG_BINARY, small.data(), 2), ERROR_SUCCESS);
    RegCloseKey(key);

    KeyStore store(u"Store");
    // The argument Vendor and the store's own name Store together lead to the key created above; a
    // store named Missing finds none there and loads 0.
    EXPECT_EQ(store.loadFromRegistry(ConstString(u"Vendor")), 2); // the large value and the text are no keys
    ASSERT_NE(store.findKey(ConstString(u"small")), nullptr);
    EXPECT_EQ(bytesOf(*store.findKey(ConstString(u"small"))), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_NE(store.findKey(ConstString(u"zlast")), nullptr);
    KeyStore other(u"Missing");
    EXPECT_EQ(other.loadFromRegistry(ConstString(u"Vendor")), 0);
}
