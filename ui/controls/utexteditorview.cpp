/*
 * Drives a native text editor and carries its text to and from the bound value. valueToEditor
 * fills the editor on attaching, on a change of the value and on a change of buffer; editorToValue
 * commits on losing focus or detaching when the style asks for it, and before a buffer change on
 * request. Methods that need the native editor query it at each call and do without when there is
 * none. The buffer's pointer back to the view is set in initialise and setBuffer and cleared by
 * the destructor. Key presses try command keys first, then the editor's own commands.
 */
#include "ui/controls/utexteditorview.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/iplatformtexteditor.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorvalue.h"
#include "ui/graphics/ufonttable.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

namespace
{
constexpr std::int32_t kFontSize = 12;
// The scheme's colour of list backgrounds ("listback").
constexpr std::int32_t kListBackColour = 28;

TranslatedText textNotFound("Text not found.");

struct Command
{
    const char* category;
    const char* name;
};

// Keys of these fire their commands rather than reach the editor.
constexpr Command kCommandKeys[] = {{"Edit", "Find"}, {"Edit", "Find Next"}, {"File", "Save"}};
// Keys of these run the editor's own command of that name.
constexpr const char* kEditCommands[] = {"Undo", "Redo", "Copy", "Paste", "Cut", "Select All", "Select None"};

// Made at first use, so commands can be added while other static objects are still being set up.
// The list is shared by all editor views.
std::vector<std::pair<std::string, std::string>>& commandList()
{
    static std::vector<std::pair<std::string, std::string>> commands;
    return commands;
}

// Null for a value of another type, which is how the view tells a shared buffer from a value that
// only has a text form.
UTextEditorValue* asEditorValue(UValue* value)
{
    return value && value->isTypeOf("UTextEditorValue", true) ? static_cast<UTextEditorValue*>(value)
                                                              : nullptr;
}

// A new value the view holds alone once the control has its reference.
UTextEditorValue* newEditorValue(UTextEditorBuffer* buffer)
{
    if (buffer)
        buffer->detectEncoding();
    return new UTextEditorValue(buffer);
}
} // namespace

UTextEditorView::UTextEditorView(const Rect& frame, UTextEditorBuffer* buffer, std::uint32_t style)
    : UPlatformControl(frame, nullptr, newEditorValue(buffer), style)
{
    value->release(); // the control took its own reference
    initialise();
}

UTextEditorView::UTextEditorView(const Rect& frame, UValue* given, std::uint32_t style)
    : UPlatformControl(frame, nullptr, given ? given : newEditorValue(nullptr), style)
{
    // Only a value made here carries a spare reference to give up; a given one still belongs to
    // the caller.
    if (!given)
        value->release();
    initialise();
}

// The cast selects the value constructor, as a bare nullptr would fit the buffer overload equally
// well.
UTextEditorView::UTextEditorView(const Rect& frame, std::uint32_t style)
    : UTextEditorView(frame, static_cast<UValue*>(nullptr), style)
{
}

UTextEditorView::~UTextEditorView()
{
    // Another view may have bound the buffer since, so the pointer is cleared only while it still
    // names this view.
    if (UTextEditorBuffer* buffer = getBuffer(); buffer && buffer->getView() == this)
        buffer->clearView();
}

void UTextEditorView::initialise()
{
    if (const UFontDesc* face = UFontTable::instance().getDefaultFont())
        font = UFont(*face, kFontSize);
    else
        font = UFont(UFont::kHelveticaFace, kFontSize);
    // Outside any drawing the program's current scheme gives the colour (a
    // colour left unset would be black, under black text).
    if (UScheme* scheme = UScheme::getActive(UScheme::getCurrent()))
        background = scheme->getColor(kListBackColour);
    // A buffer knows one view. When two views share it, the last to bind is the one it reads from
    // and shows its text in.
    if (UTextEditorBuffer* buffer = getBuffer())
        buffer->setView(this);
    setWantsFocus(true);
}

void UTextEditorView::setBackgroundColor(const UColor& color)
{
    // Remembered even without a native editor, because attached applies it to the one made later;
    // setFont relies on the same.
    background = color;
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->setBackgroundColor(color);
}

void UTextEditorView::setFont(const UFont& newFont)
{
    font = newFont;
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->setFont(font);
}

// The text reaches the native editor only; the value and its buffer stay as they are until
// editorToValue runs.
void UTextEditorView::setText(const ConstString& text)
{
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->setText(String(text));
}

void UTextEditorView::getText(UTextEditorBuffer& out)
{
    String text;
    // Without a native editor the string stays empty, and out is then emptied too.
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->getText(text);
    if (!out.isWide())
        static_cast<void>(text.toMultiByte(0));
    // setText takes over the string's width, so the buffer's own is noted first and put back for
    // an empty text.
    const bool wide = out.isWide();
    out.setText(text);
    if (text.isEmpty())
        out.clear(wide);
}

std::int32_t UTextEditorView::getTextLength()
{
    QueryPtr<IPlatformTextEditor> editor(native);
    return editor ? editor->getTextLength() : 0;
}

void UTextEditorView::setSelection(std::int32_t start, std::int32_t end)
{
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->setSelection(start, end);
}

bool UTextEditorView::getSelection(std::int32_t& start, std::int32_t& end)
{
    QueryPtr<IPlatformTextEditor> editor(native);
    return editor && editor->getSelection(start, end);
}

bool UTextEditorView::getSelectedText(String& out)
{
    QueryPtr<IPlatformTextEditor> editor(native);
    return editor && editor->getSelectedText(out);
}

void UTextEditorView::setCaret(std::int32_t position)
{
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->setCaret(position);
}

// With a selection, this is its start: characters 3 to 8 selected give 3.
std::int32_t UTextEditorView::getCaret()
{
    QueryPtr<IPlatformTextEditor> editor(native);
    return editor ? editor->getSelectionStart() : 0;
}

void UTextEditorView::selectLine(std::int32_t line)
{
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->selectLine(line);
}

void UTextEditorView::selectCaretLine()
{
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
        editor->selectLine(editor->lineFromChar(editor->getSelectionStart()));
}

// The text and flags are kept so that findNext can repeat the search. Null counts as empty, which
// also forgets the previous search.
bool UTextEditorView::find(const char16_t* text, std::int32_t flags)
{
    findText.assign16(text ? text : u"");
    findFlags = flags;
    return findNext();
}

bool UTextEditorView::findNext()
{
    if (findText.isEmpty())
        return false;
    QueryPtr<IPlatformTextEditor> editor(native);
    if (!editor)
        return false;
    if (editor->find(findText.text16(), findFlags))
        return true;
    // The alert is for a search without a hit; an empty search text or a missing editor returns
    // false silently above.
    showAlert(String(textNotFound.text()));
    return false;
}

void UTextEditorView::valueToEditor()
{
    if (UTextEditorBuffer* buffer = getBuffer())
    {
        // This can convert the shared buffer itself to 16 bits, not just the text shown.
        buffer->detectEncoding();
        String text;
        buffer->getText(text);
        setText(text);
        // Set after the text, since the position counts characters of the new text.
        setCaret(buffer->getCursor());
        return;
    }
    // With no value at all the string stays empty and clears the editor.
    String text;
    if (value)
        value->toString(text);
    setText(text);
}

void UTextEditorView::editorToValue()
{
    if (UTextEditorBuffer* buffer = getBuffer())
    {
        getText(*buffer);
        buffer->setCursor(getCaret());
        // Comes last, so that whoever reacts finds the new text and caret already in the buffer.
        value->valueEdited();
        return;
    }
    if (!value)
        return;
    // A 16-bit scratch buffer takes the text without a detour through the ANSI code page.
    UTextEditorBuffer text(true);
    getText(text);
    String typed;
    text.getText(typed);
    value->setString(typed.text16());
}

UTextEditorBuffer* UTextEditorView::getBuffer() const
{
    UTextEditorValue* editorValue = asEditorValue(value);
    return editorValue ? editorValue->getBuffer() : nullptr;
}

bool UTextEditorView::setBuffer(UTextEditorBuffer* buffer, bool commitFirst)
{
    UTextEditorValue* editorValue = asEditorValue(value);
    if (!editorValue || !buffer)
        return false;
    // The commit must go to the old buffer, so it runs before the exchange.
    if (commitFirst)
        editorToValue();
    // Unlinked before the exchange, which may release the last reference to the old buffer. If the
    // same buffer is passed, the value ignores it and setView below restores the link just
    // cleared.
    if (editorValue->getBuffer()->getView() == this)
        editorValue->getBuffer()->clearView();
    editorValue->setBuffer(buffer);
    buffer->setView(this);
    valueToEditor();
    return true;
}

void UTextEditorView::updateFrom(CmObject* changed, std::int32_t message)
{
    UPlatformControl::updateFrom(changed, message);
    // Other senders and messages do not refill the editor, so text typed but not yet committed
    // survives them.
    if (changed == value && message == UValue::kChanged)
        valueToEditor();
}

bool UTextEditorView::attached(UView* parentView)
{
    // The base runs first so that the native editor is there to receive the font, the colour and
    // then the text.
    const bool made = UPlatformControl::attached(parentView);
    if (QueryPtr<IPlatformTextEditor> editor(native); editor)
    {
        editor->setFont(font);
        editor->setBackgroundColor(background);
    }
    valueToEditor();
    return made;
}

bool UTextEditorView::detached(UView* parentView)
{
    // Committed before the base detaches, while the native editor can still be read.
    if (hasStyle(kCommitOnDetach))
        editorToValue();
    return UPlatformControl::detached(parentView);
}

void UTextEditorView::onFocusLost()
{
    if (hasStyle(kCommitOnFocusLoss))
        editorToValue();
    UPlatformControl::onFocusLost();
}

bool UTextEditorView::onKeyDown(UKeyCode& key)
{
    if (CommandKeys* keys = getCommandKeys())
    {
        // A key is fired only if it belongs to a listed command, fixed or added. Keys bound to
        // other commands go on to the steps below, as does one that fireKey declines.
        bool bound = false;
        for (const Command& command : kCommandKeys)
            bound = bound || keys->isBound(command.category, command.name, key);
        for (const auto& [category, name] : commandList())
            bound = bound || keys->isBound(category.c_str(), name.c_str(), key);
        if (bound && keys->fireKey(key))
            return true;
    }
    // Sent before the edit commands are looked up, so a key for Copy or Undo announces typing as
    // well; a key that fired a command has already returned.
    if (hasStyle(kTypingMessages) && value && value->getTarget())
    {
        FMessage typing("TextEditTyping");
        typing.setObject("View", this, false);
        value->getTarget()->receiveMessage(&typing);
    }
    CommandKeys* keys = getCommandKeys();
    QueryPtr<IPlatformTextEditor> editor(native);
    if (!keys || !editor)
        return false;
    // The first bound name decides, and the editor's answer says whether the key is used up.
    // Ordinary characters match none and are reported as unhandled.
    for (const char* name : kEditCommands)
        if (keys->isBound("Edit", name, key))
            return editor->editCommand(name);
    return false;
}

// Makes the command's key fire from every editor view, ahead of typing. Entries are not checked
// for duplicates; a repeated one only costs another lookup.
void UTextEditorView::addCommand(const char* category, const char* name)
{
    if (category && name)
        commandList().emplace_back(category, name);
}

const std::vector<std::pair<std::string, std::string>>& UTextEditorView::getCommands()
{
    return commandList();
}
