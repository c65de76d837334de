/*
 * Puts the console interface onto a text terminal and draws progress reports on any console.
 * Colour indices are turned into one attribute, which is recomputed and sent to the terminal
 * whenever either colour changes. Several queries and writes first ask whether the terminal has
 * output and otherwise answer with zeros or false. ConsoleProgress passes each change to its base
 * class first and then redraws from the base's values, at the place where the cursor stood when it
 * was constructed.
 */
#include "network/fstdconsole.h"

#include "base/fstring.h"

#include <cmath>

namespace
{

constexpr std::uint16_t kRed = 4;
constexpr std::uint16_t kGreen = 2;
constexpr std::uint16_t kBlue = 1;
constexpr std::uint16_t kIntensity = 8;

// What code 219 shows in the console's code page: the full block.
constexpr char16_t kFullBlock = 0x2588;

} // namespace

// Indices 12 to 26 come in threes per colour, the middle one bright: 15 and 17 are green (2), 16
// is bright green (2 + 8 = 10). Indices outside 1 to 26 give 0, black. A background uses the same
// bits four places higher, so 16 becomes 160.
std::uint16_t FStdConsole::colorAttribute(std::int32_t index, bool background)
{
    std::uint16_t bits = 0;
    if (index == 1)
        bits = kRed | kGreen | kBlue | kIntensity;
    else if (index >= 2 && index <= 11)
        bits = kRed | kGreen | kBlue;
    else if (index == 12 || index == 14)
        bits = kRed;
    else if (index == 13)
        bits = kRed | kIntensity;
    else if (index == 15 || index == 17)
        bits = kGreen;
    else if (index == 16)
        bits = kGreen | kIntensity;
    else if (index == 18 || index == 20)
        bits = kBlue;
    else if (index == 19)
        bits = kBlue | kIntensity;
    else if (index == 21 || index == 23)
        bits = kRed | kBlue;
    else if (index == 22)
        bits = kRed | kBlue | kIntensity;
    else if (index == 24 || index == 26)
        bits = kRed | kGreen;
    else if (index == 25)
        bits = kRed | kGreen | kIntensity;
    return background ? static_cast<std::uint16_t>(bits << 4) : bits;
}

FStdConsole::FStdConsole()
{
    // Sends the default colours to the terminal at once: foreground 7 and background 0 give
    // attribute 7.
    updateAttribute();
}

FStdConsole::FStdConsole(const win32::TextTerminal& terminal) : terminal(terminal)
{
    updateAttribute();
}

void FStdConsole::updateAttribute()
{
    // The two halves do not overlap: foreground 13 (12) with background 19 (9 << 4 = 144) gives
    // 156.
    attribute = static_cast<std::uint16_t>(colorAttribute(foreground, false) | colorAttribute(background, true));
    terminal.setAttribute(attribute);
}

std::int32_t FStdConsole::write(const ConstString& text)
{
    if (!terminal.hasOutput() || text.isEmpty())
        return 0;
    // The copy owns the 16-bit text that wide points to, so it has to live until the terminal has
    // been given its string.
    const String copy(text);
    const char16_t* wide = copy.text16();
    return terminal.write(wide ? std::u16string(wide, static_cast<std::size_t>(copy.length())) : std::u16string());
}

char16_t FStdConsole::readChar()
{
    return terminal.readChar();
}

// Unlike the base class, this sets out in every case, to 0 by 0 when there is no output.
void FStdConsole::getSize(UPoint& out)
{
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (terminal.hasOutput())
        terminal.getSize(columns, rows);
    out.x = columns;
    out.y = rows;
}

void FStdConsole::clear()
{
    terminal.clear();
}

void FStdConsole::clearLine(std::int32_t row)
{
    terminal.clearLine(row);
}

void FStdConsole::setForeground(std::int32_t index)
{
    // The base stores the index first, because updateAttribute reads the stored colours.
    FConsole::setForeground(index);
    updateAttribute();
}

void FStdConsole::setBackground(std::int32_t index)
{
    FConsole::setBackground(index);
    updateAttribute();
}

void FStdConsole::swapColors()
{
    FConsole::swapColors();
    updateAttribute();
}

void FStdConsole::getCursor(UPoint& out)
{
    out.x = terminal.hasOutput() ? terminal.getColumn() : 0;
    out.y = terminal.hasOutput() ? terminal.getRow() : 0;
}

void FStdConsole::setCursor(const UPoint& position)
{
    terminal.moveCursor(position.x, position.y);
}

void FStdConsole::showCursor(bool show)
{
    terminal.showCursor(show);
}

bool FStdConsole::isCursorVisible()
{
    return terminal.hasOutput() && terminal.isCursorVisible();
}

// Turns the kind into a percentage of the cell; other kinds leave the cursor size as it is.
void FStdConsole::setCursorSize(std::int32_t kind)
{
    if (kind == 0)
        terminal.setCursorSize(1);
    else if (kind == 1)
        terminal.setCursorSize(50);
    else if (kind == 2)
        terminal.setCursorSize(100);
}

std::int32_t FStdConsole::vprintf(const char16_t* format, va_list arguments)
{
    // Skips the formatting when nothing could be written.
    if (!terminal.hasOutput())
        return 0;
    return FConsole::vprintf(format, arguments);
}

ConsoleProgress::ConsoleProgress(FConsole& console, std::int32_t style, const char16_t* title)
    : console(console), style(style), title(title ? title : u"")
{
    setMin(0);
    setMax(100);
    // Remembers where drawing starts, so that later draws return there even if other output has
    // moved the cursor.
    console.getCursor(position);
}

// Share of the range done, clamped to 0 to 1: position 30 in 0 to 120 gives 0.25. An empty or
// reversed range gives 0, which also avoids dividing by zero. The cast to double keeps the
// division from being a whole-number one.
double ConsoleProgress::fraction() const
{
    const std::int32_t range = getMax() - getMin();
    if (range <= 0)
        return 0.0;
    const double done = static_cast<double>(getPosition() - getMin()) / range;
    return done < 0.0 ? 0.0 : done > 1.0 ? 1.0 : done;
}

void ConsoleProgress::begin()
{
    ProgressReporter::begin();
    // Only the outermost begin draws; nested ones just raise the count.
    if (++nesting == 1)
        draw();
}

void ConsoleProgress::end()
{
    ProgressReporter::end();
    // The end matching the outermost begin draws the finished state. A surplus end does not take
    // the count below zero.
    if (nesting > 0 && --nesting == 0)
    {
        // Calls the base versions directly, since this class's own setters would each draw once
        // more before the final draw.
        ProgressReporter::setPosition(getMax());
        ProgressReporter::setText(u"");
        draw();
    }
}

void ConsoleProgress::setText(const char16_t* text)
{
    ProgressReporter::setText(text);
    draw();
}

void ConsoleProgress::setPosition(std::int32_t value)
{
    ProgressReporter::setPosition(value);
    draw();
}

void ConsoleProgress::advance(std::int32_t amount)
{
    ProgressReporter::advance(amount);
    draw();
}

void ConsoleProgress::draw()
{
    const double done = fraction();
    if (style == kBar)
    {
        UPoint size;
        console.getSize(size);
        // The bar is written without placing the cursor first, so it begins where clearLine leaves
        // it.
        console.clearLine(position.y);
        // Rounds to the nearest column: 80 columns at 0.33 give 26.4 + 0.5, cut to 26 blocks.
        const auto blocks = static_cast<std::int32_t>(size.x * done + 0.5);
        if (blocks > 0)
        {
            String bar;
            bar.assignRepeated16(kFullBlock, blocks);
            console.write(bar);
        }
        // Starts the percentage four columns left of the centre: column 36 of 80.
        const std::int32_t middle = size.x / 2 - 4;
        console.setCursor(UPoint(middle, position.y));
        // Once the bar reaches past the start of the percentage, the text is printed with swapped
        // colours to stand out from the blocks. At half of 80 columns, 40 blocks exceed 36, so it
        // swaps. The second swap restores the colours and must stay paired with the first.
        const bool swapped = blocks > middle;
        if (swapped)
            console.swapColors();
        console.printf(u"%.2f %%", done * 100.0);
        if (swapped)
            console.swapColors();
    }
    else if (style == kTextLine)
    {
        console.clearLine(position.y);
        console.printf(u"(%.2f %%) %s %s...", done * 100.0, title.c_str(), getText().c_str());
    }
    else if (style == kSpinner)
    {
        static const char16_t spinner[] = u"|/-\\|/-\\";
        // Going back to the same cell makes each character replace the last one.
        console.setCursor(position);
        String one;
        // The remainder keeps the index within the eight characters: step 9 shows entry 1, a
        // slash.
        one.assignRepeated16(spinner[spinnerStep % 8], 1);
        console.write(one);
        ++spinnerStep;
    }
}
