/*
 * Carries an alert or a modal run from a worker thread to the main thread as a named FMessage. The
 * alert functions pack their arguments into a counted request, and relayAlert either runs it on
 * the spot or posts it to a relay on the worker's stack. There receiveMessage runs it, stores the
 * answer and signals the event that waitForResult sleeps on. The modal path posts the window
 * itself and has no answer to give back.
 */
#include "ui/shell/mainthreadrequestrelay.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/mainthread.h"
#include "ui/shell/shelldialogs.h"

namespace
{
// One alert request, owned by the message that carries it. The texts are
// the caller's, who waits until the alert is over.
class AlertRequest : public CmObject
{
public:
    AlertRequest(std::int32_t kind, const char16_t* text, const char16_t* first, const char16_t* second,
                 const char16_t* third, bool* notAgain)
        : kind(kind), text(text), first(first), second(second), third(third), notAgain(notAgain)
    {
    }

    std::int32_t run() const
    {
        ShellDialogs* dialogs = ShellDialogs::get();
        if (!dialogs)
            return 0;
        return dialogs->runAlert(text, kind, first, second, third, notAgain);
    }

private:
    std::int32_t kind;
    const char16_t* text;
    const char16_t* first;
    const char16_t* second;
    const char16_t* third;
    bool* notAgain;
};

std::int32_t relayAlert(AlertRequest* request)
{
    if (isMainThread())
    {
        const std::int32_t result = request->run();
        // No message takes the request over on this path, so its creation reference is dropped
        // here, once the run is over.
        request->release();
        return result;
    }
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
    {
        request->release();
        return 0;
    }
    MainThreadRequestRelay relay;
    auto* message = new FMessage("alert");
    // The message takes over the creation reference, which is why this path, unlike the two above,
    // has no release.
    message->setObject("params", request, true);
    messenger->post(&relay, message);
    return relay.waitForResult();
}
} // namespace

MainThreadRequestRelay::MainThreadRequestRelay() = default;

std::int32_t MainThreadRequestRelay::receiveMessage(FMessage* message)
{
    if (message->isNamed("alert"))
    {
        // The answer is stored before the signal, so the woken worker reads the finished value:
        // choosing the second button leaves 2 in result.
        if (auto* request = static_cast<AlertRequest*>(message->getObject("params")))
            result = request->run();
        // The worker may destroy the relay as soon as it wakes: nothing
        // touches it after this.
        completed.signal();
        return 1;
    }
    if (message->isNamed("runModal"))
    {
        if (CmObject* window = message->getObject("dlg"))
        {
            if (ShellDialogs* dialogs = ShellDialogs::get())
                dialogs->runModal(window);
        }
        // Signalled even when there was no window or no dialogs object to run it, since the worker
        // would otherwise wait forever.
        completed.signal();
        return 1;
    }
    return 0;
}

std::int32_t MainThreadRequestRelay::waitForResult()
{
    completed.wait();
    return result;
}

std::int32_t runAlertFromThread(const char16_t* text, const char16_t* firstButton,
                                const char16_t* secondButton, const char16_t* thirdButton, std::int32_t kind)
{
    return relayAlert(new AlertRequest(kind, text, firstButton, secondButton, thirdButton, nullptr));
}

std::int32_t runAlertFromThreadWithNotAgain(const char16_t* text, const char16_t* firstButton,
                                            const char16_t* secondButton, const char16_t* thirdButton,
                                            bool* notAgain)
{
    // Asking not to be asked again makes it a question.
    return relayAlert(new AlertRequest(1, text, firstButton, secondButton, thirdButton, notAgain));
}

void runModalFromThread(CmObject* window)
{
    if (!window)
        return;
    if (isMainThread())
    {
        if (ShellDialogs* dialogs = ShellDialogs::get())
            dialogs->runModal(window);
        return;
    }
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
        return;
    MainThreadRequestRelay relay;
    auto* message = new FMessage("runModal");
    // Unlike the alert's request, the window stays the caller's, who is held in waitForResult
    // until the modal run ends.
    message->setObject("dlg", window, false);
    messenger->post(&relay, message);
    relay.waitForResult();
}
