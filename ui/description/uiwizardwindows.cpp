// UIWizard: templates put into windows of the shell.

#include "ui/description/templatewindowservice.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/activeschemescope.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

namespace
{
constexpr std::int32_t kUnlimited = 0x7FFFFFFF;

// The first frame of a window; embedInWindow sizes it.
const Rect kFirstFrame(0, 0, 100, 100);

// The template as a window of the kind, embedded and opened; false when
// there are no windows or the template gives no view.
bool openInWindow(UIWizard& wizard, std::int32_t kind, const char* templateName, IController* controller,
                  std::uint32_t styleFlags, const char16_t* title, std::int32_t margin)
{
    TemplateWindowService* windows = TemplateWindowService::get();
    if (!windows)
        return false;
    UView* view = nullptr;
    {
        UIViewBuilder builder(wizard);
        view = builder.buildTemplate(templateName, controller);
    }
    if (!view)
        return false;
    // The view's title is read before the window takes the view.
    const String viewTitle(view->getTitle());
    if (!title && kind == TemplateWindowService::kModalDialog && !viewTitle.isEmpty())
        title = viewTitle.text16();
    UView* window = windows->createWindow(kind, kFirstFrame, styleFlags, title);
    if (!window)
    {
        view->release();
        return false;
    }
    UIWizard::embedInWindow(view, window, margin);
    const bool modal = kind == TemplateWindowService::kModalDialog;
    windows->open(window, controller, templateName, modal);
    // A window left open keeps the reference as its own.
    if (modal)
        window->release();
    return true;
}
} // namespace

bool UIWizard::runTemplateDialog(const char* templateName, IController* controller, std::uint32_t styleFlags,
                                 const char16_t* title, std::int32_t margin)
{
    const ActiveSchemeScope building(UScheme::getCurrent());
    return openInWindow(*this, TemplateWindowService::kModalDialog, templateName, controller, styleFlags,
                        title, margin);
}

bool UIWizard::openTemplateWindow(const char* templateName, IController* controller, std::uint32_t styleFlags,
                                  const char16_t* title, std::int32_t margin)
{
    const ActiveSchemeScope building(UScheme::getDefault());
    return openInWindow(*this, TemplateWindowService::kDocumentWindow, templateName, controller, styleFlags,
                        title, margin);
}

void UIWizard::embedInWindow(UView* view, UView* window, std::int32_t margin)
{
    if (margin < 0)
    {
        UScheme* scheme = window->getScheme();
        margin = scheme ? scheme->getMetric(UScheme::schemeMetricIndex("margin")) : 0;
    }
    Rect frame = view->getFrame();
    frame.moveTo(Point(margin, margin));
    view->setFrame(frame, false);
    window->addView(view);
    window->sizeToFit(margin, margin);
    if (TemplateWindowService* windows = TemplateWindowService::get())
        windows->setSizeLimits(window, Rect(window->getWidth(), window->getHeight(), kUnlimited, kUnlimited));
}
