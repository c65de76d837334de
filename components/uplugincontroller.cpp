/*
 * Adapts a plug-in's controller object to what the view builder works with. Requests for features,
 * commands, presets and views query the plug-in for an optional interface, use it, release it and
 * turn its answer into a framework result. Wrapped values, sub-controllers and the preset
 * controller are made on first request, kept until destruction and handed out as borrowed
 * pointers. createPlugInEditorView ties this together: it loads the plug-in's description, wraps
 * its controller, sets the parent and only then builds the template with that controller.
 */
#include "components/uplugincontroller.h"

#include "base/fmessage.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"
#include "components/iembeddedviewold.h"
#include "components/iplugcontroller.h"
#include "components/iplugparameter.h"
#include "components/uplugview.h"
#include "components/uplugfilesys.h"
#include "components/uplugviewobsolete.h"
#include "files/fattributes.h"
#include "components/upluginvalue.h"
#include "ui/description/plugincontrollermaker.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/description/skinfolder.h"
#include "ui/description/uidescription.h"
#include "ui/shell/iembeddedview.h"
#include "ui/shell/presetcontrollers.h"
#include "ui/shell/ubaseview.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uview.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Returns the interface with a reference that the caller must release. A null object gives null.
template <class Interface> Interface* queryOf(FUnknown* object)
{
    void* found = nullptr;
    if (!object || object->queryInterface(Interface::iid, &found) != 0)
        return nullptr;
    return static_cast<Interface*>(found);
}

// The template element for a plug-in's view factory.
class ViewDescription final : public IViewDescription
{
public:
    // Starts with one reference, owned by the maker. Attributes are written to a list here, but
    // properties are read from the element on each call, so the element must outlive the
    // description.
    explicit ViewDescription(UIElement& element) : element(element) { element.writeAttributes(attributes); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid || iid == IViewDescription::iid)
        {
            addRef();
            *obj = static_cast<IViewDescription*>(this);
            return 0;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override
    {
        // Kept in a local because the object, and the counter with it, may be gone by the return.
        const std::uint32_t left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    const char* getName() override { return attributes.get("name"); }
    const char* getTitle() override { return attributes.get("title"); }
    const char* getTooltip() override { return attributes.get("tip"); }
    const char* getAttribute(const char* name) override { return name ? attributes.get(name) : nullptr; }
    std::int32_t getAttributeNumber(const char* name, std::int32_t defaultValue) override
    {
        return attributes.getNumber(name, defaultValue);
    }
    std::int32_t countProperties() override
    {
        std::int32_t count = 0;
        while (element.getPropertyNameAt(count))
            ++count;
        return count;
    }
    const char* getPropertyName(std::int32_t index) override { return element.getPropertyNameAt(index); }
    const char* getPropertyValue(std::int32_t index) override { return element.getPropertyValueAt(index); }
    const char* getProperty(const char* name) override { return element.getProperty(name, 0); }
    std::int32_t getIntProperty(const char* name, std::int32_t defaultValue) override
    {
        const char* value = getProperty(name);
        // Parsing stops at the first character that does not fit: "12px" gives 12 and "wide" gives
        // 0. The default stands in only for a missing property.
        return value ? static_cast<std::int32_t>(std::strtol(value, nullptr, 10)) : defaultValue;
    }
    bool getBoolProperty(const char* name, bool defaultValue) override
    {
        const char* value = getProperty(name);
        if (!value)
            return defaultValue;
        // The exact text "true" or a leading number of 1 counts as true; "TRUE", "yes" and "2" are
        // false.
        return std::strcmp(value, "true") == 0 || std::strtol(value, nullptr, 10) == 1;
    }

private:
    ~ViewDescription() = default;

    UIElement& element;
    UIAttributeList attributes;
    std::atomic<std::uint32_t> references{1};
};

// The wizard service builds a plug-in's templates with its controller
// object wrapped; the plug-in hands that object in as its IPlugController.
IController* wrapPlugController(FUnknown* plugController)
{
    // The cast is unchecked, so the object must have been passed in as an IPlugController pointer.
    return new UPluginController(static_cast<IPlugController*>(plugController));
}

[[maybe_unused]] const bool makerInstalled = []
{
    setPluginControllerMaker(wrapPlugController);
    return true;
}();
} // namespace

UPluginController::UPluginController(IPlugController* controller, FUnknown* plugContext)
    : plugController(controller), context(plugContext)
{
    if (plugController)
        plugController->addRef();
}

UPluginController::~UPluginController()
{
    // The preset controller was given this object as its storage, so it goes first, while
    // everything it could call is intact.
    if (presetController)
        presetController->release();
    setParentController(nullptr);
    for (auto& [name, sub] : subControllers)
        sub->release();
    // Deleting a value detaches it from its plug-in parameter, so this comes before the plug-in's
    // controller is released.
    for (UPluginValue* value : values)
        delete value;
    if (plugController)
        plugController->release();
}

template <class Interface> Interface* UPluginController::plugInterface() const
{
    return queryOf<Interface>(plugController);
}

CmObject* UPluginController::createPresetObject(CmObject*)
{
    auto* state = plugInterface<IPersistentState>();
    if (!state)
        return nullptr;
    auto* attributes = new FAttributes;
    const bool saved = state->saveState(attributes->asInterface()) == 0;
    state->release();
    if (saved)
        return attributes;
    attributes->release();
    return nullptr;
}

void UPluginController::applyPresetObject(CmObject*, CmObject* object)
{
    auto* attributes = dynamic_cast<FAttributes*>(object);
    if (!attributes)
        return;
    if (auto* state = plugInterface<IPersistentState>())
    {
        static_cast<void>(state->restoreState(attributes->asInterface()));
        state->release();
    }
}

void UPluginController::setParentController(IController* parent)
{
    // The new parent is counted before the old one is released; setting the same parent again
    // could otherwise drop its last reference in between.
    if (parent)
        parent->addRef();
    if (parentController)
        parentController->release();
    parentController = parent;
}

// Maps the plug-in's answers to message results. For a command, 0 becomes 1, E_FAIL becomes -1,
// and anything else goes on to the parent controller, so a plug-in can pass on a command it does
// not know.
std::int32_t UPluginController::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool check = message->isNamed("CanInterpret");
    if (check || message->isNamed("Interpret"))
    {
        FString category, name;
        if (auto* target = plugInterface<IPlugCommandTarget>())
        {
            // Starts as neither success nor E_FAIL, so an action whose names cannot be read goes
            // on to the parent.
            std::int32_t answer = 1;
            if (readActionNames(message->getObject("Action"), category, name))
                answer = target->interpretCommand(category.text8(), name.text8(), check);
            target->release();
            if (answer == 0)
                return 1;
            if (answer == E_FAIL)
                return -1;
        }
    }
    else if (message->isNamed("modal apply") || message->isNamed("Apply"))
    {
        if (auto* handler = plugInterface<IPlugApplyHandler>())
        {
            const std::int32_t answer = handler->apply();
            handler->release();
            // Unlike for a command, every answer but E_FAIL counts as handled; the parent is asked
            // only when there is no apply handler.
            return answer == E_FAIL ? -1 : 1;
        }
    }
    else if (message->isNamed("Selection Changed"))
    {
        if (auto* listener = plugInterface<IPlugSelectionListener>())
        {
            listener->selectionChanged(static_cast<IMessageData*>(message));
            listener->release();
            return 1;
        }
    }
    return parentController ? parentController->handleMessage(message) : 0;
}

UValue* UPluginController::findValue(const char* name)
{
    // The parent is asked first, so its value wins over a plug-in parameter of the same name.
    if (parentController)
        if (UValue* known = parentController->findValue(name))
            return known;
    if (!plugController || !name)
        return nullptr;
    for (UPluginValue* value : values)
        if (value->getName().equals8(name))
            return value;
    IPlugParameter* parameter = nullptr;
    if (plugController->getParameter(name, &parameter) != 0 || !parameter)
        return nullptr;
    // A framework value serving as the parameter is used as it is.
    CmObject* object = unknownToCmObject(parameter);
    if (object && object->isTypeOf("UValue", true))
    {
        // The reference from getParameter is given back and the value stays out of the list,
        // because the destructor deletes what the list holds and this object is the plug-in's.
        parameter->release();
        return static_cast<UValue*>(object);
    }
    auto* value = new UPluginValue(parameter, name);
    parameter->release();
    values.push_back(value);
    return value;
}

// When the plug-in has the newer interface, its answer is final; the older factory is asked only
// when that interface is missing.
bool UPluginController::supports(const char* name)
{
    if (auto* query = plugInterface<IPlugFeatureQuery>())
    {
        const bool yes = query->queryFeature(name) == 0;
        query->release();
        return yes;
    }
    if (auto* factory = plugInterface<IPlugViewFactoryOld>())
    {
        const bool yes = factory->queryFeature(name) == 0;
        factory->release();
        return yes;
    }
    return false;
}

IController* UPluginController::getSubController(const char* name)
{
    if (!name)
        return nullptr;
    // This name is answered here even when the result is null, so a plug-in's own sub-controller
    // called "Preset" is never reached.
    if (std::strcmp(name, "Preset") == 0)
    {
        if (!presetController)
        {
            auto* state = plugInterface<IPersistentState>();
            PresetControllers* makers = PresetControllers::get();
            FUID classID;
            if (state && makers && state->getClassID(classID) == 0)
            {
                char text[40] = {};
                classID.toString(text);
                // A result is kept for later calls; after a failure the pointer stays null and the
                // next call tries again.
                presetController = makers->createPresetController(String(text).text16(), this);
            }
            if (state)
                state->release();
        }
        return presetController;
    }
    auto found = subControllers.find(name);
    if (found != subControllers.end())
        return found->second;
    auto* subs = plugInterface<IPlugSubControllers>();
    if (!subs)
        return nullptr;
    IPlugController* plugSub = nullptr;
    UPluginController* made = nullptr;
    if (subs->getSubController(name, &plugSub) == 0 && plugSub)
    {
        // The wrapper adds its own reference to plugSub, so the plug-in's is released next. The
        // map keeps the wrapper's first reference. A failed request is not remembered, so the
        // plug-in is asked again next time.
        made = new UPluginController(plugSub, context);
        plugSub->release();
        subControllers[name] = made;
    }
    subs->release();
    return made;
}

// Offers the element to the plug-in first and to the parent when no view results. The older
// factory is used only when the newer one is missing, not as a second try after it fails.
UView* UPluginController::createView(UIElement* element, UIWizard* builder)
{
    auto* oldFactory = plugInterface<IPlugViewFactoryOld>();
    auto* factory = plugInterface<IPlugViewFactory>();
    UView* made = nullptr;
    if (element && (oldFactory || factory))
    {
        const Rect size = element->getRect();
        const char* name = element->getName8();
        IEmbeddedViewOld* oldView = nullptr;
        IEmbeddedView* newView = nullptr;
        if (factory)
        {
            auto* description = new ViewDescription(*element);
            // The pointer goes in as the description and comes back as whatever the plug-in made;
            // unchanged or null means no view. A replacement carries a reference, which is
            // released once the code below has taken its own. The description's first reference is
            // dropped separately.
            FUnknown* inOut = description;
            factory->createView(name, size, &inOut);
            if (inOut && inOut != description)
            {
                CmObject* object = unknownToCmObject(inOut);
                if (object && object->isTypeOf("UView", true))
                {
                    made = static_cast<UView*>(object);
                    made->addRef();
                }
                else if (!(oldView = queryOf<IEmbeddedViewOld>(inOut)))
                    newView = queryOf<IEmbeddedView>(inOut);
                inOut->release();
            }
            description->release();
        }
        else
            oldFactory->createView(name, size, &oldView);
        UIAttributeList attributes;
        element->writeAttributes(attributes);
        String title;
        attributes.getText("title", title);
        // The hosts take over the embedded view's reference.
        if (!made && oldView)
            made = new UPlugViewObsolete(size, title.text16(), std::exchange(oldView, nullptr));
        else if (!made && newView)
            made = new UPlugView(size, title.text16(), std::exchange(newView, nullptr));
        if (oldView)
            oldView->release();
        if (newView)
            newView->release();
    }
    if (oldFactory)
        oldFactory->release();
    if (factory)
        factory->release();
    if (made)
        return made;
    return parentController ? parentController->createView(element, builder) : nullptr;
}

// A plug-in that offers a description is settled by it: if loading or building fails, the result
// is null and the older editor factory is not tried.
UView* createPlugInEditorView(FUnknown* plugIn, const char* name, IController* parent)
{
    if (auto* described = queryOf<IPlugUIDescription>(plugIn))
    {
        UView* view = nullptr;
        char templateName[IPlugUIDescription::kTemplateNameSize] = {};
        std::int32_t size = 0;
        // The plug-in is asked twice: here for the template name and the text size, then for the
        // text once a buffer exists.
        if (described->getDescription(name, templateName, nullptr, &size) == 0 && size > 0)
        {
            templateName[sizeof templateName - 1] = '\0';
            // One zero beyond the reported size ends the text even when the plug-in writes no
            // terminator: a size of 100 gives 101 characters.
            std::vector<char> data(static_cast<std::size_t>(size) + 1, '\0');
            IPlugController* plugController = nullptr;
            if (described->getDescription(name, nullptr, data.data(), nullptr) == 0 &&
                described->getController(name, &plugController) == 0)
            {
                SharedRef<UIWizard> wizard(new UIWizard);
                UIDescription* description =
                    wizard->loadDescriptionText(data.data()) ? wizard->findDescription() : nullptr;
                if (description)
                {
                    // The description's files come from the plug-in while
                    // the view is built.
                    if (auto* files = queryOf<IPlugResourceFiles>(plugIn))
                    {
                        SharedRef<UPlugFileSys> fileSystem(new UPlugFileSys(files));
                        SharedRef<SkinFolder> folder(new SkinFolder(String(u""), fileSystem));
                        description->setSource(folder, String());
                    }
                    auto* controller = new UPluginController(plugController);
                    controller->setParentController(parent);
                    view = UIViewBuilder(*wizard).buildTemplate(templateName, controller);
                    // Gives up the reference from new; views that go on using the controller must
                    // hold their own by now.
                    controller->release();
                    description->setSource(nullptr, String());
                }
            }
            if (plugController)
                plugController->release();
        }
        described->release();
        return view;
    }
    if (auto* editors = queryOf<IPlugEditorFactoryOld>(plugIn))
    {
        UBaseView* base = nullptr;
        Rect size;
        IEmbeddedViewOld* editor = nullptr;
        if (editors->getEditorSize(name, size) == 0 && editors->createEditor(name, size, &editor) == 0 && editor)
        {
            // The base view takes the reported rectangle, while the editor sits at the origin
            // inside it: 400 by 300 becomes (0, 0, 400, 300) wherever that rectangle starts.
            base = new UBaseView(size, 0, nullptr);
            // The host takes over the editor's reference.
            base->addView(new UPlugViewObsolete(Rect(0, 0, size.width(), size.height()), u"", editor));
        }
        editors->release();
        return base;
    }
    return nullptr;
}
