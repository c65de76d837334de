#pragma once

// PPanelStripFactory: lets window layouts bring the studio's panel strip
// back. It names its windows "PPanelStrip" and owns every PPanelStrip;
// making one finds the strip already on the desktop, or has the studio show
// its strip (PStudio::showPanelStrip). One factory is made at start-up and
// handed to the window manager, which keeps it.
//
// Threads: main thread only, like the window manager.

#include "ui/shell/uwindowfactory.h"

class PPanelStripFactory : public UWindowFactory
{
public:
    DECLARE_CLASS_NAMES(PPanelStripFactory, UWindowFactory)

    PPanelStripFactory() = default;
    PPanelStripFactory(const PPanelStripFactory&) = delete;
    PPanelStripFactory& operator=(const PPanelStripFactory&) = delete;
    CmObject* clone() const override { return nullptr; }

    const char* getWindowClassName() override { return "PPanelStrip"; }
    bool isFactoryOf(UWindow* window) override;
    bool acceptsWindow(UWindow* window, std::int32_t /*mode*/) override { return isFactoryOf(window); }
    // The desktop's strip; without one the studio shows its strip. Null
    // when there is no studio. Borrowed: the desktop keeps its windows.
    UWindow* createWindow(std::int32_t mode) override;
};
