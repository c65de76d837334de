/*
 * Brings key bindings from files into a command manager. The import lets the user choose a file,
 * tries it as an attribute file and falls back to the line-based text form. The text form is
 * checked and parsed completely before the first binding is applied, so a text refused for its
 * header or version changes no binding. Alternate sets take a separate path: a procedure seeds
 * their folder in the settings from the application's folder, and each call of
 * loadNextAlternateKeySet loads the file at alternateIndex, which moves on after a load.
 */
#include "editing/commands/keycommandimport.h"

#include "base/fstream.h"
#include "base/sharedref.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "files/fattributes.h"
#include "files/ffilestream.h"
#include "files/fnfileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fxmlattrarchive.h"
#include "files/translator.h"
#include "files/ufileselector.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/ukeycode.h"

#include "base/onetimeprocedure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr const char16_t* kNotKeyCommandsText = u"This is not a key commands file!";
constexpr const char16_t* kUnsupportedVersionText = u"Can not import this version of key commands file!";
constexpr std::string_view kHeader = "# Key Commands File";
constexpr std::string_view kVersionPrefix = "# Version:";
constexpr double kNewestVersion = 1.1;
constexpr std::size_t kMaxLineLength = 1024;
// Far above any real file; a larger one is not read into memory.
constexpr std::int64_t kMaxFileSize = 4 * 1024 * 1024;
constexpr const char16_t* kAlternateFolder = u"Alt_Keycommands";

// A position in the folder's listing, not the identity of a file: adding or deleting files changes
// which set comes next.
std::int32_t alternateIndex = 0;

const FFileType& keyCommandsFileType()
{
    static const FFileType type(u"Key Commands File", u"TEXT", u"key", u"key");
    return type;
}

const FFileType& macroCommandsFileType()
{
    static const FFileType type(u"Macro Commands File", u"TEXT", u"mac", u"mac");
    return type;
}

// Without shell dialogs the alert is dropped, and the caller's return value is the only sign of
// the refusal.
void showAlert(const char16_t* text)
{
    if (ShellDialogs* dialogs = ShellDialogs::get())
        dialogs->runAlert(Translator::translate(text), 0, nullptr, nullptr, nullptr, nullptr);
}

// One binding line of the text form.
struct Line
{
    std::string category;
    std::string name;
    std::string key;
};

// The views point into the text, which must outlive them. Lines may end in "\n" or "\r\n". A final
// newline adds no empty line, but blank lines in between are kept, because importText finds the
// header and version by line index.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The fields between double quotes; runs of quotes count as one split, so
// an empty field vanishes.
std::vector<std::string_view> splitAtQuotes(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size())
    {
        at = line.find_first_not_of('"', at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = line.find('"', at);
        tokens.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        // Without a closing quote this is npos, which ends the loop with the rest of the line as
        // the last field.
        at = end;
    }
    return tokens;
}

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Whether the key text names the key it was read as: a named key, or one
// character alone or after the modifiers. The reader takes any other text
// for its first character ("NoSuchKey+Q" would bind N), so such a key text
// binds nothing.
bool namesReadKey(const std::u16string& text, const UKeyCode& key)
{
    if (text.empty())
        return true;
    if (key.virtualKey != 0 && UKeyCode::keyName(key.virtualKey))
        return true;
    if (key.character == 0 || text.back() != key.character)
        return false;
    // A longer text needs modifiers that were read and a plus sign before its last character.
    // "Ctrl+S" read as S with a modifier passes; "SS" read as S without one fails, although its
    // last character matches.
    return text.size() == 1 || (key.modifiers != 0 && text[text.size() - 2] == u'+');
}

bool readWholeFile(FNPath& file, std::string& text)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    const std::int64_t size = fileSystem.getFileSize(&file);
    if (size < 0 || size > kMaxFileSize)
        return false;
    FStream* stream = fileSystem.openStream(&file, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return false;
    text.resize(static_cast<std::size_t>(size));
    const std::int64_t read = size > 0 ? stream->readRaw(text.data(), size) : 0;
    fileSystem.closeStream(stream);
    // Cuts the text to the bytes that arrived; a negative count from a failed read becomes an
    // empty text. A short read still makes the function return false.
    text.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    return read == size;
}

// Reads an attribute file of the root into the manager; false when it is
// no such file.
bool restoreAttributeFile(GCommandManager& manager, FNPath& file, const char* rootName)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (fileSystem.getFileSize(&file) > kMaxFileSize)
        return false;
    FStream* stream = fileSystem.openStream(&file, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return false;
    SharedRef<FAttributes> set(new FAttributes);
    bool read = false;
    {
        // The inner block destroys the archive before the stream it reads from is closed.
        FXmlAttrArchive archive(stream, FXmlAttrArchive::kReading);
        read = archive.readObject(rootName, set);
    }
    fileSystem.closeStream(stream);
    // The manager is touched only after the whole file was read under the expected root name.
    return read && manager.restoreAttributes(set);
}

// Copies only while the settings have no such folder, so sets the user edited or removed inside it
// are neither overwritten nor brought back. The folder is created as the last condition, so none
// appears when there is nothing to copy. The result is true in every case, as having no factory
// sets is no failure.
bool copyFactoryAlternateSets()
{
    FNPath user(String(kAlternateFolder), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false);
    FNPath factory(String(kAlternateFolder), FNPath::kApplicationFolder, FPath::kFolder, nullptr, false);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (user.isResolved() && factory.isResolved() && !fileSystem.folderExists(&user) &&
        fileSystem.folderExists(&factory) && fileSystem.createFolder(&user))
        fileSystem.copyFolderContents(&factory, &user, -1);
    return true;
}
OneTimeProcedure copyAlternateSets(true, copyFactoryAlternateSets, "GCommandEditController", 50);
} // namespace

namespace KeyCommandImport
{

Result importText(GCommandManager& manager, std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    // The header is expected on the second line and the version on the third; the first line only
    // has to be non-empty.
    if (lines.size() < 2 || lines[0].empty() || lines[1].substr(0, kHeader.size()) != kHeader)
        return Result::kNotKeyCommands;
    if (lines.size() < 3 || lines[2].substr(0, kVersionPrefix.size()) != kVersionPrefix)
        return Result::kUnsupportedVersion;
    // strtod needs a terminated string, which a string view does not promise.
    const std::string versionText(lines[2].substr(kVersionPrefix.size()));
    char* end = nullptr;
    const double version = std::strtod(versionText.c_str(), &end);
    // An end pointer still at the start means that no number was read. The range test is negated
    // so that NaN, for which both comparisons are false, is refused too.
    if (end == versionText.c_str() || !(version > 0.0 && version <= kNewestVersion))
        return Result::kUnsupportedVersion;

    // A line that is too long or holds no category and name is not a
    // binding; like a line of a command this program does not have, it is
    // passed over, and the rest of the file is still imported.
    std::vector<Line> bindings;
    for (std::size_t index = 3; index < lines.size(); ++index)
    {
        const std::string_view line = lines[index];
        if (line.size() > kMaxLineLength)
            continue;
        if (line.empty() || line.front() == '#' || line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // The text between two quoted fields is a token as well, so the fields sit at even
        // indexes: "File" "Save" "Ctrl+S" gives File, a space, Save, a space, Ctrl+S. An empty key
        // field "" leaves four tokens, and the key stays empty.
        const std::vector<std::string_view> tokens = splitAtQuotes(line);
        if (tokens.size() < 3)
            continue;
        Line binding{std::string(tokens[0]), std::string(tokens[2]), std::string()};
        if (tokens.size() > 4)
            binding.key = std::string(tokens[4]);
        // Only a key text that is a single character is changed: "/" becomes "Pad /", while
        // "Ctrl+/" stays as it is.
        if (version <= 1.0 && binding.key.size() == 1 && std::string_view("/*-+.").find(binding.key[0]) != std::string_view::npos)
            binding.key = "Pad " + binding.key;
        // The line stays in the list with an empty key, so its command still counts as named by
        // the file but gets no key from it.
        if (binding.key.find("Arrow") != std::string::npos && binding.key.find("Shift") != std::string::npos)
            binding.key.clear();
        bindings.push_back(std::move(binding));
    }

    // Clearing waits for the first command the manager knows, so a file that names only unknown
    // commands leaves the present bindings alone.
    bool cleared = false;
    for (const Line& binding : bindings)
    {
        GCommand* command = manager.findCommand(binding.category.c_str(), binding.name.c_str());
        if (!command)
            continue;
        if (!cleared)
        {
            manager.clearKeyCommands();
            cleared = true;
        }
        const std::u16string keyText = widen(binding.key);
        UKeyCode key;
        key.parse(keyText.c_str(), false);
        if (!namesReadKey(keyText, key))
            key = UKeyCode();
        // The entry for this key goes before the new one is added; the order matters when two
        // lines of the file name the same key.
        manager.removeKeyEntry(key);
        // Menu items are updated only when the binding was accepted and there is a key to show.
        if (manager.addKeyCommand(binding.category.c_str(), binding.name.c_str(), key) &&
            (key.virtualKey != 0 || key.character != 0))
            manager.setMenuItemKeys(command, key);
    }
    return Result::kImported;
}

bool importFile(GCommandManager& manager, FNPath& file, bool isMacroFile)
{
    // Macro files have no text form, so a failure here is final and brings no alert.
    if (isMacroFile)
        return restoreAttributeFile(manager, file, "MacroCommands");
    // A failed attempt shows no alert, which lets a text file move on quietly to the second
    // reader.
    if (restoreAttributeFile(manager, file, "KeyCommands"))
        return true;
    std::string text;
    if (!readWholeFile(file, text))
        return false;
    switch (importText(manager, text))
    {
    case Result::kImported:
        return true;
    case Result::kNotKeyCommands:
        showAlert(kNotKeyCommandsText);
        return false;
    case Result::kUnsupportedVersion:
        showAlert(kUnsupportedVersionText);
        return false;
    }
    return false;
}

bool importKeyCommands(GCommandManager& manager)
{
    const std::vector<const FFileType*> types{&keyCommandsFileType(), &macroCommandsFileType()};
    UFileSelector selector(UFileSelector::kOpenFile, String(Translator::translate(u"Import Key Commands")), types,
                           0, nullptr);
    if (selector.run() < 1)
        return false;
    FNPath* chosen = selector.getPath(0);
    if (!chosen)
        return false;
    FNPath file(*chosen);
    String extension;
    // The file's extension decides how it is read, not the type picked in the dialog.
    const bool isMacroFile = file.getExtension(extension) && extension.equals16(u"mac");
    return importFile(manager, file, isMacroFile);
}

bool loadNextAlternateKeySet()
{
    FNPath folder(String(kAlternateFolder), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false);
    if (!folder.isResolved())
        return false;
    std::vector<FNPath> files;
    FNFileIterator iterator(&folder, 0);
    for (FPath* entry = iterator.next(); entry; entry = iterator.next())
    {
        String extension;
        // Subfolders are skipped even when their name ends in xml. The cast relies on this
        // iterator handing out FNPath entries, and the copy keeps each path after the iterator has
        // moved on.
        if (!entry->isFolder() && entry->getExtension(extension) && extension.equals16(u"xml"))
            files.emplace_back(*static_cast<FNPath*>(entry));
    }
    if (files.empty())
        return false;
    // The folder is listed anew on each call and may have shrunk: with index 2 and two files left,
    // the round starts again at 0.
    if (alternateIndex >= static_cast<std::int32_t>(files.size()))
        alternateIndex = 0;
    FNPath& file = files[static_cast<std::size_t>(alternateIndex)];
    GCommandManager* manager = GCommandManager::instance();
    if (manager && restoreAttributeFile(*manager, file, "KeyCommands"))
    {
        String name;
        file.getBaseName(name, false);
        String shown(Translator::translate(u"'%s' Key Commands Loaded"));
        std::u16string text(shown.text16());
        const std::size_t mark = text.find(u"%s");
        // A translation without the placeholder is shown unchanged.
        if (mark != std::u16string::npos)
            text.replace(mark, 2, name.text16());
        // The popup lives on the desktop's list of windows.
        if (UDesktop::get())
            UPopupWindow::showTextPopup(text.c_str(), 1400);
        // With three files the index runs 0, 1, 2 and then 0 again.
        alternateIndex = (alternateIndex + 1) % static_cast<std::int32_t>(files.size());
    }
    return true;
}

void resetAlternateKeySetIndex()
{
    alternateIndex = 0;
}

} // namespace KeyCommandImport
