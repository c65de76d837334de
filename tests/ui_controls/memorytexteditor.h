/*
 * A text editor view asks the installed service for its native control, gets a fresh editor and
 * can query it for the text editor interface. One count serves both interfaces, so a release
 * through either can end the object. The service keeps a second reference in last, so a test can
 * still read text, selection and commands after the view has let go. Positions count UTF-16 units,
 * and the selection's end is exclusive.
 */
#pragma once

// MemoryTextEditor: a native multi-line editor for tests that keeps its
// text in memory, and MemoryEditors, the platform control service that
// makes one for every text editor view while it lives.

#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/iplatformtexteditor.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/ufont.h"

#include <algorithm>
#include <string>
#include <vector>

// A native multi-line editor in memory: the text (line ends as LF, stray
// CR dropped as the platform's editors do), the selection, finding and the
// edit commands it was asked for.
class MemoryTextEditor final : public IPlatformControl, public IPlatformTextEditor
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // Only the text editor interface is answered. The cast matters because the object has two
        // bases and a void pointer must hold the address of the right one.
        if (iid == IPlatformTextEditor::iid)
        {
            // The caller gets a reference of its own and has to release it.
            addRef();
            *obj = static_cast<IPlatformTextEditor*>(this);
            return 0;
        }
        *obj = nullptr;
        return -1;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        // The new count is copied first, since the member is gone after the delete.
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    void setTitle(const char16_t*) override {}
    void setEnabled(bool) override {}
    void setValue(UValue*) override {}
    void setBounds(const Rect&) override {}
    void invalidate(const Rect&) override {}
    void setFocus() override {}
    void killFocus() override {}
    void updateStyle() override {}

    void setBackgroundColor(const UColor& color) override { background = color; }
    void setFont(const UFont& newFont) override { font = newFont; }
    std::int32_t getTextLength() override { return static_cast<std::int32_t>(text.size()); }
    void setText(const String& newText) override
    {
        // "a\r\nb" is kept as "a\nb", length 3. A null text leaves the editor empty, and the
        // selection goes back to 0 so that it can't point past the new text.
        text.clear();
        for (const char16_t* c = newText.text16(); c && *c; ++c)
            if (*c != u'\r')
                text.push_back(*c);
        start = end = 0;
    }
    void getText(String& out) override { out.assign16(text.c_str()); }
    void setSelection(std::int32_t from, std::int32_t to) override
    {
        start = from;
        // A negative end means the end of the text: (0, -1) over five characters selects 0 to 5.
        end = to < 0 ? getTextLength() : to;
    }
    void selectLine(std::int32_t line) override
    {
        std::size_t from = 0;
        for (std::int32_t n = 0; n < line && from != std::u16string::npos; ++n)
            from = text.find(u'\n', from) + 1;
        const std::size_t to = text.find(u'\n', from);
        setSelection(static_cast<std::int32_t>(from),
                     static_cast<std::int32_t>(to == std::u16string::npos ? text.size() : to));
    }
    std::int32_t lineFromChar(std::int32_t position) override
    {
        return static_cast<std::int32_t>(
            std::count(text.begin(), text.begin() + std::min<std::size_t>(position, text.size()), u'\n'));
    }
    bool getSelection(std::int32_t& from, std::int32_t& to) override
    {
        from = start;
        to = end;
        return true;
    }
    bool getSelectedText(String& out) override
    {
        // An empty selection returns false and leaves out untouched.
        if (end <= start)
            return false;
        out.assign16(text.substr(start, end - start).c_str());
        return true;
    }
    void setCaret(std::int32_t position) override { start = end = position; }
    std::int32_t getSelectionStart() override { return start; }
    bool find(const char16_t* what, std::int32_t) override
    {
        // Counts failed searches too.
        ++searches;
        // Starting at the selection's end makes a repeated search move on, then wrap once. For
        // "ab" in "ab ab" the hits are 0 to 2, 3 to 5, then 0 to 2 again. The second argument is
        // ignored.
        std::size_t at = text.find(what, end);
        if (at == std::u16string::npos && end != 0)
            at = text.find(what);
        if (at == std::u16string::npos)
            return false;
        setSelection(static_cast<std::int32_t>(at),
                     static_cast<std::int32_t>(at + std::char_traits<char16_t>::length(what)));
        return true;
    }
    bool editCommand(const char* name) override
    {
        commands.emplace_back(name);
        return true;
    }

    std::uint32_t count = 1;
    std::u16string text;
    std::int32_t start = 0, end = 0;
    UColor background;
    UFont font;
    int searches = 0;
    std::vector<std::string> commands;
};

// Makes a memory editor for every text editor view and keeps the last.
class MemoryEditors : public PlatformControlService
{
public:
    MemoryEditors() { PlatformControlService::install(this); }
    ~MemoryEditors() override
    {
        // Clears the service instead of restoring an earlier one, so only one MemoryEditors should
        // live at a time.
        PlatformControlService::install(nullptr);
        forget();
    }
    MemoryEditors(const MemoryEditors&) = delete;
    MemoryEditors& operator=(const MemoryEditors&) = delete;

    IPlatformControl* createPlatformControl(UControl* view, const Rect&) override
    {
        if (!view->isTypeOf("UTextEditorView", true))
            return nullptr;
        // Drops only the test's reference to the previous editor; a view still holding that one
        // keeps it alive.
        forget();
        last = new MemoryTextEditor;
        // The count starts at 1 for the caller, and this makes it 2.
        last->addRef(); // kept by the test too
        return static_cast<IPlatformControl*>(last);
    }
    bool measurePlatformButton(UControl*, Rect&) override { return false; }
    void forget()
    {
        if (last)
            last->release();
        last = nullptr;
    }

    // Null until a first editor is made and after forget(); replaced with each new editor, so a
    // test must not keep an old pointer without its own reference.
    MemoryTextEditor* last = nullptr;
};
