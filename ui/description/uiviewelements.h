#pragma once

// The view kinds of UI descriptions, one class per kind of view the template
// builder can make. Each holds the attributes every view shares
// (UIViewElement); the attributes of the individual kinds are taken as
// they are needed by the builder of each view.

#include "ui/description/uiviewelement.h"

#define UI_VIEW_KIND(Class, Base, typeId)                                                                    \
    class Class : public Base                                                                                \
    {                                                                                                        \
        DECLARE_UI_ELEMENT_KIND(Class, Base, typeId)                                                         \
    };

UI_VIEW_KIND(UISeparatedElement, UIViewElement, 40)
UI_VIEW_KIND(UITemplateElement, UIViewElement, 46)
UI_VIEW_KIND(UIControlElement, UIViewElement, 47)
UI_VIEW_KIND(UIAlignElement, UIViewElement, 48)
UI_VIEW_KIND(UIAlternativeElement, UIViewElement, 49)
UI_VIEW_KIND(UIButtonElement, UIViewElement, 50)
UI_VIEW_KIND(UIHelpButtonElement, UIViewElement, 51)
UI_VIEW_KIND(UISwitchElement, UIViewElement, 52)
UI_VIEW_KIND(UICheckBoxElement, UIViewElement, 53)
UI_VIEW_KIND(UIRadioButtonElement, UIViewElement, 54)
UI_VIEW_KIND(UIRadioGroupElement, UIViewElement, 55)
UI_VIEW_KIND(UIScrollBarElement, UIViewElement, 56)
UI_VIEW_KIND(UISliderElement, UIViewElement, 57)
UI_VIEW_KIND(UIKnobElement, UIViewElement, 58)
UI_VIEW_KIND(UITextElement, UIViewElement, 59)
UI_VIEW_KIND(UIEditElement, UITextElement, 60)
UI_VIEW_KIND(UIValueBoxElement, UIEditElement, 61)
UI_VIEW_KIND(UIRationalBoxElement, UITextElement, 62)
UI_VIEW_KIND(UIUpDownBoxElement, UIViewElement, 63)
UI_VIEW_KIND(UIOptMenuElement, UITextElement, 64)
UI_VIEW_KIND(UIOptToggleElement, UITextElement, 65)
UI_VIEW_KIND(UIBitmapTextElement, UITextElement, 66)
UI_VIEW_KIND(UIImageElement, UIViewElement, 67)
UI_VIEW_KIND(UILabelElement, UIViewElement, 68)
UI_VIEW_KIND(UITextViewElement, UIViewElement, 69)
UI_VIEW_KIND(UIExpandableElement, UIViewElement, 70)
UI_VIEW_KIND(UIRowColElement, UIViewElement, 71)
UI_VIEW_KIND(UIRackElement, UIRowColElement, 72)
UI_VIEW_KIND(UIBitmapScaleElement, UIViewElement, 73)
UI_VIEW_KIND(UIBitmapDisplayElement, UIViewElement, 74)
UI_VIEW_KIND(UIDecorElement, UIViewElement, 75)
UI_VIEW_KIND(UIMultiPaneElement, UIViewElement, 76)
UI_VIEW_KIND(UIListBoxElement, UIViewElement, 77)
UI_VIEW_KIND(UIProgressBarElement, UIViewElement, 78)
UI_VIEW_KIND(UIBitmapRadioButtonElement, UIViewElement, 79)
UI_VIEW_KIND(UIGraphicsElement, UIViewElement, 80)
UI_VIEW_KIND(UIAnchorElement, UIViewElement, 81)
UI_VIEW_KIND(UICustomViewElement, UIViewElement, 82)
UI_VIEW_KIND(UIScrollDisplayElement, UIViewElement, 83)
UI_VIEW_KIND(UITextEditorElement, UIViewElement, 84)
UI_VIEW_KIND(UIPathSelectorElement, UIViewElement, 85)
UI_VIEW_KIND(UIScrollViewElement, UIViewElement, 86)
UI_VIEW_KIND(UIMatrixElement, UIListBoxElement, 87)
UI_VIEW_KIND(UIExtensibleElement, UIViewElement, 90)
UI_VIEW_KIND(UIHoverPadElement, UIViewElement, 92)
UI_VIEW_KIND(UISizeHandleElement, UIViewElement, 91)

#undef UI_VIEW_KIND
