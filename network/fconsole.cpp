/*
 * Supplies the parts of a console that can be built on write and readChar alone. Formatted output
 * ends in write, while deferred text travels as a message through the messenger and reaches write
 * in receiveMessage. The file also installs the hook through which lower libraries write to a
 * console.
 */
#include "network/fconsole.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstring.h"
#include "files/consoleaccess.h"

#include <utility>

FConsole::~FConsole()
{
    // Queued messages name this object as their target, so they must go before it does. The
    // pointer is cast to CmObject just as in deferWrite, so both name the same address.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<CmObject*>(this));
}

std::int32_t FConsole::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IConsoleOutput::iid)
    {
        // The caller receives a counted reference and has to release it.
        addRef();
        *obj = static_cast<IConsoleOutput*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

void FConsole::newLine()
{
    write(String("\n"));
}

// "ab", 13, 10 gives "ab" and returns 2. An empty line returns 0, as does the end of input, so the
// result alone cannot tell them apart.
std::int32_t FConsole::readLine(String& out)
{
    out.assign(String());
    for (char16_t c = readChar(); c != 0; c = readChar())
    {
        if (c == 13)
        {
            readChar(); // the line feed that follows
            break;
        }
        out.appendChar16(c);
    }
    return out.length();
}

void FConsole::swapColors()
{
    std::swap(foreground, background);
}

std::int32_t FConsole::vprintf(const char16_t* format, va_list arguments)
{
    String text;
    text.vprintf16(format, arguments);
    return write(text);
}

std::int32_t FConsole::printf(const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::int32_t written = vprintf(format, arguments);
    va_end(arguments);
    return written;
}

void FConsole::deferWrite(const ConstString& text)
{
    if (text.isEmpty())
        return;
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
    {
        // With no messenger to deliver it, the text is written at once, on the calling thread.
        write(text);
        return;
    }
    // The message name and the "CmString" key must match those receiveMessage looks for.
    auto* message = new FMessage("DeferWrite");
    message->setObject("CmString", new CmString(text), true);
    messenger->post(static_cast<CmObject*>(this), message);
}

std::int32_t FConsole::receiveMessage(FMessage* message)
{
    // Anything but a deferred write is left to the base class.
    if (!message || !message->isNamed("DeferWrite"))
        return CmObject::receiveMessage(message);
    auto* text = dynamic_cast<CmString*>(message->getObject("CmString"));
    if (!text)
        return -1;
    write(*text);
    return 1;
}

std::int32_t FConsole::writeText(const char* text)
{
    if (text)
        deferWrite(String(text));
    return 0;
}

namespace
{
// How the archives' listings write to a console.
class FConsoleAccess : public ConsoleAccess
{
public:
    std::int32_t write(FConsole* console, const ConstString& text) override
    {
        return console ? console->write(text) : 0;
    }
};

FConsoleAccess consoleAccess;
// The comma expression runs install during static initialization; consoleAccess is defined above
// it and so is constructed first.
const bool consoleAccessInstalled = (ConsoleAccess::install(&consoleAccess), true);
} // namespace
