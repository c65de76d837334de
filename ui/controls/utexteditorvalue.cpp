/*
 * Wraps a counted text buffer as a value; the constructors leave the pointer set and setBuffer
 * ignores null, so the other methods use it unchecked.
 */
#include "ui/controls/utexteditorvalue.h"

#include "ui/controls/utexteditorview.h"

namespace
{
FUnknown* createTextEditorValue()
{
    return static_cast<IValue2*>(new UTextEditorValue);
}
} // namespace

MetaClass UTextEditorValue::metaClassRecord(nullptr, createTextEditorValue, &UTextEditorValue::kClassId);

UTextEditorValue::UTextEditorValue(UTextEditorBuffer* held) : buffer(held)
{
    // A given buffer gets an added reference, while a new one brings the reference that the
    // destructor releases.
    if (buffer)
        buffer->addRef();
    else
        buffer = new UTextEditorBuffer(true);
}

UTextEditorValue::UTextEditorValue(const UTextEditorValue& other) : UValue(other), buffer(other.buffer)
{
    buffer->addRef();
}

UTextEditorValue::~UTextEditorValue()
{
    buffer->release();
}

// The view links are not touched here; UTextEditorView::setBuffer moves them around this call.
void UTextEditorValue::setBuffer(UTextEditorBuffer* newBuffer)
{
    if (!newBuffer || newBuffer == buffer)
        return;
    newBuffer->addRef();
    buffer->release();
    buffer = newBuffer;
}

void UTextEditorValue::toString(String& out)
{
    buffer->getText(out);
}

void UTextEditorValue::setString(const char16_t* text)
{
    if (UTextEditorView* view = buffer->getView())
        view->setText(String(text ? text : u""));
}
