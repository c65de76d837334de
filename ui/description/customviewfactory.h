#pragma once

// The seam through which the application makes views of its own for
// "control" elements whose class neither the controller nor a registered
// control class makes. The application lies above the descriptions; the
// shell installs its hook when it is linked in. Until then, and when the
// hook answers null, such an element makes no view.
//
// Threads: main thread only, like the view builder.

class UIDescription;
class UView;

// The view for the class name, built for the description; a new view with
// its creation reference, or null.
using CustomViewFactory = UView* (*)(const char* className, UIDescription* description);

// Null removes the hook; answers the one installed before.
CustomViewFactory setCustomViewFactory(CustomViewFactory factory);
// Null without a hook.
[[nodiscard]] UView* createCustomView(const char* className, UIDescription* description);
