#pragma once

// The seam through which views of this layer have a text edited in place:
// a view over a rectangle of theirs (a list's row, a value box's display
// area) in which the user types. Text edits belong to the controls, which
// lie above the views; they install the maker when they start. Until then
// no text is edited in place.
//
// The editor tells target updateFrom (its UStringValue, 1) when its text
// is written (Return, or the focus leaving with a changed text); Escape
// leaves without writing. Closing it is the owner's business.
//
// Threads: main thread only.

#include "base/rect.h"

#include <cstdint>

class CmObject;
class UFont;
class UView;

// A new view (one reference for the caller) over cell, in the coordinates
// of the view it is to go into, showing text in font with the alignment
// (UDrawDevice's alignment bits); null when it cannot.
using InPlaceTextEditorMaker = UView* (*)(const Rect& cell, const char16_t* text, const UFont& font,
                                          std::int32_t alignment, CmObject* target);

// Null removes the maker; answers the one installed before.
InPlaceTextEditorMaker setInPlaceTextEditorMaker(InPlaceTextEditorMaker maker);
// Null without a maker.
[[nodiscard]] UView* makeInPlaceTextEditor(const Rect& cell, const char16_t* text, const UFont& font,
                                           std::int32_t alignment, CmObject* target);
