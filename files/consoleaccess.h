#pragma once

// ConsoleAccess: the text console (FConsole) as this library sees it, for
// the listings it writes (FFileArchive::dump). The console belongs to the
// network library above this one, so a console reaches this library as an
// opaque pointer and is written through the implementation that library
// installs during static initialisation. Without it getInstance answers
// null and nothing can be written.

#include <cstdint>

class ConstString;
class FConsole;

class ConsoleAccess
{
public:
    // Writes the text to the console at once; the number of characters
    // written.
    virtual std::int32_t write(FConsole* console, const ConstString& text) = 0;

    // The installed implementation, null while there is none. Installed
    // before any other thread runs.
    static ConsoleAccess* getInstance();
    static void install(ConsoleAccess* access);

protected:
    ~ConsoleAccess() = default;
};
