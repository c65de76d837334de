#pragma once

// UTextView: a plain view (not a control) that shows a multi-line text, its
// title, broken into lines for its width (UTextBlock). It can follow a
// value (the title becomes the value's text whenever the value changes),
// fit its size to its text ("auto-size", never below its size at
// construction, wrapping at a maximum width when one is given) and shorten
// an over-long text with "..." ("fit-string"). A view with a maximum width
// breaks a word wider than that (a path, say) rather than grow past it.
//
// With "edit" its context menu offers "Copy" (the text onto the clipboard)
// and a click edits the text in a modal dialog titled "Edit" over the edit
// rectangle (the view's size when empty); the dialog comes from the shell
// through setEditDialog, and without one a click does nothing. After an
// edit the target hears "Text Edit" ("TextView").
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/utextblock.h"
#include "ui/graphics/ufont.h"
#include "ui/values/uview.h"

#include <cstdint>

class UValue;

class UTextView : public UView
{
public:
    DECLARE_CLASS_NAMES(UTextView, UView)

    // Flags: the low byte is the alignment of the text block.
    static constexpr std::uint32_t kAlignLeft = 0x1;
    static constexpr std::uint32_t kAlignRight = 0x2;
    static constexpr std::uint32_t kAlignTop = 0x10;
    static constexpr std::uint32_t kAlignBottom = 0x20;
    static constexpr std::uint32_t kWordWrap = 0x40;
    static constexpr std::uint32_t kEdit = 0x1000;
    static constexpr std::uint32_t kFitString = 0x2000;
    static constexpr std::uint32_t kAutoSize = 0x4000;

    // With a value the title is its text and follows it; maxWidth <= 0
    // sets no wrap width for auto-sizing.
    UTextView(const Rect& frame, const char16_t* text, std::uint32_t flags, UValue* value,
              std::int32_t maxWidth = 0);
    UTextView(const UTextView&) = delete;
    UTextView& operator=(const UTextView&) = delete;
    ~UTextView() override;

    // Message 1 from the value: the title becomes its text; message 2: the
    // value is forgotten.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawContent(Rect& update) override;
    // Redraws only when the text differs.
    void setTitle(const char16_t* text) override;
    bool sizeChanged(const Rect& oldBounds) override;
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;

    // Runs a modal text editor dialog over rect (screen coordinates) with
    // the title, font and text; true, with the edited text, when the user
    // confirmed.
    using EditDialog = bool (*)(UView* view, const Rect& rect, const char16_t* title, const UFont& font,
                                String& text);
    // The shell installs its dialog; null removes it.
    static void setEditDialog(EditDialog dialog);

    // Only with "edit": "ContextMenu" and "MenuSelect" of "Copy".
    std::int32_t receiveMessage(FMessage* message) override;
    // With "edit" the click opens the edit dialog; handled.
    bool onMouseDown(Point& local) override;

    void setTarget(CmObject* object) { target = object; }
    // Screen coordinates.
    void setEditRect(const Rect& rect) { editRect = rect; }

    static constexpr std::int32_t kCopyTag = 1;

    virtual void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    std::uint32_t getTextFlags() const { return flags; }

private:
    // Words wider than the maximum width are broken, and those of a view
    // without one kept whole.
    [[nodiscard]] LongWords longWords() const;
    // Gives the frame the size, keeping its top-left corner.
    void applySize(std::int32_t width, std::int32_t height);

    // The dialog's rectangle; empty: the view's size.
    Rect editRect;
    UFont font;
    std::uint32_t flags;
    // Not counted.
    CmObject* target = nullptr;
    UValue* value = nullptr;
    std::int32_t minWidth;
    std::int32_t minHeight;
    std::int32_t maxWidth;
};
