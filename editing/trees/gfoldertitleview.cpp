/*
 * Keeps the path of a followed viewer's folder as text and paints it in a framed row. The
 * constructor makes the view a dependent of the viewer; a change the viewer announces arrives in
 * updateFrom, and updateTitle then replaces the stored path and asks for a redraw. Drawing works
 * from the stored path and does not touch the tree, so the row can be painted whatever state the
 * viewer is in.
 */
#include "editing/trees/gfoldertitleview.h"

#include "editing/trees/gfolderviewer.h"
#include "editing/trees/gtree.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

namespace
{
constexpr const char16_t* kViewing = u"Viewing: ";
// The scheme's frame drawn around the title.
constexpr std::int32_t kTitleFrameType = 3;
// The part of the frame a new title redraws starts this far in.
constexpr std::int32_t kTitleRedrawInset = 50;
} // namespace

GFolderTitleView::GFolderTitleView(const Rect& frame, GFolderViewer* viewer) : UView(frame), viewer(viewer)
{
    if (viewer)
    {
        // The reference keeps the viewer alive while this view can still call it; the destructor
        // undoes both steps.
        viewer->addRef();
        viewer->addDependent(this);
    }
    // The content lies inside the frame: 2 pixels in at the left, top and
    // bottom, 1 at the right.
    bounds = URect(2, 2, frame.width() - 1, frame.height() - 2);
    updateTitle();
}

GFolderTitleView::~GFolderTitleView()
{
    if (viewer)
    {
        viewer->removeDependent(this);
        viewer->release();
    }
}

void GFolderTitleView::updateTitle()
{
    GTreeEntry* folder = viewer ? viewer->getCurrentFolder() : nullptr;
    GTree* tree = viewer ? viewer->getTree() : nullptr;
    String text;
    // The text goes into a local string first, so a missing folder or a failed path leaves the old
    // title whole and causes no redraw.
    if (!folder || !tree || !tree->getPathText(folder, text, u'\\', nullptr))
        return;
    path.assign(text);
    Rect area(0, 0, frame.width(), frame.height());
    area.left += kTitleRedrawInset;
    redrawRect(area);
}

void GFolderTitleView::updateFrom(CmObject* changed, std::int32_t message)
{
    if (viewer && changed == viewer)
    {
        updateTitle();
        return;
    }
    UView::updateFrom(changed, message);
}

bool GFolderTitleView::drawBackground(Rect& update)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return UView::drawBackground(update);
    UDrawPort port(this);
    Rect size;
    getSizeRect(size);
    size.left += 1;
    size.top += 1;
    size.bottom -= 1;
    scheme->drawStandard(port, size, kTitleFrameType, nullptr);
    return true;
}

bool GFolderTitleView::drawContent(Rect& update)
{
    UScheme* scheme = getScheme();
    UDrawPort port(this);
    Rect size;
    getSizeRect(size);
    // Without a scheme the text starts at the left edge in a default font.
    size.left += scheme ? scheme->getMetric(UScheme::kMargin) : 0;
    UFont font = scheme ? scheme->getFont(0) : UFont();
    font.setColor(UColor::standard(0));
    port.setFont(font);
    String text(kViewing);
    text.append(path);
    port.drawStringInRect(text.text16(), size, UDrawDevice::kAlignLeft, 0);
    return UView::drawContent(update);
}
