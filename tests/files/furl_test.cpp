#include "base/onetimeprocedure.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "files/fnfilesystem.h"
#include "files/furl.h"
#include "files/furlhandler.h"
#include "files/urlescape.h"
#include "streamtesting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

std::u16string text16(const ConstString& text)
{
    String copy(text);
    return copy.text16();
}

std::u16string textOf(const FUrl& url)
{
    String out;
    url.toText(out);
    return text16(out);
}

// The default ports the URLs of these tests look up; the network library
// registers the real "http" handler, which this test program does not link.
void registerTestPorts()
{
    static const bool registered = [] { return FUrlHandler::registerHandler("http", 80, nullptr); }();
    (void)registered;
}

class ArchiveOfVersion : public StreamArchive
{
public:
    ArchiveOfVersion(FStream* stream, bool writing, std::int16_t storedVersion)
        : StreamArchive(stream, writing), storedVersion(storedVersion)
    {
    }
    std::int16_t getVersion() override { return storedVersion; }

private:
    std::int16_t storedVersion;
};

TEST(FUrl, TextsSplitIntoComponentsAndPathParts)
{
    registerTestPorts();
    struct Case
    {
        const char16_t* text;
        const char16_t* protocol;
        const char16_t* host;
        std::uint16_t port;
        const char16_t* file;
        const char16_t* user;
        const char16_t* password;
        const char16_t* directory;
        const char16_t* name;
        std::uint16_t pathType;
        const char16_t* textForm;
    };
    const Case cases[] = {
        {u"http://ann:secret@server:8080/a/b%20c.txt", u"http", u"server", 8080, u"a/b%20c.txt", u"ann",
         u"secret", u"http://server:8080/a", u"b%20c.txt", FPath::kFile, u"http://server:8080/a/b%20c.txt"},
        {u"http://server", u"http", u"server", 80, u"", u"", u"", u"http://server:80", u"", FPath::kFolder,
         u"http://server:80/"},
        {u"  http://server/docs/  ", u"http", u"server", 80, u"docs/", u"", u"", u"http://server:80", u"docs",
         FPath::kFolder, u"http://server:80/docs/"},
        {u"file://C:/Data/sub/", u"file", u"", 0, u"C:/Data/sub/", u"", u"", u"file://C:/Data", u"sub",
         FPath::kFolder, u"file://C:/Data/sub/"},
        {u"file://C:/Data/a.txt", u"file", u"", 0, u"C:/Data/a.txt", u"", u"", u"file://C:/Data", u"a.txt",
         FPath::kFile, u"file://C:/Data/a.txt"},
        {u"http://server:x12/", u"http", u"server", 12, u"", u"", u"", u"http://server:12", u"",
         FPath::kFolder, u"http://server:12/"},
        {u"http://server:99999/", u"http", u"server", 99999 & 0xFFFF, u"", u"", u"", u"http://server:34463",
         u"", FPath::kFolder, u"http://server:34463/"},
        {u"http://server:/", u"http", u"server", 0, u"", u"", u"", u"http://server", u"", FPath::kFolder,
         u"http://server/"},
        {u"gopher://host/x", u"gopher", u"host", 0, u"x", u"", u"", u"gopher://host", u"x", FPath::kFile,
         u"gopher://host/x"},
    };
    for (const Case& c : cases)
    {
        FUrl url{ConstString(c.text)};
        SCOPED_TRACE(std::string(String(c.text).text8()));
        EXPECT_EQ(text16(url.getProtocol()), c.protocol);
        EXPECT_EQ(text16(url.getHost()), c.host);
        EXPECT_EQ(url.getPort(), c.port);
        EXPECT_EQ(text16(url.getFile()), c.file);
        EXPECT_EQ(text16(url.getUser()), c.user);
        EXPECT_EQ(text16(url.getPassword()), c.password);
        EXPECT_EQ(text16(url.directory()), c.directory);
        EXPECT_EQ(text16(url.name()), c.name);
        EXPECT_EQ(url.getPathType(), c.pathType);
        EXPECT_EQ(textOf(url), c.textForm);
    }
}

TEST(FUrl, PartsMissingFromANewTextKeepTheirValues)
{
    registerTestPorts();
    FUrl url(ConstString(u"http://ann:pw@server:81/a.txt"));
    url.setUrlText(ConstString(u"other/b.txt"));
    EXPECT_EQ(text16(url.getProtocol()), u"http");
    EXPECT_EQ(text16(url.getHost()), u"other");
    EXPECT_EQ(url.getPort(), 80) << "no port: the default";
    url.setUrlText(ConstString(u"http://bob@third/c"));
    EXPECT_EQ(text16(url.getUser()), u"ann") << "user information without a colon changes nothing";
    EXPECT_EQ(text16(url.getPassword()), u"pw");
}

TEST(FUrl, EscapingAndUnescaping)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* escaped;
    };
    const Case escapes[] = {
        {u"a b:c", u"a%20b%3ac"},   {u"\t", u"%09"},
        {u"\u00e4", u"%c3%a4"},     {u"-./09AZaz&+=?_~", u"-./09AZaz&+=?_~"},
        {u"50%#@", u"50%25%23%40"}, {u"", u""},
    };
    for (const Case& c : escapes)
    {
        String text(c.text);
        urlEscape(text);
        EXPECT_EQ(text16(text), c.escaped);
        urlUnescape(text);
        EXPECT_EQ(text16(text), c.text) << "escaped text reads back";
    }
    const Case unescapes[] = {
        {u"%C3%A4", u"\u00e4"}, {u"%c3%a4", u"\u00e4"}, {u"%2541", u"%41"}, {u"%zz", u""},
        {u"a%", u"a"},          {u"a%4", u"a@"},        {u"%00x", u"x"},    {u"%ff", u"\ufffd"},
    };
    for (const Case& c : unescapes)
    {
        String text(c.text);
        urlUnescape(text);
        EXPECT_EQ(text16(text), c.escaped) << String(c.text).text8();
    }
}

TEST(FUrl, AscendAndDescendWalkTheFile)
{
    struct Case
    {
        const char16_t* file;
        bool ascended;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"a/b/c", true, u"a/b/"}, {u"a/b/", true, u"a/"}, {u"a", true, u""}, {u"", false, u""}};
    for (const Case& c : cases)
    {
        FUrl url("http", "server", 80, c.file, nullptr, nullptr);
        EXPECT_EQ(url.ascend(), c.ascended) << String(c.file).text8();
        EXPECT_EQ(text16(url.getFile()), c.after) << String(c.file).text8();
        EXPECT_EQ(url.isRoot(), url.getFile().isEmpty());
    }
    FUrl url("http", "server", 80, u"a", nullptr, nullptr);
    url.descend(ConstString(u"x y"), FPath::kFolder);
    EXPECT_EQ(text16(url.getFile()), u"a/x%20y/");
    url.descend(ConstString(u"z"), FPath::kFile);
    EXPECT_EQ(text16(url.getFile()), u"a/x%20y/z");
    EXPECT_EQ(text16(url.name()), u"z");
}

TEST(FUrl, EqualityIsCaseSensitiveOverEveryComponent)
{
    FUrl url("http", "server", 80, u"a", u"ann", u"pw");
    FUrl same("http", "server", 80, u"a", u"ann", u"pw");
    FUrl upperHost("http", "Server", 80, u"a", u"ann", u"pw");
    FUrl otherPassword("http", "server", 80, u"a", u"ann", u"other");
    EXPECT_TRUE(url.isEqual(&same));
    EXPECT_FALSE(url.isEqual(&upperHost));
    EXPECT_FALSE(url.isEqual(&otherPassword));
}

TEST(FUrl, StoredFormsKeepEverythingButThePassword)
{
    FUrl url("http", "server", 8080, u"a/b.txt", u"ann", u"secret");
    FMemoryStream stream;
    {
        ArchiveOfVersion archive(&stream, true, 1);
        ASSERT_TRUE(url.writeBinary(archive));
    }
    stream.rewind();
    FUrl read;
    {
        ArchiveOfVersion archive(&stream, false, 1);
        ASSERT_TRUE(read.readBinary(archive));
    }
    EXPECT_EQ(textOf(read), u"http://server:8080/a/b.txt");
    EXPECT_EQ(text16(read.getUser()), u"ann");
    EXPECT_TRUE(read.getPassword().isEmpty());

    FAttributes attributes;
    ASSERT_TRUE(url.storeAttributes(&attributes));
    String stored;
    EXPECT_FALSE(attributes.getString("Password", stored));
    FUrl restored;
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(textOf(restored), u"http://server:8080/a/b.txt");
    EXPECT_EQ(text16(restored.getUser()), u"ann");
}

TEST(FUrl, AVersionZeroRecordEndsAfterTheFile)
{
    FMemoryStream stream;
    ASSERT_TRUE(String("http").write(stream));
    ASSERT_TRUE(String("host").write(stream));
    ASSERT_TRUE(stream.writeInt16(std::uint16_t{81}));
    ASSERT_TRUE(String(u"f").write(stream));
    stream.rewind();
    FUrl read("http", "x", 1, u"y", u"keep", u"this");
    ArchiveOfVersion archive(&stream, false, 0);
    ASSERT_TRUE(read.readBinary(archive));
    EXPECT_EQ(textOf(read), u"http://host:81/f");
    EXPECT_EQ(text16(read.getUser()), u"keep");

    FMemoryStream cut;
    ASSERT_TRUE(String("http").write(cut));
    cut.rewind();
    FUrl partial;
    ArchiveOfVersion cutArchive(&cut, false, 1);
    EXPECT_FALSE(partial.readBinary(cutArchive));
}

TEST(FUrl, TheUrlInterfaceSetsReadsAndRefusesAMissingPointer)
{
    registerTestPorts();
    FUrl url;
    IUrl* face = url.asUrlInterface();
    EXPECT_EQ(face->setComponents("http", "server", 0, u"a b"), 0);
    char16_t buffer[IUrl::kTextBufferSize];
    EXPECT_EQ(face->getUrlText(buffer), 0);
    EXPECT_EQ(std::u16string(buffer), u"http://server/a b");
    EXPECT_EQ(face->openStream(nullptr), E_INVALIDARG);
    IByteStream* stream = nullptr;
    EXPECT_EQ(face->openStream(&stream), 1) << "the test's http record makes no handler";
    EXPECT_EQ(stream, nullptr);
}

TEST(FUrl, FileUrlsOpenThroughTheFileSystemAndTheirHandler)
{
    // The start-up procedures register the "file" handler.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    const std::string folder = ::testing::TempDir();
    const std::string host = folder + "url test file.txt";
    std::ofstream(host) << "hello";
    String file(host.c_str());
    file.replaceChar16(u'\\', u'/');
    urlEscape(file);
    FUrl url;
    url.setUrlText(ConstString(u"file://"));
    url.setFile(file, false);

    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openStream(&url, 1, nullptr);
    ASSERT_NE(stream, nullptr);
    char read[8] = {};
    EXPECT_EQ(stream->readRaw(read, 8), 5);
    EXPECT_STREQ(read, "hello");
    fileSystem->closeStream(stream);

    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 5);
    EXPECT_TRUE(handler->close());
    EXPECT_FALSE(handler->close());
    std::remove(host.c_str());
}

} // namespace
