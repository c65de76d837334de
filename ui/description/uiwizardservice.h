#pragma once

// UIWizardService: the object behind IUIWizardService. It owns a wizard of
// its own, which is the current wizard (UIWizard::current) only while the
// service builds or runs one of its templates, so that a component's skin
// never replaces the application's. Asked for the all-zero ID it answers
// that wizard itself (a UIWizard), for code in the same program.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/description/iuiwizardservice.h"
#include "ui/description/templatewindowservice.h"

#include <vector>

class IController;
class UIWizard;
class UView;

class UIWizardService : public CmObject, public IUIWizardService, private TemplateWindowService::WindowWatcher
{
public:
    UIWizardService();
    ~UIWizardService() override;
    UIWizardService(const UIWizardService&) = delete;
    UIWizardService& operator=(const UIWizardService&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t loadSkinPath(FUnknown* path) override;
    std::int32_t loadDescriptionResource(HMODULE module, const char16_t* name) override;
    std::int32_t loadSkinArchiveResource(HMODULE module, const char16_t* name) override;
    std::int32_t loadDescriptionText(const char* text) override;
    std::int32_t runDialog(const char* name, FUnknown* controller) override;
    std::int32_t createView(const char* name, FUnknown* controller, FUnknown** view) override;
    std::int32_t openWindow(const char* name, FUnknown* controller, FUnknown** window) override;
    std::int32_t openPanel(const char* name, FUnknown* controller, FUnknown** window) override;
    std::int32_t getResource(const char* name, FUnknown** object) override;
    std::int32_t createPlugViewObsolete(const char* name, FUnknown* controller, FUnknown** view) override;
    std::int32_t createPlugView(const char* name, FUnknown* controller, FUnknown** view) override;

    // The windows it opened that are still open.
    [[nodiscard]] std::int32_t countOpenWindows() const { return static_cast<std::int32_t>(windows.size()); }

    // The longest skin path taken from a component.
    static constexpr std::int32_t kPathBufferSize = 1024;

private:
    // 0 after a load that worked; else the user is shown why, and 1.
    std::int32_t loaded(bool success);
    // The template's view built with the caller's controller while the
    // service's wizard is current; null when none was made.
    [[nodiscard]] UView* buildView(const char* name, FUnknown* controller);
    std::int32_t openOwnWindow(const char* name, FUnknown* controller, std::int32_t kind, FUnknown** window);
    // The template's view wrapped for a plug-in of either generation.
    std::int32_t wrapView(const char* name, FUnknown* controller, bool older, FUnknown** view);
    void windowClosed(FUnknown* window) override;

    UIWizard* wizard;
    std::vector<FUnknown*> windows; // counted: the open windows' faces
};
