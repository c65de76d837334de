#include "files/fencryptionkey.h"
#include "files/keystore.h"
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
    folder.write("Beta.KEY", std::string("\x00\x01\x02", 3));
    folder.write("largest.key", std::string(4096, 'x'));
    folder.write("toolarge.key", std::string(4097, 'x'));
    folder.write("empty.key", "");
    folder.write("notes.txt", "not a key");
    folder.write("sub/inner.key", "below");
    FNPath path = pathIn(folder, "", FPath::kFolder);

    KeyStore store(u"Test");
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
