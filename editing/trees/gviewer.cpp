#include "editing/trees/gviewer.h"

#include "editing/trees/gselection.h"

GViewer::GViewer(const Rect& frame) : UView(frame) {}

GViewer::~GViewer()
{
    if (selection)
    {
        selection->setNotify(false);
        selection->release();
    }
}

GSelection* GViewer::getSelection()
{
    if (!selection)
        selection = createSelection();
    return selection;
}

void GViewer::setSelection(GSelection* newSelection)
{
    if (selection)
        selection->release();
    selection = newSelection;
}

bool GViewer::getObjectsBounds(CmObject*, Rect&)
{
    return false;
}
