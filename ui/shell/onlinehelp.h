#pragma once

// OnlineHelp: the online help as windows and dialogs see it. The help
// service installs itself while it exists; until then there is no online
// help: F1 shows nothing and dialogs get no help button.
//
// Threads: main thread only.

class OnlineHelp
{
public:
    // Shows the topic; false when it cannot.
    virtual bool showHelp(const char* topic) = 0;

    // The installed help, or null. Installing null removes it; the help
    // stays the installer's.
    [[nodiscard]] static OnlineHelp* get();
    static void install(OnlineHelp* help);

protected:
    ~OnlineHelp() = default;
};
