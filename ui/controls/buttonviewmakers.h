#pragma once

// The makers that turn the descriptions' button kinds into the schemes'
// standard controls (UScheme::createStandardControl), sized by the scheme's
// metrics where the element gives no width or height: "button" a push
// button with its title ("default" makes it the dialog's default button,
// as it does a control of a registered class made for a "control"),
// "checkbox" a check box (style "cross" the crossed box; "radio" and "push"
// set the drawn box's flags), "radiobutton" and "bitmapradiobutton" a radio
// button, "scrollbar" a scroll bar ("horizontal" or "vertical"), drawn from
// the skin when "bitmaps" names a bitmap collection of it. A kind
// whose standard control the scheme does not make makes no view. They are
// registered with the view builder while the program starts (static
// initialisation); registering again changes nothing.
//
// Threads: main thread only.

void registerButtonViewMakers();
