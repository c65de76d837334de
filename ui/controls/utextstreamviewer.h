#pragma once

// UTextStreamViewer: shows a text stream (a text file, typically) read-only,
// line by line, without loading it: it keeps only the offset of each line's
// first byte and reads the lines it draws from the stream. CR, LF, CR LF and
// LF CR each end a line; a final line end adds no empty line, and an empty
// text has one empty line. Bytes are 8-bit text in the system code page;
// words found in the keyword list are drawn in its colour. It lives in a
// scroll view: its content is 2,500 pixels wide (wider when a drawn line is
// longer) and a line height taller than its lines, at least the parent's
// size; the font's size is the line height.
//
// The line index is rebuilt only by setStream: a stream whose content
// changes afterwards shows stale lines until it is set again.
//
// Threads: main thread only.

#include "ui/graphics/ufont.h"
#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class FStream;
class UKeywordList;

class UTextStreamViewer : public UView
{
public:
    DECLARE_CLASS_NAMES(UTextStreamViewer, UView)

    static constexpr std::int32_t kContentWidth = 2500;

    // stream may be null (the viewer draws only its background).
    UTextStreamViewer(const Rect& frame, FStream* stream);
    // Shares the keyword list and the stream.
    UTextStreamViewer(const UTextStreamViewer& other);
    ~UTextStreamViewer() override;
    CmObject* clone() const override { return new UTextStreamViewer(*this); }

    // Holds the stream and indexes its lines; in a window the view is sized
    // again, scrolled to the top left and redrawn.
    void setStream(FStream* stream);
    FStream* getStream() const { return stream; }
    // Holds the list (may be null) and redraws.
    void setKeywords(UKeywordList* list);
    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    // The left indent in widths of a space.
    void setIndent(std::int32_t spaces);

    std::int32_t countLines() const { return static_cast<std::int32_t>(lineStarts.size()); }
    const std::vector<std::int64_t>& getLineStarts() const { return lineStarts; }
    std::int32_t getLineHeight() const { return font.getSize(); }

    // Scrolls the nearest scroll view so that the line is at the top.
    void scrollToLine(std::int32_t line);
    // The first line from firstLine on that holds the text (case-sensitive),
    // scrolled to; false when none does or without a stream.
    bool find(const char* text, std::int32_t firstLine);

    // Sizes the view to its content, at least its parent's size.
    void updateSize();

    std::int32_t receiveMessage(FMessage* message) override;
    bool attached(UView* parent) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;

private:
    void indexLines();
    bool isShown();
    // Sets the frame, through the parent when there is one.
    void applyFrame(const Rect& rect);
    // The bytes of a line up to its end (CR, LF or the stream's end).
    void readLine(std::int32_t line, std::vector<char>& out);

    UKeywordList* keywords = nullptr;
    FStream* stream = nullptr;
    UFont font;
    std::int32_t indent = 1;
    std::vector<std::int64_t> lineStarts;
};
