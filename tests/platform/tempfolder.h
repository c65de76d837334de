#pragma once

// A fresh folder for a test on the host, removed with everything in it when
// the test ends, and its names in Windows form. HomeEnvironment points the
// user's folders (HOME, XDG_CONFIG_HOME, TMPDIR) into such a folder for the
// test's duration, so no test touches the real home.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-test-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Read-only items must not keep the folder alive.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The host path of the folder or of a name inside it ("a/b.txt").
    std::string host(const std::string& name = {}) const
    {
        return name.empty() ? folder : folder + "/" + name;
    }

    // The same in Windows form: "C:\tmp\qf-test-x\a\b.txt".
    std::u16string windows(const std::string& name = {}) const
    {
        std::u16string text = u"C:";
        for (char c : host(name))
            text += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
        return text;
    }

    // Creates the folders on the way.
    void write(const std::string& name, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(host(name)).parent_path());
        std::ofstream(host(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }
    void makeFolder(const std::string& name) const { std::filesystem::create_directories(host(name)); }

private:
    std::string folder;
};

// Sets an environment variable for a scope and restores it afterwards.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// HOME, XDG_CONFIG_HOME and TMPDIR inside a temporary folder: home/,
// home/.config/ and tmp/.
class HomeEnvironment
{
public:
    HomeEnvironment()
        : home("HOME", root.host("home")), config("XDG_CONFIG_HOME", root.host("home/.config")),
          temp("TMPDIR", root.host("tmp"))
    {
        root.makeFolder("home/.config");
        root.makeFolder("tmp");
    }

    TempFolder root;

private:
    EnvironmentVariable home;
    EnvironmentVariable config;
    EnvironmentVariable temp;
};
