#pragma once

// The object behind a window or a template: it owns the values that the
// window's controls show, answers the view builder's questions by name and
// handles messages. IHostController is how plug-in hosts reach its values.
// The view operations name the element and builder classes of the
// description layer, which lies above this library, only by declaration;
// the views they make are this library's UViews.

#include "base/funknown.h"

#include <cstdint>

class CmObject;
class FMessage;
class IValue2;
class UIElement;
class UIWizard;
class UValue;
class UView;

class IController : public FUnknown
{
public:
    // 1 handled, 0 not handled, -1 refused; 2 handled, let others see it too.
    virtual std::int32_t handleMessage(FMessage* message) = 0;
    // Borrowed; null when the controller has no value of that name.
    virtual UValue* findValue(const char* name) = 0;
    // Whether the controller offers a named capability.
    virtual bool supports(const char* name) = 0;
    // A controller for a part of a template, or null. Borrowed.
    virtual IController* getSubController(const char* name) = 0;
    // Lets the controller build the view of a template element itself.
    virtual UView* createView(UIElement* element, UIWizard* builder) = 0;
    // Called by the builder with each view it made; answers the view to use.
    virtual UView* viewCreated(UView* view, UIElement* element) = 0;
    // Called by the builder once the view of a whole template is complete.
    virtual void templateViewCreated(UView* view, UIElement* templateElement) = 0;
    // A notification that no controller of this system acts on.
    virtual void notify(CmObject* sender, std::int32_t message) = 0;

    static constexpr FUID iid{0x61E8B7A2, 0xC0014A7E, 0x8274058E, 0x930171CD};
};

class IHostController : public FUnknown
{
public:
    // The named value's IValue2 with a reference for the caller, or null.
    virtual IValue2* getValueInterface(const char* name) = 0;

    static constexpr FUID iid{0xB08C9B01, 0xB808459F, 0x8916F3C8, 0x44E358B1};
};
