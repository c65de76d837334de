#pragma once

// How a view that takes dropped files reads them from the drag: the data a
// view is handed in onDragEnter and onDrop is the drag in progress, which
// belongs to the application shell above the controls. The shell installs
// its reader while the program starts (static initialisation); until then
// no drag offers files.
//
// Threads: main thread only.

#include <cstdint>

class CmObject;
class FPath;

// The drag's file at index (borrowed from the drag), or null past the last
// one or when the drag has no files.
using DropFileReader = FPath* (*)(CmObject* data, std::int32_t index);

// Null removes the reader; answers the one installed before.
DropFileReader setDropFileReader(DropFileReader reader);
[[nodiscard]] FPath* dropFileAt(CmObject* data, std::int32_t index);
