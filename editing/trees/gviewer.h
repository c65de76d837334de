#pragma once

// GViewer: the base view of the editing viewers. It owns the viewer's
// selection (GSelection), made on first request by the subclass's
// createSelection, and carries the viewer options that the tree viewers
// read.
//
// Editing tools, manipulators, edit units and the cross-hair cursor plug
// into this class; they are not built yet, so a viewer here edits without a
// tool and presses go straight to the subclass.
//
// Main thread only, like every view.

#include "ui/values/uview.h"

#include <cstdint>

class GSelection;

class GViewer : public UView
{
public:
    DECLARE_CLASS_NAMES(GViewer, UView)

    // Viewer options.
    static constexpr std::uint32_t kWholeRowSelection =
        0x8; // tree viewers paint the selection across the row
    static constexpr std::uint32_t kAnnounceSelection = 0x10; // tree viewers send "Entry Selected"

    GViewer() = default;
    explicit GViewer(const Rect& frame);
    GViewer(const GViewer&) = delete;
    GViewer& operator=(const GViewer&) = delete;
    // The selection stops notifying before it is released.
    ~GViewer() override;

    // The selection, made by createSelection when there is none.
    virtual GSelection* getSelection();
    // Takes over the caller's reference; the old selection is released.
    virtual void setSelection(GSelection* selection);
    // A new selection owned by this viewer (one reference for the caller).
    [[nodiscard]] virtual GSelection* createSelection() = 0;
    // The bounding rectangle of a set of objects; false when unknown.
    virtual bool getObjectsBounds(CmObject* container, Rect& out);

    std::uint32_t getViewerOptions() const { return viewerOptions; }
    void setViewerOptions(std::uint32_t options) { viewerOptions = options; }

private:
    GSelection* selection = nullptr; // counted
    std::uint32_t viewerOptions = 0;
};
