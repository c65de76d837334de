#pragma once

// The makers of the view kinds whose views the values library holds: the
// "control" kind (through the control class registry), decor frames, rows
// and columns, value boxes, list boxes and expand views, and of the views
// this library holds itself: graphics views (drawn by a script of the
// description, none without that script). The view builder falls back to
// them for kinds that no library above registered a maker for.
//
// Threads: main thread only.

#include "ui/description/uiviewmaker.h"

// The built-in maker of the kind, or null.
[[nodiscard]] UIViewMaker valueViewMaker(std::int32_t elementType);
