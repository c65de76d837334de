#pragma once

// The control classes templates name with a "control" element's "class"
// that the control layer brings: "uoffsetview" and "ustretchview"
// (uvaluelayoutview.h), "combobox" (ucombobox.h) and "PopupOverlayGadget"
// (upopupoverlaygadget.h). The start-up procedure
// "UIWizardLinkerHelper" (order 50) registers them, in that order; the
// makers are here so that code can make the same views from an element.
//
// A "combobox" takes its text value by the element's name and its menu
// value by "menu"; a size of 0 takes the scheme's data field width or
// height; "style" gives the text edit's flags, and the word
// "noTargetUpdateOnSelect" anywhere in it lets a choice from the list
// change the text without telling the text value's target; "just" aligns
// the text and an enclosing "font" element gives its font. The two layout views take "xvalue" and "yvalue" by
// name, "style" words ("invert-xvalue", "invert-yvalue", and for stretching "stretch-left", "-top", "-right",
// "-bottom", "-all") and, for stretching, "xminpercent" and "yminpercent" (the minimum extent in percent;
// missing is 0).
//
// Threads: main thread only.

class IController;
class UIElement;
class UView;

// Each a new view with one reference, or null for an element that is not
// a "control".
[[nodiscard]] UView* createStretchView(UIElement& element, IController* controller);
[[nodiscard]] UView* createOffsetView(UIElement& element, IController* controller);
[[nodiscard]] UView* createComboBoxView(UIElement& element, IController* controller);
[[nodiscard]] UView* createPopupOverlayGadgetView(UIElement& element, IController* controller);
