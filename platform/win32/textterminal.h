#pragma once

// TextTerminal: the process's standard console as a screen of character
// cells, for the framework's standard console. Text goes to the output as
// UTF-8; when the output is a terminal, colours, cursor moves, clearing and
// the cursor's look are sent as the terminal's escape sequences, otherwise
// only the text goes and the screen operations only move the terminal's
// idea of the cursor.
//
// The cursor is followed here: every written character moves it one cell
// (a line feed to the start of the next row, a carriage return to the start
// of the row, the last column wraps), so its place is known without asking
// the terminal.
//
// Threads: one thread uses a terminal.

#include <cstdint>
#include <string>

namespace win32
{

class TextTerminal
{
public:
    // Over the process's standard output and input.
    TextTerminal();
    // Over the given descriptors (not closed here); terminal tells whether
    // escape sequences go out.
    TextTerminal(int outputFd, int inputFd, bool terminal);

    bool hasOutput() const { return outputFd >= 0; }
    bool hasInput() const { return inputFd >= 0; }
    bool isTerminal() const { return terminal; }

    // Columns and rows: the terminal's, 80 x 25 for other outputs.
    void getSize(std::int32_t& columns, std::int32_t& rows) const;
    // Writes the UTF-16 text; the characters written.
    std::int32_t write(const std::u16string& text);
    // One character of input (UTF-8 read whole); 0 at the end or on failure.
    char16_t readChar();

    std::int32_t getColumn() const { return column; }
    std::int32_t getRow() const { return row; }
    void moveCursor(std::int32_t column, std::int32_t row);
    // Foreground and background as the colour bits of the console attribute
    // (1 blue, 2 green, 4 red, 8 intensity; background the same shifted by
    // 4).
    void setAttribute(std::uint16_t attribute);
    std::uint16_t getAttribute() const { return attribute; }
    // The whole screen, or one row, in spaces of the current attribute; the
    // cursor to its start.
    void clear();
    void clearLine(std::int32_t row);
    void showCursor(bool show);
    bool isCursorVisible() const { return cursorVisible; }
    // Percent of the cell: about 1 a line, 50 half, 100 a block.
    void setCursorSize(std::int32_t percent);

private:
    void send(const std::string& bytes);
    void advance(char16_t ch);

    int outputFd;
    int inputFd;
    bool terminal;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::uint16_t attribute = 7;
    bool cursorVisible = true;
};

} // namespace win32
