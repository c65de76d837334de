#pragma once

// UGraphicsView: a view whose content its UI script draws at every redraw,
// through the script globals "port" and "view" attached to it for the run;
// the sub-views draw after the script. A script that fails leaves the view
// drawing its sub-views as before (the engine reports the error).
//
// Threads: main thread only.

#include "ui/values/uview.h"

class UIScript;

class UGraphicsView : public UView
{
public:
    DECLARE_CLASS_NAMES(UGraphicsView, UView)

    // Keeps a reference to the script (null draws only the sub-views).
    UGraphicsView(const Rect& frame, const char16_t* title, UIScript* script);
    ~UGraphicsView() override;
    UGraphicsView(const UGraphicsView&) = delete;
    UGraphicsView& operator=(const UGraphicsView&) = delete;
    // The script's handle belongs to its one owner.
    CmObject* clone() const override { return nullptr; }

    bool drawContent(Rect& update) override;

private:
    UIScript* script;
};
