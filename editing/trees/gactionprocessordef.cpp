/*
 * Keeps an action processor alive and listens to it while a matrix view lists its history.
 * Construction takes a reference and a dependency, and destruction undoes both; in between,
 * setView and focusList keep the attached view's drawing and focus current. A null processor is
 * allowed and skips both steps.
 */
#include "editing/trees/gactionprocessordef.h"

#include "files/translatedtext.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/shell/uwindow.h"

namespace
{
const TranslatedText actionTitle("Action");
const TranslatedText timeTitle("Time");
const TranslatedText stateTitle("State");
const TranslatedText detailsTitle("Details");
} // namespace

GActionProcessorDef::GActionProcessorDef(CmObject* processor) : processor(processor)
{
    rows.setOwnership(CmContainer::kSharing);
    if (processor)
    {
        processor->addRef();
        processor->addDependent(this);
    }
}

GActionProcessorDef::~GActionProcessorDef()
{
    if (processor)
    {
        // Done before the release, which may destroy the processor if this was its last reference.
        processor->removeDependent(this);
        processor->release();
    }
}

void GActionProcessorDef::setView(UMatrixView* matrixView)
{
    UMatrixDef::setView(matrixView);
    if (matrixView)
        if (UMatrixClient* cells = matrixView->getCellArea())
            cells->invalidate();
}

void GActionProcessorDef::focusList(bool focus)
{
    if (!view)
        return;
    if (focus)
    {
        UView* window = view->getWindow();
        // The cast below is unchecked, so the type is tested first; in another kind of window the
        // focus stays where it is and the view is just redrawn.
        if (window && window->isTypeOf("UWindow", true))
            static_cast<UWindow*>(window)->setFocusView(view->getCellArea());
    }
    view->invalidate();
}

UColumnList* GActionProcessorDef::createHistoryColumns()
{
    auto* columns = new UColumnList(UColumnList::kSize);
    columns->addColumn(20, u"#", 10);
    columns->addColumn(150, actionTitle.text(), 10);
    columns->addColumn(80, timeTitle.text(), 10);
    columns->addColumn(80, stateTitle.text(), 10);
    columns->addColumn(250, detailsTitle.text(), 100);
    return columns;
}
