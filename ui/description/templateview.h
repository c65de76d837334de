#pragma once

// TemplateView: what the view builder tells the view it makes for a whole
// template, and the seam through which that view is made. The shell's base
// view of windows is such a view; it lives above the UI descriptions, so it
// installs its maker here at start-up (installMaker). Without a maker the
// builder makes a plain view (a filled frame for a background colour) and
// tells it nothing of this.
//
// Threads: the maker is installed during static initialisation; views are
// made and told on the main thread.

#include "base/rect.h"

#include <cstdint>

class IController;
class UBrush;
class UScheme;
class UView;

class TemplateView
{
public:
    // A new view (one reference for the caller) for a template with that
    // rectangle and title (null: none).
    using Maker = UView* (*)(const Rect& rect, const char16_t* title);

    // Replaces the maker; null goes back to plain views. Answers the
    // previous one.
    static Maker installMaker(Maker maker);
    // The installed maker's view, or null without one.
    [[nodiscard]] static UView* make(const Rect& rect, const char16_t* title);
    // The view as a template view, or null.
    [[nodiscard]] static TemplateView* of(UView* view);

    // The template's name.
    virtual void setTemplateName(const char* name) = 0;
    // The style word of a window made for the view ("windowstyle").
    virtual void setWindowStyle(std::uint32_t style) = 0;
    // Minimum width and height, maximum width and height.
    virtual void setSizeLimits(const Rect& limits) = 0;
    // A click in the view makes its controller its window's focus
    // controller.
    virtual void enableControllerFocus() = 0;
    // Not counted: schemes live as long as the description.
    virtual void setScheme(UScheme* scheme) = 0;
    virtual void setBackgroundColor(const UBrush& brush) = 0;
    // Counted.
    virtual void setController(IController* controller) = 0;
    // With a controller and controller focus enabled: the controller
    // becomes its window's focus controller; true. False otherwise, so a
    // control that asks goes on to the next template view above.
    virtual bool claimFocusController() = 0;

protected:
    ~TemplateView() = default;
};
