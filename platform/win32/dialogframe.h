#pragma once

// DialogFrame: what the dialogs of this layer (the file dialog and folder
// browser, the colour and font dialogs, message boxes and dialogs built from
// templates) share: a window class
// of their own whose procedure finds the dialog object in the window's own
// bytes (GWLP_USERDATA stays free for hooks), a captioned popup centred on
// its owner's top-level window (or the screen's work area), and the modal loop that
// disables that owner while the dialog runs and moves the keyboard among the
// controls with IsDialogMessageW.
//
// Threads: the thread that runs the dialog, which owns its windows.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

#include <functional>
#include <string>

namespace win32
{

class DialogFrame
{
public:
    // Handles one message of a dialog window; the object was given to create.
    using Handler = LRESULT (*)(void* dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Registers the class once per name; every window of it hands its
    // messages to handler with the object given to create (before create
    // has returned, the default procedure answers them).
    static void registerClass(LPCWSTR className, Handler handler);

    // The dialog's window: client size as given, centred on the owner's
    // top-level window (the work area without one) and moved whole onto the
    // work area where that leaves it partly off, owned by it; not yet
    // visible. Null on failure.
    static HWND create(LPCWSTR className, const std::u16string& title, int clientWidth, int clientHeight,
                       HWND owner, void* dialog);
    // The widest and the tallest client area a dialog's window may have and
    // still stand whole on the screen's work area (its frame counted).
    [[nodiscard]] static int widestClientArea();
    [[nodiscard]] static int tallestClientArea();

    // The object a window of a dialog class was made for, or null.
    static void* dialogOf(HWND window);

    // Shows the dialog with the focus on firstFocus and reads the thread's
    // messages until done turns true or the window is gone. The owner's
    // top-level window is disabled meanwhile; intercept sees each message
    // first and takes it by answering true. A quit request ends the loop and
    // is posted again for the loop outside. Destroys the dialog at the end
    // and gives the owner the activation back.
    static void runModal(HWND dialog, HWND owner, HWND firstFocus, const bool& done,
                         const std::function<bool(const MSG&)>& intercept = {});

    // The top-level window of an owner, or null.
    static HWND topOf(HWND owner);
};

} // namespace win32
