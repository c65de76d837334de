/*
 * Holds a text with its selection and edits it in UTF-16 units. Edits run through
 * replaceSelection, which cuts the new text to the limit, describes the change as a Step and lets
 * apply carry it out. Undo and redo use the same apply, backward or forward, while the Step moves
 * between two stacks. Line positions are not stored: a line query scans the text from its start.
 * Word movement and whole-word search share isWordCharacter.
 */
#include "platform/win32/edittext.h"

#include "platform/win32/user32text.h"

#include <algorithm>

namespace win32
{

namespace
{

bool isLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// The position after the line end that begins at position.
std::size_t pastLineEnd(const std::u16string& text, std::size_t position)
{
    if (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n')
        return position + 2;
    return position + 1;
}

char16_t folded(char16_t c)
{
    // CharLowerW takes a single character in place of a pointer when the high bits are zero, and
    // returns the lowered one the same way.
    return static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(
        CharLowerW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
}

} // namespace

void EditText::setText(std::u16string text)
{
    content = std::move(text);
    anchorAt = caretAt = 0;
    forgetUndo();
    changed = false;
}

std::u16string EditText::selectedText() const
{
    return content.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditText::select(std::size_t anchor, std::size_t caret)
{
    anchorAt = std::min(anchor, content.size());
    caretAt = std::min(caret, content.size());
}

void EditText::moveCaret(std::size_t to, bool extend)
{
    caretAt = std::min(to, content.size());
    if (!extend)
        anchorAt = caretAt;
}

EditText::Replaced EditText::replaceSelection(const std::u16string& text, bool undoable)
{
    const std::size_t start = selectionStart();
    const std::size_t removed = selectionEnd() - start;
    // setText does not cut to the limit, so the text may already exceed it; the first test keeps
    // the unsigned subtraction from wrapping. With a limit of 10, 8 units held and 3 selected,
    // room is 10 - 5 = 5.
    const std::size_t room = content.size() - removed >= maximum ? 0 : maximum - (content.size() - removed);
    std::u16string inserted = text.substr(0, std::min(room, text.size()));
    // A cut must not split a CR LF pair or a surrogate pair.
    if (inserted.size() < text.size() && !inserted.empty() &&
        ((inserted.back() == u'\r' && text[inserted.size()] == u'\n') ||
         (inserted.back() >= 0xD800 && inserted.back() < 0xDC00)))
        inserted.pop_back();
    const bool complete = inserted.size() == text.size();
    // With nothing removed or put in, the modified flag and the undo steps stay as they are;
    // complete is still false if the limit kept the text out.
    if (removed == 0 && inserted.empty())
        return {false, complete};
    Step step{start, content.substr(start, removed), inserted};
    apply(step, true);
    if (undoable)
        remember(std::move(step));
    return {true, complete};
}

// Replaces by position and length without comparing, so the text must be as it was just before the
// step (forward) or just after it (backward). Going back leaves the restored text selected; going
// forward leaves a bare caret behind the new text. Both set the modified flag.
void EditText::apply(const Step& step, bool forward)
{
    const std::u16string& out = forward ? step.removed : step.inserted;
    const std::u16string& in = forward ? step.inserted : step.removed;
    content.replace(step.at, out.size(), in);
    anchorAt = forward ? step.at + in.size() : step.at;
    caretAt = step.at + in.size();
    changed = true;
}

void EditText::remember(Step step)
{
    // The redo steps hold positions in the text before this edit, so they go even when no undo is
    // kept.
    redoSteps.clear();
    if (undoLimit == 0)
        return;
    undoSteps.push_back(std::move(step));
    if (undoSteps.size() > undoLimit)
        undoSteps.erase(undoSteps.begin());
}

void EditText::setUndoLimit(std::size_t steps)
{
    undoLimit = steps;
    // The newest steps are at the back, so the front is dropped: of five steps, a limit of 2
    // removes the first three.
    if (undoSteps.size() > steps)
        undoSteps.erase(undoSteps.begin(), undoSteps.end() - static_cast<std::ptrdiff_t>(steps));
    if (redoSteps.size() > steps)
        redoSteps.erase(redoSteps.begin(), redoSteps.end() - static_cast<std::ptrdiff_t>(steps));
}

bool EditText::undo()
{
    if (undoSteps.empty())
        return false;
    Step step = std::move(undoSteps.back());
    undoSteps.pop_back();
    apply(step, false);
    redoSteps.push_back(std::move(step));
    return true;
}

bool EditText::redo()
{
    if (redoSteps.empty())
        return false;
    Step step = std::move(redoSteps.back());
    redoSteps.pop_back();
    apply(step, true);
    // Pushed directly, because remember would clear the redo steps still waiting.
    undoSteps.push_back(std::move(step));
    return true;
}

void EditText::forgetUndo()
{
    undoSteps.clear();
    redoSteps.clear();
}

std::size_t EditText::lineCount() const
{
    return lineFromChar(content.size()) + 1;
}

std::size_t EditText::lineFromChar(std::size_t position) const
{
    position = std::min(position, content.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < position;)
    {
        if (isLineEnd(content[i]))
        {
            const std::size_t next = pastLineEnd(content, i);
            // A position between CR and LF still belongs to the line the pair ends.
            if (next > position)
                break;
            ++line;
            i = next;
        }
        else
            ++i;
    }
    return line;
}

std::size_t EditText::lineStart(std::size_t line) const
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < line; ++i)
    {
        while (position < content.size() && !isLineEnd(content[position]))
            ++position;
        if (position == content.size())
            return content.size();
        position = pastLineEnd(content, position);
    }
    return position;
}

std::size_t EditText::lineLength(std::size_t line) const
{
    const std::size_t start = lineStart(line);
    std::size_t end = start;
    while (end < content.size() && !isLineEnd(content[end]))
        ++end;
    return end - start;
}

std::u16string EditText::line(std::size_t line) const
{
    return content.substr(lineStart(line), lineLength(line));
}

bool EditText::isWordCharacter(std::size_t position) const
{
    // The position must be below the text's length. Punctuation counts as part of a word.
    const char16_t c = content[position];
    return c != u' ' && c != u'\t' && !isLineEnd(c);
}

std::size_t EditText::previousWordStart(std::size_t position) const
{
    position = std::min(position, content.size());
    // Blanks go first, so in "one two" position 4 leads to 0, while position 5 leads to 4.
    while (position > 0 && !isWordCharacter(position - 1))
        --position;
    while (position > 0 && isWordCharacter(position - 1))
        --position;
    return position;
}

std::size_t EditText::nextWordStart(std::size_t position) const
{
    while (position < content.size() && isWordCharacter(position))
        ++position;
    while (position < content.size() && !isWordCharacter(position))
        ++position;
    return position;
}

std::size_t EditText::wordEnd(std::size_t position) const
{
    while (position < content.size() && isWordCharacter(position))
        ++position;
    return position;
}

std::size_t EditText::find(const std::u16string& what, std::size_t from, std::size_t to, bool matchCase,
                           bool wholeWord) const
{
    to = std::min(to, content.size());
    // from > to is tested before the subtraction, which would otherwise wrap.
    if (what.empty() || from > to || to - from < what.size())
        return std::u16string::npos;
    for (std::size_t at = from; at + what.size() <= to; ++at)
    {
        bool same = true;
        for (std::size_t i = 0; i < what.size() && same; ++i)
            same = matchCase ? content[at + i] == what[i] : folded(content[at + i]) == folded(what[i]);
        if (!same)
            continue;
        // The neighbours come from the whole text, even outside from and to. In "cat concat",
        // "cat" matches at 0 but not at 7, after the n.
        if (wholeWord && ((at > 0 && isWordCharacter(at - 1)) ||
                          (at + what.size() < content.size() && isWordCharacter(at + what.size()))))
            continue;
        return at;
    }
    return std::u16string::npos;
}

} // namespace win32
