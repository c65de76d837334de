#include "network/fsystemprocess.h"
#include "network/httpserver.h"
#include "network/nhttpfilehandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// A served root with a file, a folder with a file, a link that leads out and
// a file beside the root that must stay unreachable.
struct ServedFolder
{
    ServedFolder()
    {
        base = fs::temp_directory_path() / ("qf-served-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "root" / "sub");
        write(base / "root" / "index.txt", "index");
        write(base / "root" / "sub" / "a b.txt", "spaced");
        write(base / "secret.txt", "secret");
        fs::create_symlink(base / "secret.txt", base / "root" / "leak.txt");
        fs::create_symlink(base, base / "root" / "up");
    }
    ~ServedFolder() { fs::remove_all(base); }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::string root() const { return (base / "root").string(); }

    fs::path base;
};

TEST(NHttpFileHandler, APathNeverLeavesTheServedRoot)
{
    ServedFolder folder;
    NHttpFileHandler handler(folder.root());
    const struct
    {
        const char* target;
        bool served;
    } cases[] = {
        {"/index.txt", true},
        {"/sub/a%20b.txt", true},
        {"/index.txt?x=1", true},
        {"/../secret.txt", false},
        {"/sub/../../secret.txt", false},
        {"/%2e%2e/secret.txt", false},
        {"/sub/%2E%2E/index.txt", false},
        {"/%2e%2e%2fsecret.txt", false},
        {"/..%5csecret.txt", false},
        {"/leak.txt", false},
        {"/up/secret.txt", false},
        {"/sub", false},
        {"/", false},
        {"//etc/passwd", false},
        {"/index.txt%00.png", false},
        {"/index.txt%", false},
        {"/%zz", false},
        {"index.txt", false},
        {"/missing.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!handler.resolve(c.target).empty(), c.served) << c.target;
}

TEST(NHttpFileHandler, CurlGetsAFileAndNothingOutside)
{
    ServedFolder folder;
    NHttpFileHandler handler(folder.root());
    HttpServer::Options options;
    options.firstPort = 0;
    HttpServer server(nullptr, options);
    server.getCore().addHandler(&handler);
    ASSERT_TRUE(server.start());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.getPort());
    auto fetch = [](const std::string& url) {
        FSystemProcess curl("/usr/bin/curl", nullptr, FSystemProcess::kCaptureOutput);
        EXPECT_TRUE(curl.start({"-s", "--path-as-is", "-w", " %{http_code}", url}));
        const std::string output = curl.readAllOutput();
        EXPECT_TRUE(curl.waitForEnd(10000));
        return output;
    };
    EXPECT_EQ(fetch(base + "/sub/a%20b.txt"), "spaced 200");
    EXPECT_EQ(fetch(base + "/../secret.txt"), " 404");
    EXPECT_EQ(fetch(base + "/leak.txt"), " 404");
    server.stop();
    server.getCore().removeHandler(&handler);
}

} // namespace
