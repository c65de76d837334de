#pragma once

// EditText: what an edit control holds apart from its window: the text, the
// selection (an anchor and the caret, either may be the larger), the most
// characters it takes, and the steps that undo and redo take back.
//
// Lines end at CR LF, CR or LF; line and character positions count UTF-16
// units, a line end counting as the units it has.
//
// Threads: the control's thread, as its window.

#include <cstddef>
#include <string>
#include <vector>

namespace win32
{

class EditText
{
public:
    // The most characters by default, as the system's edit control allows.
    static constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;

    const std::u16string& text() const { return content; }
    // Replaces everything; the caret goes to the start and nothing is left to undo.
    void setText(std::u16string text);

    std::size_t length() const { return content.size(); }
    std::size_t anchor() const { return anchorAt; }
    std::size_t caret() const { return caretAt; }
    std::size_t selectionStart() const { return std::min(anchorAt, caretAt); }
    std::size_t selectionEnd() const { return std::max(anchorAt, caretAt); }
    bool hasSelection() const { return anchorAt != caretAt; }
    std::u16string selectedText() const;

    // Selects from anchor to caret, each limited to the text.
    void select(std::size_t anchor, std::size_t caret);
    // Moves the caret; extend keeps the anchor, else the selection collapses there.
    void moveCaret(std::size_t to, bool extend);

    // Puts text in place of the selection, cut to what the limit leaves
    // room for; the caret follows it. An undoable change can be taken back
    // with undo.
    struct Replaced
    {
        bool changed;  // the text is not what it was
        bool complete; // all of the text went in
    };
    Replaced replaceSelection(const std::u16string& text, bool undoable);

    std::size_t limit() const { return maximum; }
    // 0 restores the default.
    void setLimit(std::size_t characters) { maximum = characters ? characters : kDefaultLimit; }

    // How many changes undo keeps (0: none); the system's plain edit keeps one.
    void setUndoLimit(std::size_t steps);
    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }
    // Takes the last change back (false when there is none); redo does it again.
    bool undo();
    bool redo();
    void forgetUndo();

    // Whether the text changed since the flag was last set (by setModified or setText).
    bool modified() const { return changed; }
    void setModified(bool on) { changed = on; }

    // Lines.
    std::size_t lineCount() const;
    std::size_t lineFromChar(std::size_t position) const;
    std::size_t lineStart(std::size_t line) const;  // the length past the last line
    std::size_t lineLength(std::size_t line) const; // without its line end
    std::u16string line(std::size_t line) const;

    // Word edges around a position, for Ctrl with the arrows and for double clicks.
    std::size_t previousWordStart(std::size_t position) const;
    std::size_t nextWordStart(std::size_t position) const;
    std::size_t wordEnd(std::size_t position) const;

    // The first match of what at or after from (and ending by to), or npos.
    std::size_t find(const std::u16string& what, std::size_t from, std::size_t to, bool matchCase,
                     bool wholeWord) const;

private:
    struct Step
    {
        std::size_t at;
        std::u16string removed;
        std::u16string inserted;
    };
    void apply(const Step& step, bool forward);
    void remember(Step step);
    bool isWordCharacter(std::size_t position) const;

    std::u16string content;
    std::size_t anchorAt = 0;
    std::size_t caretAt = 0;
    std::size_t maximum = kDefaultLimit;
    std::size_t undoLimit = 1;
    std::vector<Step> undoSteps;
    std::vector<Step> redoSteps;
    bool changed = false;
};

} // namespace win32
