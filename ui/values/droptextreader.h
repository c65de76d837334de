#pragma once

// How a view that takes dropped text reads it from the drag: the data a
// view is handed in onDragEnter and onDrop is the drag in progress, which
// belongs to the application shell above the views. The shell installs its
// reader while the program starts (static initialisation); until then no
// drag offers text.
//
// Threads: main thread only.

class CmObject;
class String;

// With out null: whether the drag data offers text; else the text copied
// into out. False when it has none.
using DropTextReader = bool (*)(CmObject* data, String* out);

// Null removes the reader; answers the one installed before.
DropTextReader setDropTextReader(DropTextReader reader);
[[nodiscard]] bool dropOffersText(CmObject* data);
[[nodiscard]] bool readDropText(CmObject* data, String& out);
