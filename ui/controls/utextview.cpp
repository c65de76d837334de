/*
 * Shows a text block whose title can follow a value, whose frame can follow the text, and whose
 * text can be copied or edited. New text comes in through setTitle, from updateFrom or from the
 * edit dialog, and with kAutoSize it leads to sizeToFit, which measures it and passes the result
 * to applySize. When the width changes from elsewhere, sizeChanged refits the height alone. The
 * edit dialog is a single function pointer shared by all text views.
 */
#include "ui/controls/utextview.h"

#include "base/fmessage.h"
#include "base/fstring.h"
#include "files/translatedtext.h"
#include "platform/win32/processclipboard.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/controls/utextblock.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

#include <algorithm>

UTextView::UTextView(const Rect& frame, const char16_t* text, std::uint32_t flags, UValue* value,
                     std::int32_t maxWidth)
    : UView(frame, text), flags(flags), value(value), minWidth(frame.width()), minHeight(frame.height()),
      maxWidth(maxWidth)
{
    // The font must be in place before the sizeToFit at the end, which measures with it.
    if (UScheme* scheme = getScheme())
        font = scheme->getFont(UScheme::kLabelFont);
    if (value)
    {
        String current;
        value->toString(current);
        UView::setTitle(current.text16());
        value->addRef();
        value->addDependent(this);
    }
    if (flags & kAutoSize)
        sizeToFit(0, 0);
}

UTextView::~UTextView()
{
    // Null also after updateFrom has seen kDestroyed, so a value that is already going is neither
    // detached nor released again.
    if (value)
    {
        value->removeDependent(this);
        value->release();
    }
}

void UTextView::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!value || changed != value)
        return;
    if (message == UValue::kChanged)
    {
        String current;
        value->toString(current);
        setTitle(current.text16());
    }
    else if (message == UValue::kDestroyed)
        // The value is being destroyed and has dropped its dependents.
        value = nullptr;
}

void UTextView::setTitle(const char16_t* text)
{
    if (title.equals16(text ? text : u""))
        return;
    UView::setTitle(text);
    if (flags & kAutoSize)
        sizeToFit(0, 0);
    invalidate();
}

void UTextView::setFont(const UFont& newFont)
{
    font = newFont;
    if (flags & kAutoSize)
        sizeToFit(0, 0);
    invalidate();
}

bool UTextView::drawContent(Rect& update)
{
    UDrawPort port(this);
    port.setFont(font);
    Rect r;
    getSizeRect(r);
    // The shortening works on a copy; the title keeps the full text for sizing, copying and
    // editing.
    String text(title);
    if (flags & kFitString)
        abbreviateText(port, text, r, 1);
    // The mask keeps the alignment and kWordWrap bits and drops the behaviour flags: 0x4051
    // becomes 0x51.
    drawTextBlock(port, text.text16(), r, font, static_cast<std::int32_t>(flags & 0xFF), longWords());
    return UView::drawContent(update);
}

LongWords UTextView::longWords() const
{
    return maxWidth > 0 ? LongWords::Break : LongWords::KeepWhole;
}

void UTextView::applySize(std::int32_t width, std::int32_t height)
{
    Rect r(frame.left, frame.top, frame.left + width, frame.top + height);
    // Ends the chain between fitting and resizing: a frame that already has the wanted size is not
    // set again.
    if (r == static_cast<const Rect&>(frame))
        return;
    setFrameThroughParent(r);
}

void UTextView::sizeToFit(std::int32_t, std::int32_t)
{
    Point size;
    textSize(title.text16(), font, size);
    // The text is first measured unwrapped and laid out again only if it exceeds maxWidth. With a
    // minimum of 100 by 20 and a maxWidth of 200, a text of 60 by 14 gives 100 by 20; one 350 wide
    // that wraps to 190 by 28 gives 190 by 28.
    if (maxWidth > 0 && maxWidth < size.x)
    {
        UTextBlock block(title.text16(), Rect(0, 0, maxWidth, 10), font, longWords());
        size = Point(block.getTextWidth(), block.getTextHeight());
    }
    applySize(std::max(size.x, minWidth), std::max(size.y, minHeight));
}

bool UTextView::sizeChanged(const Rect& oldBounds)
{
    const bool result = UView::sizeChanged(oldBounds);
    // Line breaks depend on the width alone. This also stops the height change made by applySize
    // below from starting another refit.
    if (oldBounds.width() == bounds.width())
        return result;
    if (flags & kAutoSize)
    {
        const std::int32_t height =
            std::max(textHeightForWidth(title.text16(), bounds.width(), font, longWords()), minHeight);
        applySize(frame.width(), height);
    }
    else if (!title.isEmpty())
        invalidate();
    return result;
}

namespace
{
UTextView::EditDialog editDialog = nullptr;
} // namespace

void UTextView::setEditDialog(EditDialog dialog)
{
    editDialog = dialog;
}

std::int32_t UTextView::receiveMessage(FMessage* message)
{
    if (!message || !(flags & kEdit))
        return 0;
    if (message->isNamed("ContextMenu"))
    {
        CmObject* menu = message->getObject("Menu");
        if (!menu)
            return 0;
        static TranslatedText copy("Copy");
        ContextMenuItems::addItem(menu, copy.text(), kCopyTag, this);
        return 2;
    }
    if (message->isNamed("MenuSelect") && message->getInt("Tag") == kCopyTag)
    {
        win32::setClipboardText(std::u16string(title.text16()));
        return 1;
    }
    return 0;
}

bool UTextView::onMouseDown(Point& local)
{
    if (!(flags & kEdit))
        return UView::onMouseDown(local);
    if (!editDialog)
        return true;
    Rect rect = editRect;
    // A set edit rectangle is already in screen coordinates; the fallback is local and has to be
    // moved by the view's screen origin.
    if (rect.isEmpty())
    {
        getSizeRect(rect);
        Point origin(0, 0);
        localToScreen(origin);
        rect.offset(origin.x, origin.y);
    }
    static TranslatedText editTitle("Edit");
    // The dialog works on a copy, so cancelling leaves the title untouched.
    String text(title);
    if (!editDialog(this, rect, editTitle.text(), font, text))
        return true;
    setTitle(text.text16());
    // Sent after each confirmed edit, even one that changed nothing, and after setTitle so the
    // target can read the new text. The target is not counted, so it must be reset before that
    // object goes.
    if (target)
    {
        FMessage message("Text Edit");
        message.setObject("TextView", this, false);
        target->receiveMessage(&message);
    }
    return true;
}
