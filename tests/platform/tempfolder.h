#pragma once

// A fresh folder for a test on the host, removed with everything in it when
// the test ends, and its names in Windows form. HomeEnvironment points the
// user's folders (HOME, XDG_CONFIG_HOME, TMPDIR) into such a folder for the
// test's duration, so no test touches the real home.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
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

    // A name of folders inside this folder, of 36 characters each but the
    // last ("ddd.../ddd.../dd"), whose host path is exactly length bytes
    // long (at least two more than the folder's own); nothing is made.
    std::string deepName(std::size_t length) const
    {
        std::string name;
        while (host(name).size() < length)
        {
            if (!name.empty())
                name += '/';
            const std::size_t used = name.empty() ? host().size() + 1 : host(name).size();
            const std::size_t left = length - used;
            // A last folder of one character rather than an empty one.
            const std::size_t part = left > 36 && left - 36 == 1 ? 35 : std::min<std::size_t>(36, left);
            name += std::string(part, 'd');
        }
        return name;
    }

    // Writes a file whose host path is exactly length bytes long and ends in
    // suffix, in folders of long names on the way, also where the whole
    // path is longer than the host's calls take; its name inside the
    // folder, empty when it could not be written.
    std::string writeAtLength(std::size_t length, const std::string& suffix, const std::string& content) const
    {
        std::string name;
        int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // Room left for "/", the file's name and its suffix: at most a name
        // of the host (255 bytes), at least one byte before the suffix.
        auto left = [&] { return length - host(name).size(); };
        while (at >= 0 && host(name).size() + 2 + suffix.size() <= length && left() > 256)
        {
            const std::string part(std::min<std::size_t>(200, left() - 3 - suffix.size()), 'd');
            const int inner = mkdirat(at, part.c_str(), 0700) == 0 || errno == EEXIST
                                  ? openat(at, part.c_str(), O_RDONLY | O_DIRECTORY)
                                  : -1;
            close(at);
            at = inner;
            name += (name.empty() ? "" : "/") + part;
        }
        if (at < 0 || host(name).size() + 2 + suffix.size() > length)
        {
            if (at >= 0)
                close(at);
            return {};
        }
        const std::string file = std::string(left() - 1 - suffix.size(), 'f') + suffix;
        const int out = openat(at, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        close(at);
        if (out < 0)
            return {};
        const bool written =
            ::write(out, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        close(out);
        return written ? name + (name.empty() ? "" : "/") + file : std::string();
    }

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
