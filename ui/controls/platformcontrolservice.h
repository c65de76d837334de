#pragma once

// PlatformControlService: the seam through which platform controls get
// their native windows. The application shell installs the platform's
// service, which makes native buttons, check boxes and radio buttons inside
// a window's native window, and the native fields that text edits are
// edited in; until it does there is none, and a platform control has no
// native control (it draws nothing).
//
// Threads: main thread only.

#include "base/rect.h"

class IPlatformControl;
class IPlatformTextEdit;
class UControl;
class UTextEdit;

class PlatformControlService
{
public:
    virtual ~PlatformControlService() = default;

    // A native control for the view over windowRect, with one reference
    // for the caller; null when the platform has none for the view's class
    // or the view's window has no native window.
    [[nodiscard]] virtual IPlatformControl* createPlatformControl(UControl* view, const Rect& windowRect) = 0;
    // The size of a native button for the view's title: true with out's
    // width and height set, false when it cannot be measured.
    [[nodiscard]] virtual bool measurePlatformButton(UControl* view, Rect& out) = 0;
    // A native field over windowRect in which the edit's text is edited,
    // opened with the value's text wholly selected and the keyboard focus;
    // one reference for the caller, null when the platform has none there.
    [[nodiscard]] virtual IPlatformTextEdit* createPlatformTextEdit(UTextEdit*, const Rect&)
    {
        return nullptr;
    }

    // The installed service (not owned), or null.
    static PlatformControlService* get();
    static void install(PlatformControlService* service);
};
