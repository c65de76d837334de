/*
 * Gives components skins of their own: descriptions are loaded into a private wizard, and
 * templates are then built from it into dialogs, windows or views. Each build makes that wizard
 * the current one and puts the former back, holding a reference to the caller's controller until
 * that is done. Loading comes before building, because templates and resources are looked up in
 * the wizard's description. Opened windows stay in a counted list that shrinks as their closing is
 * reported and is emptied by the destructor. A result of 1 means that the work failed,
 * E_INVALIDARG that an argument was unusable.
 */
#include "ui/description/uiwizardservice.h"

#include "files/ipath.h"
#include "ui/description/hostplugviewmaker.h"
#include "ui/description/plugincontrollermaker.h"
#include "ui/description/uidescription.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubitmapcollection.h"
#include "ui/graphics/ucursor.h"
#include "ui/values/icontroller.h"
#include "ui/values/uview.h"

#include <algorithm>
#include <utility>

namespace
{
FUnknown* createService()
{
    return static_cast<IUIWizardService*>(new UIWizardService);
}

// One factory is registered under three interface IDs; queryInterface answers all three with the
// same pointer.
MetaClass serviceRecord(nullptr, createService, &IUIWizardService::iid);
MetaClass serviceRecord2(nullptr, createService, &IUIWizardService::iid2);
MetaClass serviceRecord3(nullptr, createService, &IUIWizardService::iid3);

// The wizard is the current one while it builds, and the one before it
// again afterwards.
class CurrentWizardScope
{
public:
    // The initializer reads the current wizard before the body replaces it, so scopes may nest and
    // unwind in reverse order.
    explicit CurrentWizardScope(UIWizard* wizard) : previous(UIWizard::current())
    {
        UIWizard::setCurrent(wizard);
    }
    ~CurrentWizardScope() { UIWizard::setCurrent(previous); }
    CurrentWizardScope(const CurrentWizardScope&) = delete;
    CurrentWizardScope& operator=(const CurrentWizardScope&) = delete;

private:
    UIWizard* previous;
};

// The controller the caller's templates are built with, with a reference:
// a framework controller as it is; any other object is a plug-in's own
// controller (that interface has no ID to ask for), which is wrapped. Null
// without an object.
IController* controllerOf(FUnknown* object)
{
    if (!object)
        return nullptr;
    IController* controller = nullptr;
    // A successful query already counted a reference, so the caller has one to release on either
    // path.
    if (object->queryInterface(IController::iid, reinterpret_cast<void**>(&controller)) == S_OK && controller)
        return controller;
    return makePluginController(object);
}
} // namespace

UIWizardService::UIWizardService() : wizard(new UIWizard)
{
    // A wizard becomes the current one when made while there is none; the
    // service's is current only while it builds.
    if (UIWizard::current() == wizard)
        UIWizard::setCurrent(nullptr);
}

UIWizardService::~UIWizardService()
{
    // Emptying the member first means that a windowClosed arriving during the loop finds nothing,
    // so it neither releases a window twice nor disturbs the iteration.
    const std::vector<FUnknown*> open = std::exchange(windows, {});
    for (FUnknown* window : open)
    {
        // The watch ends before the reference goes, so that no report is sent to a destroyed
        // service. The window service is fetched on each pass because get() can answer null; the
        // window is released either way.
        if (TemplateWindowService* service = TemplateWindowService::get())
            service->cancelWatched(window, this);
        window->release();
    }
    wizard->release();
}

std::int32_t UIWizardService::queryInterface(const FUID& iid, void** obj)
{
    if (!obj)
        return E_INVALIDARG;
    if (iid == IUIWizardService::iid || iid == IUIWizardService::iid2 || iid == IUIWizardService::iid3)
    {
        addRef();
        *obj = static_cast<IUIWizardService*>(this);
        return S_OK;
    }
    // The reference is counted on the wizard, not on this service: the caller keeps the wizard
    // alive, but cannot get back to the service through it.
    if (iid == FUID{})
    {
        wizard->addRef();
        *obj = static_cast<FUnknown*>(wizard);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

namespace
{
// The service loads for a component: the application's scheme stays as it
// is meanwhile.
class KeepSchemeScope
{
public:
    // Only the scheme bit changes: options of 0x05 become 0x04 here and 0x05 again at the end.
    KeepSchemeScope() { uiDescriptionOptions &= ~kReloadSchemeOnLoad; }
    // Sets the bit whatever it was before, so one such scope must not be opened inside another.
    ~KeepSchemeScope() { uiDescriptionOptions |= kReloadSchemeOnLoad; }
    KeepSchemeScope(const KeepSchemeScope&) = delete;
    KeepSchemeScope& operator=(const KeepSchemeScope&) = delete;
};
} // namespace

// The callers' KeepSchemeScope is still in force here, so the failure is also shown with the bit
// cleared.
std::int32_t UIWizardService::loaded(bool success)
{
    if (success)
        return 0;
    wizard->showValidationFailure();
    return 1;
}

std::int32_t UIWizardService::loadSkinPath(FUnknown* path)
{
    IPath* source = nullptr;
    if (!path || path->queryInterface(IPath::iid, reinterpret_cast<void**>(&source)) != S_OK || !source)
        return E_INVALIDARG;
    char16_t text[kPathBufferSize] = {};
    const std::int32_t answer = source->getFullPath(text, kPathBufferSize);
    // The path is already copied into the buffer, so the object can go before the answer is
    // checked, on success and failure alike.
    source->release();
    if (answer != 0)
        return E_INVALIDARG;
    KeepSchemeScope keep;
    return loaded(wizard->loadDescriptionFile(ConstString(text)));
}

std::int32_t UIWizardService::loadDescriptionResource(HMODULE module, const char16_t* name)
{
    KeepSchemeScope keep;
    return loaded(wizard->loadDescriptionStream(module, name, false));
}

std::int32_t UIWizardService::loadSkinArchiveResource(HMODULE module, const char16_t* name)
{
    KeepSchemeScope keep;
    return loaded(wizard->loadSkinArchiveResource(module, name));
}

// Needs no KeepSchemeScope, as the scheme option concerns files, archives and resources, not
// texts. The answer is 0 whether or not the text was read; a failure's reason stays in the
// wizard's error text.
std::int32_t UIWizardService::loadDescriptionText(const char* text)
{
    (void)wizard->loadDescriptionText(text);
    return 0;
}

std::int32_t UIWizardService::runDialog(const char* name, FUnknown* controllerObject)
{
    IController* controller = controllerOf(controllerObject);
    bool ran = false;
    {
        // The inner block ends the scope before the controller is released, so that release
        // already runs with the former wizard current.
        CurrentWizardScope scope(wizard);
        ran = wizard->runTemplateDialog(name, controller, 0, nullptr, -1);
    }
    if (controller)
        controller->release();
    return ran ? 0 : 1;
}

UView* UIWizardService::buildView(const char* name, FUnknown* controllerObject)
{
    IController* controller = controllerOf(controllerObject);
    UView* made = nullptr;
    {
        CurrentWizardScope scope(wizard);
        // Declared after the scope, the builder is destroyed before it, while this wizard is still
        // current.
        UIViewBuilder builder(*wizard);
        made = builder.buildTemplate(name, controller);
    }
    if (controller)
        controller->release();
    return made;
}

std::int32_t UIWizardService::createView(const char* name, FUnknown* controllerObject, FUnknown** view)
{
    if (!view)
        return E_INVALIDARG;
    // Casting a null view gives null, so a failed build also clears the caller's pointer.
    UView* made = buildView(name, controllerObject);
    *view = static_cast<CmObject*>(made);
    return made ? 0 : 1;
}

std::int32_t UIWizardService::openOwnWindow(const char* name, FUnknown* controllerObject, std::int32_t kind,
                                            FUnknown** window)
{
    if (!window)
        return E_INVALIDARG;
    *window = nullptr;
    // Checked before building, so that no view is made when there is nothing to put it in.
    TemplateWindowService* service = TemplateWindowService::get();
    if (!service)
        return 1;
    UView* view = buildView(name, controllerObject);
    if (!view)
        return 1;
    // Passing this service as the watcher is what brings windowClosed back to it later.
    FUnknown* opened = service->openOwnWindow(view, kind, this);
    // The window holds the view once it opened; else it goes.
    view->release();
    if (!opened)
        return 1;
    // This reference belongs to the list and is given back once, by windowClosed or by the
    // destructor.
    opened->addRef();
    windows.push_back(opened);
    *window = opened;
    return 0;
}

std::int32_t UIWizardService::openWindow(const char* name, FUnknown* controller, FUnknown** window)
{
    return openOwnWindow(name, controller, TemplateWindowService::kOwnDocumentWindow, window);
}

std::int32_t UIWizardService::openPanel(const char* name, FUnknown* controller, FUnknown** window)
{
    return openOwnWindow(name, controller, TemplateWindowService::kOwnPanel, window);
}

void UIWizardService::windowClosed(FUnknown* window)
{
    // A window that is not listed is ignored, since its reference was already given back or never
    // taken.
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end())
        return;
    // Erased before the release, so that nothing the release sets off can find the window here
    // again.
    windows.erase(found);
    window->release();
}

std::int32_t UIWizardService::getResource(const char* name, FUnknown** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    // Makes an empty description when none was loaded, so the pointer needs no check and the
    // lookup simply finds nothing.
    UIDescription* description = wizard->getDescription();
    const UIElement* element = description->findResource(name, 0);
    FObject* found = nullptr;
    // The element's type decides which getter makes the object; an element of another type counts
    // as not found, though the name exists.
    if (element && element->getType() == UIBitmapElement::kType)
        found = description->getResource(name, true);
    else if (element && element->getType() == UICollectionElement::kType)
        found = description->getBitmapCollection(name);
    else if (element && element->getType() == UICursorElement::kType)
        found = description->getCursor(name);
    if (!found)
        return 1;
    // The added reference is the caller's to release.
    found->addRef();
    *object = found;
    return 0;
}

std::int32_t UIWizardService::wrapView(const char* name, FUnknown* controller, bool older, FUnknown** view)
{
    if (!view)
        return E_INVALIDARG;
    *view = nullptr;
    FUnknown* made = nullptr;
    if (createView(name, controller, &made) != 0)
        return 1;
    // createView stored the view through its CmObject base, so the pointer is turned back the same
    // way before wrapping.
    UView* built = asView(unknownToCmObject(made));
    if (!built)
    {
        made->release();
        return 1;
    }
    *view = makeHostPlugView(built, older);
    return *view ? 0 : 1;
}

std::int32_t UIWizardService::createPlugViewObsolete(const char* name, FUnknown* controller, FUnknown** view)
{
    // True asks for the older plug-in generation's view; createPlugView differs only in this flag.
    return wrapView(name, controller, true, view);
}

std::int32_t UIWizardService::createPlugView(const char* name, FUnknown* controller, FUnknown** view)
{
    return wrapView(name, controller, false, view);
}
