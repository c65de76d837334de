#pragma once

// FConsole: the framework's text console, a text sink with colours, a
// cursor and line input that scripts and tools write to. The base writes
// nothing itself: a concrete console (a window, the process's standard
// console) implements write and readChar, and the screen operations where
// it has a screen; here they do nothing and leave their out values alone.
//
// Threads: deferWrite may be called from any thread; it only posts a
// "DeferWrite" message to the console through the global messenger, and
// the text is written when the main thread delivers it (at once while
// there is no messenger). Everything else is for the one thread that owns
// the console, normally the main thread. A console going away cancels the
// writes still queued for it.
//
// The listings of the libraries below this one (files/consoleaccess.h)
// reach a console through the access this file installs.

#include "base/cmobject.h"
#include "base/upoint.h"
#include "network/iconsoleoutput.h"

#include <cstdarg>
#include <cstdint>

class ConstString;
class String;

class FConsole : public CmObject, public IConsoleOutput
{
public:
    DECLARE_CLASS_NAMES(FConsole, CmObject)

    FConsole() = default;
    FConsole(const FConsole& other) = default;
    ~FConsole() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Writes the text at the cursor; the number of characters written.
    virtual std::int32_t write(const ConstString& text) = 0;
    virtual void newLine();
    // One character of input; 0 when there is none.
    virtual char16_t readChar() = 0;
    // Reads characters into out up to a carriage return (the line feed
    // after it is dropped) or the end of input; the length of out.
    virtual std::int32_t readLine(String& out);
    virtual bool isAvailable() { return false; }
    // Columns and rows.
    virtual void getSize(UPoint& out) { (void)out; }
    virtual void clear() {}
    virtual void clearLine(std::int32_t row) { (void)row; }
    virtual void setForeground(std::int32_t index) { foreground = index; }
    virtual void setBackground(std::int32_t index) { background = index; }
    virtual void swapColors();
    virtual void getCursor(UPoint& out) { (void)out; }
    virtual void setCursor(const UPoint& position) { (void)position; }
    virtual void showCursor(bool show) { (void)show; }
    virtual bool isCursorVisible() { return true; }
    // 0: 1 %, 1: 50 %, 2: 100 % of the cell.
    virtual void setCursorSize(std::int32_t kind) { (void)kind; }
    // Formats with the system C library's rules (String::vprintf16) and
    // writes; the number of characters written.
    virtual std::int32_t vprintf(const char16_t* format, va_list arguments);

    std::int32_t printf(const char16_t* format, ...);
    // Writes the text on the main thread; nothing for null or empty text.
    void deferWrite(const ConstString& text);

    // "DeferWrite": writes its "CmString" (1; -1 without one). Others: 0.
    std::int32_t receiveMessage(FMessage* message) override;
    // The text in the system code page, deferred; 0.
    std::int32_t writeText(const char* text) override;

    std::int32_t getForeground() const { return foreground; }
    std::int32_t getBackground() const { return background; }

protected:
    std::int32_t foreground = 7;
    std::int32_t background = 0;
};
