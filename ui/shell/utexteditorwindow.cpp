/*
 * Hosts a text editor view inside a document window or a panel, with the shared work done by free
 * functions that take any UWindow. Both constructors go through addEditor, which fills the area
 * and gives the view the focus; afterwards the editor is not stored but looked up as the first
 * sub-view at each use. Buffer comparison and font changes rely on that lookup.
 */
#include "ui/shell/utexteditorwindow.h"

#include "base/fmessage.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/graphics/ubrush.h"

namespace
{
constexpr std::int32_t kWhite = 1;

// The editor view over the window's whole area, attached on every side and
// the window's focus view.
void addEditor(UWindow& window, UTextEditorBuffer* buffer, std::uint32_t style, const UFont* font)
{
    Rect area;
    window.getSizeRect(area);
    auto* view = new UTextEditorView(area, buffer, style);
    if (font)
        view->setFont(*font);
    // The area is measured once, here; attachment to every side lets the view follow later size
    // changes of the window.
    view->setAttachment(UView::kAttachAll);
    window.addView(view);
    window.setFocusView(view);
}

UTextEditorView* editorOf(const UWindow& window)
{
    UView* first = window.getFirstSubView();
    // Depends on the editor staying the first sub-view. The type check guards the cast and gives
    // null when another view, or none, is first.
    return first && first->isTypeOf("UTextEditorView", true) ? static_cast<UTextEditorView*>(first) : nullptr;
}

// 1 when the message names the buffer the window's editor edits, else 0.
std::int32_t compareModel(const UWindow& window, FMessage* message)
{
    UTextEditorView* view = editorOf(window);
    UTextEditorBuffer* buffer = view ? view->getBuffer() : nullptr;
    // The buffer is tested first, since a null buffer would otherwise equal a null "Model" object
    // and answer 1.
    return buffer && message->getObject("Model") == buffer ? 1 : 0;
}
} // namespace

UTextEditorWindow::UTextEditorWindow(const Rect& frame, const char16_t* title, UTextEditorBuffer* buffer,
                                     std::uint32_t editorStyle, const UFont* font)
    : UDocWindow(frame, kWindowStyle, title)
{
    addEditor(*this, buffer, editorStyle, font);
}

std::int32_t UTextEditorWindow::receiveMessage(FMessage* message)
{
    // Answered here before the base class, so a controller does not see this message.
    if (message && message->isNamed("ModelCompare"))
        return compareModel(*this, message);
    return UDocWindow::receiveMessage(message);
}

void UTextEditorWindow::setFont(const UFont& font)
{
    if (UTextEditorView* view = getEditorView())
        view->setFont(font);
}

UTextEditorView* UTextEditorWindow::getEditorView() const
{
    return editorOf(*this);
}

UTextEditorPanel::UTextEditorPanel(const Rect& frame, const char16_t* title, UTextEditorBuffer* buffer,
                                   std::uint32_t editorStyle, const UFont* font)
    : UPanel(frame, UTextEditorWindow::kWindowStyle, title)
{
    setBackgroundColor(UBrush(kWhite));
    addEditor(*this, buffer, editorStyle, font);
}

std::int32_t UTextEditorPanel::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("ModelCompare"))
        return compareModel(*this, message);
    return UPanel::receiveMessage(message);
}

void UTextEditorPanel::setFont(const UFont& font)
{
    if (UTextEditorView* view = getEditorView())
        view->setFont(font);
}

UTextEditorView* UTextEditorPanel::getEditorView() const
{
    return editorOf(*this);
}
