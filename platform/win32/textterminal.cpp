/*
 * Writes UTF-16 text to a descriptor as UTF-8, reads characters back and drives the screen with
 * escape sequences. The cursor position is worked out from what is written and never read from the
 * terminal, so output that goes round this class leaves it wrong. Cursor, attribute and visibility
 * are recorded even when no sequences are sent.
 */
#include "platform/win32/textterminal.h"

#include "platform/win32/utf16.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace win32
{

namespace
{

// The ANSI colour number of the console's colour bits (blue 1, green 2,
// red 4 there; red 1, green 2, blue 4 here).
int ansiColour(std::uint16_t bits)
{
    // Red and blue change places and green stays: 4 becomes 1, 1 becomes 4, and 6 (red and green)
    // becomes 3.
    return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
}

} // namespace

// Only the output decides about escape sequences, so redirected output stays plain text even with
// a keyboard attached.
TextTerminal::TextTerminal() : TextTerminal(STDOUT_FILENO, STDIN_FILENO, ::isatty(STDOUT_FILENO) == 1) {}

TextTerminal::TextTerminal(int outputFd, int inputFd, bool terminal)
    : outputFd(outputFd), inputFd(inputFd), terminal(terminal)
{
}

void TextTerminal::getSize(std::int32_t& columns, std::int32_t& rows) const
{
    columns = 80;
    rows = 25;
    winsize size{};
    // A terminal may report a size of 0; the defaults then stand, so callers get at least one
    // column and row.
    if (terminal && ::ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
    {
        columns = size.ws_col;
        rows = size.ws_row;
    }
}

void TextTerminal::send(const std::string& bytes)
{
    std::size_t sent = 0;
    // One write may take only part of the bytes, so the rest is sent again from where it stopped.
    // An interrupted call is repeated; any other failure drops the rest.
    while (outputFd >= 0 && sent < bytes.size())
    {
        const ssize_t written = ::write(outputFd, bytes.data() + sent, bytes.size() - sent);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        sent += static_cast<std::size_t>(written);
    }
}

void TextTerminal::advance(char16_t ch)
{
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    getSize(columns, rows);
    if (ch == u'\n')
    {
        column = 0;
        ++row;
    }
    else if (ch == u'\r')
    {
        column = 0;
    }
    else if (++column >= columns)
    {
        column = 0;
        ++row;
    }
    // At the bottom the screen scrolls and the cursor stays on the last row.
    if (row >= rows)
        row = rows - 1;
}

std::int32_t TextTerminal::write(const std::u16string& text)
{
    if (outputFd < 0 || text.empty())
        return 0;
    std::string bytes;
    // Text that cannot be converted sends nothing and leaves the cursor where it was.
    if (!utf16ToUtf8(reinterpret_cast<LPCWSTR>(text.c_str()), bytes))
        return 0;
    send(bytes);
    for (char16_t ch : text)
        advance(ch);
    return static_cast<std::int32_t>(text.size());
}

char16_t TextTerminal::readChar()
{
    if (inputFd < 0)
        return 0;
    std::string bytes;
    unsigned char byte = 0;
    if (::read(inputFd, &byte, 1) != 1)
        return 0;
    bytes.push_back(static_cast<char>(byte));
    // The lead byte tells how many bytes follow: 0xE2 is followed by 2, plain ASCII by none.
    const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    for (int i = 0; i < more; ++i)
    {
        if (::read(inputFd, &byte, 1) != 1)
            return 0;
        bytes.push_back(static_cast<char>(byte));
    }
    const std::u16string wide = utf8ToUtf16(bytes);
    return wide.empty() ? 0 : wide[0];
}

void TextTerminal::moveCursor(std::int32_t newColumn, std::int32_t newRow)
{
    column = newColumn < 0 ? 0 : newColumn;
    row = newRow < 0 ? 0 : newRow;
    // The sequence counts from 1 and takes the row first: column 4, row 2 goes out as 3;5.
    if (terminal)
        send("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
}

void TextTerminal::setAttribute(std::uint16_t newAttribute)
{
    attribute = newAttribute;
    if (!terminal)
        return;
    const std::uint16_t foreground = newAttribute & 0x0F;
    const std::uint16_t background = (newAttribute >> 4) & 0x0F;
    // Intensity selects the bright range. 0x1E has foreground 14, giving 90 + 3 = 93, and
    // background 1, giving 40 + 4 = 44. The leading 0 clears earlier attributes.
    const int fore = ((foreground & 8) ? 90 : 30) + ansiColour(foreground);
    const int back = ((background & 8) ? 100 : 40) + ansiColour(background);
    send("\x1b[0;" + std::to_string(fore) + ";" + std::to_string(back) + "m");
}

void TextTerminal::clear()
{
    if (terminal)
        send("\x1b[2J");
    // Erasing does not move the terminal's cursor, so it is sent home separately.
    moveCursor(0, 0);
}

void TextTerminal::clearLine(std::int32_t lineRow)
{
    // The move comes first because the erase works on the cursor's row.
    moveCursor(0, lineRow);
    if (terminal)
        send("\x1b[2K");
}

void TextTerminal::showCursor(bool show)
{
    cursorVisible = show;
    if (terminal)
        send(show ? "\x1b[?25h" : "\x1b[?25l");
}

void TextTerminal::setCursorSize(std::int32_t percent)
{
    if (!terminal)
        return;
    // Steady shapes: underline, bar for half a cell, block.
    const char* shape = percent >= 100 ? "2" : percent >= 50 ? "6" : "4";
    send(std::string("\x1b[") + shape + " q");
}

} // namespace win32
