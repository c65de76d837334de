#include "editing/trees/gviewer.h"

#include "editing/commands/gaction.h"
#include "editing/trees/gselection.h"
#include "ui/shell/udragpack.h"

#include <memory>

namespace
{
IViewerActionPerformer* actionPerformer = nullptr;
} // namespace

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

bool GViewer::trackDrop(const Point& local, UDragPack* pack)
{
    if (!pack || pack->isSourceView(this))
        return true;
    const std::int32_t count = pack->countObjects();
    if (count == 0)
        return true;
    for (std::int32_t i = count - 1; i >= 0; --i)
    {
        if (auto* dragged = dynamic_cast<GSelection*>(pack->getObject(i, nullptr)))
        {
            auto* owner = dynamic_cast<GViewer*>(dragged->getOwner());
            if (CmObject* single = owner ? owner->getSelectionObject(dragged) : nullptr)
                return acceptsObject(local, single);
            std::unique_ptr<CmIterator> it(dragged->newIterator());
            while (!it->isDone())
                if (acceptsObject(local, it->next()))
                    return true;
            continue;
        }
        if (CmObject* object = pack->getObject(i, "CmObject"))
            if (acceptsObject(local, object))
                return true;
    }
    return false;
}

bool GViewer::onDragEnter(Point& local, CmObject* data)
{
    return trackDrop(local, dynamic_cast<UDragPack*>(data));
}

bool GViewer::onDragOver(Point& local, CmObject* data)
{
    return trackDrop(local, dynamic_cast<UDragPack*>(data));
}

bool GViewer::perform(GAction* action, const char16_t* description)
{
    if (!action)
        return false;
    if (description)
        action->setDescription(description);
    if (actionPerformer)
        return actionPerformer->performAction(action);
    return action->execute();
}

void GViewer::setActionPerformer(IViewerActionPerformer* performer)
{
    actionPerformer = performer;
}

IViewerActionPerformer* GViewer::getActionPerformer()
{
    return actionPerformer;
}
