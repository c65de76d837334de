#pragma once

// The key command files a user brings in: the import (an attribute file of
// key commands or macros, or the older text form that begins with "# Key
// Commands File") and the alternate key sets of the settings folder's
// "Alt_Keycommands", which the command "Toggle Alternate Key Commands"
// steps through.
//
// A file without the header or with a version this program cannot read is
// refused as a whole, and the user is told why. In a text file that passes
// both, lines that hold no binding (too long, without the quoted fields, of
// a command this program does not have) are passed over, and a key text
// that names no key binds the line's command to no key.
//
// Threads: main thread only.

#include <cstdint>
#include <string_view>

class FNPath;
class GCommandManager;

namespace KeyCommandImport
{

enum class Result
{
    kImported,
    // No header, or not a file of key commands at all: "This is not a key
    // commands file!".
    kNotKeyCommands,
    // A version outside (0, 1.1]: "Can not import this version of key
    // commands file!".
    kUnsupportedVersion,
};

// The text form. Lines of registered commands replace all bindings (the
// first one clears them); other lines are ignored. A key text is a key's
// name or one character, alone or after the modifiers ("Ctrl+Shift+S");
// in version 1.0 and older the keys "/", "*", "-", "+" and "." are the
// keypad's.
[[nodiscard]] Result importText(GCommandManager& manager, std::string_view text);

// Steps 2 on of the import for a chosen file: a "Macro Commands File" (by
// its type) as attribute file of root "MacroCommands"; anything else as
// attribute file of root "KeyCommands", else as the text form. Alerts tell
// why a text file was refused. True when something was imported.
bool importFile(GCommandManager& manager, FNPath& file, bool isMacroFile);

// The whole import: an open dialog "Import Key Commands" with the two file
// types, then importFile. False when cancelled.
bool importKeyCommands(GCommandManager& manager);

// Loads the next file of "Alt_Keycommands" into the global manager and
// shows "'<name>' Key Commands Loaded"; true when a file was picked (even
// one that could not be read), false when the folder holds none.
bool loadNextAlternateKeySet();
// The index of the next alternate set; tests start again with 0.
void resetAlternateKeySetIndex();

} // namespace KeyCommandImport
