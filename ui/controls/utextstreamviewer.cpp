/*
 * Draws a text stream from an index of line starts instead of a copy of the text. setStream has
 * indexLines scan the stream; afterwards readLine seeks to a stored offset and fetches one line,
 * for drawing as well as for find. The stream's position can be moved by other holders, so each
 * scan or line read begins with its own seek. updateSize turns line count and font size into the
 * view's frame, and drawContent widens that frame when it meets a longer line.
 */
#include "ui/controls/utextstreamviewer.h"

#include "base/fmessage.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "ui/controls/ukeywordlist.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uscrollview.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr std::int32_t kWorkAreaBrush = 22;
constexpr std::int64_t kIndexBuffer = 10240;
// A tab advances by this fixed number of spaces, not to a tab stop.
constexpr std::int32_t kTabSpaces = 4;

// Decides where drawContent splits a line into tokens. Digits and the underscore are not word
// bytes, so "if(x1)" becomes "if", "(", "x" and "1)". The parameter is unsigned because bytes
// above 191 would be negative in a signed char.
bool isWordByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c > 191;
}

bool isPrintableByte(unsigned char c)
{
    return (c >= 0x20 && c <= 0x7E) || isWordByte(c);
}
} // namespace

UTextStreamViewer::UTextStreamViewer(const Rect& frame, FStream* newStream)
    : UView(frame), font(UFont::kCourierFace, 14)
{
    setWantsFocus(true);
    // Needed for a null newStream: setStream then returns at once, and lineStarts would lack its
    // first entry.
    indexLines();
    setStream(newStream);
}

// The line index is copied along with the stream, so the copy needs no scan of its own.
UTextStreamViewer::UTextStreamViewer(const UTextStreamViewer& other)
    : UView(other), keywords(other.keywords), stream(other.stream), font(other.font), indent(other.indent),
      lineStarts(other.lineStarts)
{
    if (keywords)
        keywords->addRef();
    if (stream)
        stream->addRef();
}

UTextStreamViewer::~UTextStreamViewer()
{
    if (keywords)
        keywords->release();
    if (stream)
        stream->release();
}

bool UTextStreamViewer::isShown()
{
    return isAttached() && isVisible();
}

void UTextStreamViewer::setStream(FStream* newStream)
{
    // The stream already held is left as it is, index included.
    if (newStream == stream)
        return;
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
    indexLines();
    if (isShown())
    {
        updateSize();
        if (auto* scroll = asScrollView(getScrollView()))
        {
            scroll->scrollToX(0);
            scroll->scrollToY(0);
        }
        invalidate();
    }
}

void UTextStreamViewer::setKeywords(UKeywordList* list)
{
    // Added before the old list is released: the same list may be set again, and releasing it
    // first could destroy it.
    if (list)
        list->addRef();
    if (keywords)
        keywords->release();
    keywords = list;
    invalidate();
}

void UTextStreamViewer::setFont(const UFont& newFont)
{
    font = newFont;
    // The font's size is the line height, so the content's height changes with it.
    if (isShown())
    {
        updateSize();
        invalidate();
    }
}

void UTextStreamViewer::setIndent(std::int32_t spaces)
{
    indent = spaces;
    if (isShown())
        invalidate();
}

// A line starts at the byte after a line end, and only when a byte follows:
// CR, LF, CR LF and LF CR each end one line.
void UTextStreamViewer::indexLines()
{
    lineStarts.clear();
    lineStarts.push_back(0);
    if (!stream)
        return;
    enum State
    {
        kInLine,
        kAfterCr,
        kAfterLf,
        kAfterPair,
    };
    // The state and the offset live across buffers, so a CR LF split between two reads still ends
    // one line. For "a", CR, LF, LF, "b" the LF at offset 3 follows a finished pair and starts an
    // empty line, then "b" starts one at 4: the index is 0, 3, 4.
    State state = kInLine;
    stream->seek(0, 0);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(kIndexBuffer));
    std::int64_t offset = 0;
    for (;;)
    {
        const std::int64_t got = stream->readRaw(buffer.data(), kIndexBuffer);
        if (got <= 0)
            break;
        for (std::int64_t k = 0; k < got; ++k, ++offset)
        {
            const unsigned char c = buffer[static_cast<std::size_t>(k)];
            const bool cr = c == '\r';
            const bool lf = c == '\n';
            switch (state)
            {
            case kInLine:
                state = cr ? kAfterCr : lf ? kAfterLf : kInLine;
                break;
            case kAfterCr:
                if (lf)
                    state = kAfterPair;
                else
                {
                    lineStarts.push_back(offset);
                    state = cr ? kAfterCr : kInLine;
                }
                break;
            case kAfterLf:
                if (cr)
                    state = kAfterPair;
                else
                {
                    lineStarts.push_back(offset);
                    state = lf ? kAfterLf : kInLine;
                }
                break;
            case kAfterPair:
                lineStarts.push_back(offset);
                state = cr ? kAfterCr : lf ? kAfterLf : kInLine;
                break;
            }
        }
        // A short read counts as the end of the stream.
        if (got < kIndexBuffer)
            break;
    }
}

void UTextStreamViewer::applyFrame(const Rect& rect)
{
    if (parent)
        parent->setSubViewFrame(this, rect, true);
    else
        setFrame(rect, true);
}

// Three lines at size 14 need (3 + 1) * 14 = 56 pixels, or the parent's height if that is more;
// drawContent puts their text at y 14, 28 and 42, and the extra line leaves room below. The height
// is set exactly but the width only grows, so a widening by drawContent survives.
void UTextStreamViewer::updateSize()
{
    std::int32_t width = kContentWidth;
    std::int32_t height = (countLines() + 1) * getLineHeight();
    if (parent)
    {
        width = std::max(width, parent->getWidth());
        height = std::max(height, parent->getHeight());
    }
    Rect r = frame;
    r.bottom = r.top + height;
    if (r.width() < width)
        r.right = r.left + width;
    applyFrame(r);
}

void UTextStreamViewer::scrollToLine(std::int32_t line)
{
    auto* scroll = asScrollView(getScrollView());
    if (!scroll)
        return;
    scroll->scrollToX(0);
    scroll->scrollToY(std::max(line, 0) * getLineHeight());
}

// Needs a stream and a line from 0 to countLines() - 1, which both callers ensure. A chunk may run
// past the line's end; the next read seeks again.
void UTextStreamViewer::readLine(std::int32_t line, std::vector<char>& out)
{
    out.clear();
    stream->seek(lineStarts[static_cast<std::size_t>(line)], 0);
    char chunk[256];
    for (;;)
    {
        const std::int64_t got = stream->readRaw(chunk, sizeof chunk);
        if (got <= 0)
            return;
        for (std::int64_t k = 0; k < got; ++k)
        {
            if (chunk[k] == '\r' || chunk[k] == '\n')
                return;
            out.push_back(chunk[k]);
        }
        if (got < static_cast<std::int64_t>(sizeof chunk))
            return;
    }
}

// Compares bytes within one line at a time, so a text containing a line end is not found.
// firstLine itself is searched too, so going on after a hit takes a later line. An empty text
// matches the first line that has bytes.
bool UTextStreamViewer::find(const char* text, std::int32_t firstLine)
{
    if (!stream || !text)
        return false;
    const std::string wanted(text);
    std::vector<char> bytes;
    for (std::int32_t line = std::max(firstLine, 0); line < countLines(); ++line)
    {
        readLine(line, bytes);
        if (std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end())
        {
            scrollToLine(line);
            return true;
        }
    }
    return false;
}

std::int32_t UTextStreamViewer::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("UpdateSize"))
    {
        if (isShown())
            updateSize();
        return 1;
    }
    return 0;
}

bool UTextStreamViewer::attached(UView* parentView)
{
    // Sizes without asking isShown, since the setters skip sizing while the view is detached.
    updateSize();
    return UView::attached(parentView);
}

bool UTextStreamViewer::onMouseDown(Point&)
{
    return true;
}

bool UTextStreamViewer::drawContent(Rect& update)
{
    UDrawPort port(this);
    if (UScheme* scheme = UScheme::getActive(UScheme::getCurrent()))
        port.setBrush(scheme->getBrush(kWorkAreaBrush));
    port.fillRect(update);
    if (!stream)
        return true;
    UFont keywordFont(font);
    if (keywords)
        keywordFont.setColor(keywords->getColor());
    // At least 1, because a font of size 0 would make the division below fail.
    const std::int32_t lineHeight = std::max(getLineHeight(), 1);
    port.setFont(font);
    const std::int32_t space = port.getStringWidth(u" ");
    const std::int32_t left = indent * space;
    std::int32_t widest = 0;
    // Line n has its text at y (n + 1) * lineHeight, so drawing starts a line early to cover what
    // reaches below that y. At height 14 an update from 100 gives 100 / 14 - 1 = 6 and y 98.
    std::int32_t line = std::max(update.top / lineHeight - 1, 0);
    std::int32_t y = (line + 1) * lineHeight;
    std::vector<char> bytes;
    for (; line < countLines(); ++line)
    {
        readLine(line, bytes);
        std::int32_t x = left;
        std::string token;
        bool tokenIsWord = false;
        // Draws the collected token in one piece, so that a keyword is looked up as a whole, and
        // moves x past it. The call after the byte loop is needed for a token that ends with the
        // line.
        auto flush = [&]
        {
            if (token.empty())
                return;
            const String text(token.c_str());
            const char16_t* wide = text.text16();
            port.setFont(keywords && keywords->contains(wide) ? keywordFont : font);
            port.drawString(wide, Point(x, y));
            x += port.getStringWidth(wide);
            token.clear();
        };
        for (char byte : bytes)
        {
            const auto c = static_cast<unsigned char>(byte);
            if (c == ' ' || c == '\t')
            {
                flush();
                port.setFont(font);
                x += c == ' ' ? space : kTabSpaces * space;
                continue;
            }
            // Such a byte is not drawn and takes no width, but it still separates the tokens
            // around it.
            if (!isPrintableByte(c))
            {
                flush();
                continue;
            }
            const bool word = isWordByte(c);
            if (!token.empty() && word != tokenIsWord)
                flush();
            tokenIsWord = word;
            token.push_back(byte);
        }
        flush();
        widest = std::max(widest, x);
        y += lineHeight;
        // y has already moved on, so this stops once the line just drawn lies more than a line
        // height below the update's bottom.
        if (y - 2 * lineHeight > update.bottom)
            break;
    }
    // Only the lines drawn here are measured, so the view widens as longer lines come into sight.
    if (widest > getWidth())
    {
        Rect r = frame;
        r.right = r.left + widest;
        applyFrame(r);
    }
    return true;
}
