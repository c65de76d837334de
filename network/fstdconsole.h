#pragma once

// FStdConsole: the framework's console on the process's standard output and
// input (platform/win32/textterminal.h). Colours are indexes 0 to 26 of the
// console's palette, mapped to the attribute bits of the character cells
// (colorAttribute); text, clearing and cursor operations go to the terminal,
// with escape sequences only when the output is a terminal.
//
// ConsoleProgress: a progress report drawn at a fixed place of a console: a
// bar of full blocks with the percentage in the middle, a text line
// "(p %) title info...", or a spinner of the characters | / - \.
//
// Threads: one thread uses a console (others defer their writes, see
// FConsole); a progress report is driven by the thread that owns its
// console.

#include "base/progressreporter.h"
#include "network/fconsole.h"
#include "platform/win32/textterminal.h"

#include <cstdint>
#include <string>

class FStdConsole : public FConsole
{
public:
    DECLARE_CLASS_NAMES(FStdConsole, FConsole)

    // The attribute bits of a colour index (foreground: red 4, green 2, blue
    // 1, intensity 8; background the same times 16); none above 26.
    static std::uint16_t colorAttribute(std::int32_t index, bool background);

    // The process's standard output and input.
    FStdConsole();
    // Over a terminal of the caller's (tests, redirected output).
    explicit FStdConsole(const win32::TextTerminal& terminal);
    CmObject* clone() const override { return nullptr; }

    std::int32_t write(const ConstString& text) override;
    char16_t readChar() override;
    bool isAvailable() override { return true; }
    void getSize(UPoint& out) override;
    void clear() override;
    void clearLine(std::int32_t row) override;
    void setForeground(std::int32_t index) override;
    void setBackground(std::int32_t index) override;
    void swapColors() override;
    void getCursor(UPoint& out) override;
    void setCursor(const UPoint& position) override;
    void showCursor(bool show) override;
    bool isCursorVisible() override;
    void setCursorSize(std::int32_t kind) override;
    std::int32_t vprintf(const char16_t* format, va_list arguments) override;

    std::uint16_t getAttribute() const { return attribute; }

private:
    void updateAttribute();

    win32::TextTerminal terminal;
    std::uint16_t attribute = 0;
};

class ConsoleProgress : public ProgressReporter
{
public:
    static constexpr std::int32_t kBar = 0;
    static constexpr std::int32_t kTextLine = 1;
    static constexpr std::int32_t kSpinner = 2;

    // The console is not counted; the report draws where its cursor stands
    // now.
    ConsoleProgress(FConsole& console, std::int32_t style, const char16_t* title);

    void begin() override;
    void end() override;
    void setText(const char16_t* text) override;
    void setPosition(std::int32_t value) override;
    void advance(std::int32_t amount) override;

    // The done part, 0.0 to 1.0, of the range (0 to 100 unless set).
    double fraction() const;

private:
    void draw();

    FConsole& console;
    std::int32_t style;
    UPoint position;
    std::u16string title;
    std::int32_t spinnerStep = 0;
    std::int32_t nesting = 0;
};
