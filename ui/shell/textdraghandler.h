#pragma once

// TextDragHandler: drag feedback that shows a text beside the pointer over
// the view that accepts the drag (one line per line feed), drawn through an
// overlay painter that redraws what the last text covered before the next.
// Subclasses set the text as the pointer moves (update).
//
// Threads: main thread only.

#include "base/fstring.h"
#include "base/urect.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/shell/draghandler.h"
#include "ui/shell/uoverlaywindow.h"

class TextDragHandler : public DragHandler
{
public:
    TextDragHandler();

    void enter(UDragPack& pack, UView* view) override;
    void leave(UDragPack& pack, UView* view) override;
    void over(UDragPack& pack, UView* view, const Point& point) override;
    // Sets the text for the pointer's place (view coordinates); nothing here.
    virtual void update(UDragPack& pack, UView* view, const Point& point);

    void setText(const char16_t* newText) { text = newText ? newText : u""; }
    const FString& getText() const { return text; }
    // What the last drawing covered, in view coordinates.
    const URect& getCovered() const { return covered; }

private:
    void draw(UView* view);

    FString text;
    UFont font;
    UBrush brush;
    UPen pen;
    Point offset{2, -2};
    UOverlayPainter painter{UOverlayPainter::kRedraw};
    URect covered;
};
