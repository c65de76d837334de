#pragma once

// GFolderTitleView: the title row over a folder viewer: "Viewing: " and
// the path of the folder the viewer shows, its names joined by "\". The
// title follows every change the viewer announces; while the viewer shows
// no folder the title stays as it was.
//
// Main thread only, like every view.

#include "base/fstring.h"
#include "ui/values/uview.h"

class GFolderViewer;

class GFolderTitleView : public UView
{
public:
    DECLARE_CLASS_NAMES(GFolderTitleView, UView)

    // Holds the viewer (counted) and depends on it.
    GFolderTitleView(const Rect& frame, GFolderViewer* viewer);
    GFolderTitleView(const GFolderTitleView&) = delete;
    GFolderTitleView& operator=(const GFolderTitleView&) = delete;
    ~GFolderTitleView() override;

    // The path of the shown folder becomes the title.
    void updateTitle();
    const String& getPath() const { return path; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;

private:
    GFolderViewer* viewer; // counted
    String path;
};
