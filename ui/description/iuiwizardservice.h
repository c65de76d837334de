#pragma once

// IUIWizardService: the UI descriptions for components. A component makes
// the service by one of its class IDs (each also answers as the interface)
// and gets a wizard of its own: it loads skins and description texts into
// it and builds that wizard's templates as views or modal dialogs.
// Operations answer 0 on success and 1 on failure unless stated; loads that
// fail show the user why ("Skin validation failed: ").
//
// Threads: main thread only, like all of the user interface.

#include "base/funknown.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class IUIWizardService : public FUnknown
{
public:
    static constexpr FUID iid{0x83424C65, 0xEFD34800, 0xBD108C37, 0x0499F9D4};
    static constexpr FUID iid2{0x4B699972, 0x070841EB, 0x9CCA42E1, 0x60F5FA2D};
    static constexpr FUID iid3{0x8C0DB48D, 0x2E974D18, 0x98529AE4, 0xF712ACE7};

    // A skin file or skin archive named by an object with an IPath face;
    // E_INVALIDARG for anything else.
    virtual std::int32_t loadSkinPath(FUnknown* path) = 0;
    // A description text held in a data resource (RCDATA) of the module,
    // replacing the current description.
    virtual std::int32_t loadDescriptionResource(HMODULE module, const char16_t* name) = 0;
    // A skin archive held in a data resource (RCDATA) of the module.
    virtual std::int32_t loadSkinArchiveResource(HMODULE module, const char16_t* name) = 0;
    // A description text (zero-terminated), merged into the current
    // description or made it. Always 0: a text that does not read is left
    // out.
    virtual std::int32_t loadDescriptionText(const char* text) = 0;
    // Runs the named template as a modal dialog with the controller (an
    // object with an IController face, or null) until it closes.
    virtual std::int32_t runDialog(const char* name, FUnknown* controller) = 0;
    // The named template built as a view with the controller: 0 and the view
    // (one reference for the caller), or 1 and null.
    virtual std::int32_t createView(const char* name, FUnknown* controller, FUnknown** view) = 0;
    // The named template built as a view with the controller, in a
    // document window (openWindow) or a panel (openPanel) of its own, shown:
    // 0 and the window's IWindow face (one reference for the caller), or 1
    // and null. The service cancels the windows still open when it goes.
    virtual std::int32_t openWindow(const char* name, FUnknown* controller, FUnknown** window) = 0;
    virtual std::int32_t openPanel(const char* name, FUnknown* controller, FUnknown** window) = 0;
    // The object a resource of the description stands for (a bitmap, a
    // bitmap collection or a cursor): 0 and the object with one reference
    // for the caller, or 1 and null when there is none.
    virtual std::int32_t getResource(const char* name, FUnknown** object) = 0;
    // The named template built as a view with the controller and wrapped
    // as an embedded view that the caller puts into a native window of its
    // own, for plug-ins of the older interface generation
    // (IEmbeddedViewOld2) and of the current one (IEmbeddedView): 0 and
    // the embedded view (one reference for the caller), or 1 and null.
    virtual std::int32_t createPlugViewObsolete(const char* name, FUnknown* controller, FUnknown** view) = 0;
    virtual std::int32_t createPlugView(const char* name, FUnknown* controller, FUnknown** view) = 0;
};
