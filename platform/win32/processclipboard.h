#pragma once

// The clipboard of the process: format blocks by number, or a data object
// put there through OLE, which renders the formats it offers when they are
// asked for (the rendered blocks are kept until the content changes). The
// clipboard functions (user32clipboard.h), the OLE clipboard
// (ole32dataobject.h) and the edit controls' cut, copy and paste all work on
// it. It lives in the process only; nothing reaches the display's clipboard.
//
// Threads: any thread; it locks itself. A data object is called outside the
// lock.

#include "platform/win32/wintypes.h"

#include <string>
#include <vector>

struct IDataObject;

namespace win32
{

// The text that the edit controls cut and copy: it replaces the content.
void setClipboardText(std::u16string text);
// The content as 16-bit text (converted from 8-bit text when only that is
// there); empty without text.
std::u16string clipboardText();

// Drops the content.
void clipboardEmpty();
// Takes the block over, replacing the format's block.
void clipboardPut(UINT format, HGLOBAL block);
// The format's block, borrowed from the clipboard: rendered by the data
// object, or converted between the two text formats, the first time. Null
// when the format is not there.
HGLOBAL clipboardGet(UINT format);
bool clipboardHas(UINT format);
// The formats held, in the order they came (a data object's in its order).
std::vector<UINT> clipboardFormats();
// Replaces the content by the data object (a reference is added); null
// empties the clipboard.
void clipboardSetObject(IDataObject* object);
// The data object on the clipboard with a reference for the caller, or null.
IDataObject* clipboardObject();
// A number that changes with every change of the content.
unsigned clipboardGeneration();

} // namespace win32
