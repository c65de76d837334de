/*
 * Sets up the single engine context for user interface scripts, fills it with the global objects
 * and classes, and runs compiled scripts against a view. Initialization has to come before
 * compiling, since a script is tied to the global context at construction. A run for a view lends
 * that view to the shared port and view objects, then takes it back.
 */
#include "ui/description/uiscriptcontext.h"

#include "ui/description/scriptobjectlist.h"
#include "ui/description/uiscriptclasses.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

MetaClass UIScriptContext::metaClassRecord("UIScriptContext", nullptr, nullptr, &FScriptContext::metaClassRecord);
MetaClass UIScript::metaClassRecord("UIScript", nullptr, nullptr, &FScript::metaClassRecord);

namespace
{
UIScriptContext* globalContext = nullptr;

// The "DebugPrint" function scripts may call: it prints nothing.
std::int32_t debugPrint(const ScriptArguments* arguments, FVariant* result)
{
    (void)arguments;
    (void)result;
    return 0;
}
} // namespace

bool UIScriptContext::initialize()
{
    if (globalContext)
        return true;
    ScriptObjectList* list = ScriptObjectList::global();
    if (!list)
        list = new ScriptObjectList;
    IScriptContext* engineContext = list->createContext();
    // The new context isn't kept here: its constructor stores it as the global one, which the
    // return below tests.
    if (engineContext)
        (new UIScriptContext(engineContext))->registerGlobals();
    return globalContext != nullptr;
}

void UIScriptContext::terminate()
{
    // The context goes first, while the list that created its engine context still exists. If this
    // was the last reference, the destructor clears the global pointer.
    if (globalContext)
        globalContext->release();
    delete ScriptObjectList::global();
}

UIScriptContext* UIScriptContext::global()
{
    return globalContext;
}

UIScriptContext::UIScriptContext(IScriptContext* context) : FScriptContext(context)
{
    if (!globalContext)
        globalContext = this;
}

UIScriptContext::~UIScriptContext()
{
    // Destroying a further context must leave the global one in place.
    if (globalContext == this)
        globalContext = nullptr;
}

bool UIScriptContext::registerGlobals()
{
    IScriptContext* engineContext = getEngineContext();
    portObject = new USDrawDevice;
    engineContext->defineObject("port", portObject);
    engineContext->defineObject("scheme", new USScheme);
    engineContext->defineObject("skin", new USSkin);
    engineContext->defineObject("alert", new USAlert);
    engineContext->defineObject("console", new USConsole(this));
    viewObject = new USView;
    engineContext->defineObject("view", viewObject);
    engineContext->defineObject("theApp", new USApplication);
    engineContext->defineClass(&USBitmap::classInfo);
    engineContext->defineClass(&USRect::classInfo);
    engineContext->defineClass(&USTimer::classInfo);
    engineContext->defineFunction("DebugPrint", debugPrint, 1, 0);
    return true;
}

void UIScriptContext::attachView(UView* view)
{
    if (!portObject || !viewObject)
        return;
    if (!view)
    {
        portObject->setDrawPort(nullptr);
        viewObject->setView(nullptr);
        return;
    }
    // Returning here leaves an earlier attachment untouched, unlike null, which detaches.
    if (!view->isTypeOf("UView", true))
        return;
    auto* port = new UDrawPort(view);
    if (UScheme* scheme = view->getScheme())
        port->setFont(scheme->getFont(1));
    portObject->setDrawPort(port);
    // The port object holds its own reference, so dropping the creating one lets a later detach
    // free the port.
    port->release();
    viewObject->setView(view);
}

UIScript::UIScript(void* script) : FScript(script, globalContext)
{
}

UIScript* UIScript::compile(const char* text, const char* sourceName)
{
    if (!globalContext)
        return nullptr;
    ScriptSourceInfo info;
    info.sourceName = sourceName;
    // The source info lives on the stack, so its address is good only during this call.
    void* handle = globalContext->compile(text, -1, sourceName ? &info : nullptr);
    return handle ? new UIScript(handle) : nullptr;
}

bool UIScript::runWithView(UView* view)
{
    UIScriptContext* context = static_cast<UIScriptContext*>(getContext());
    if (view && context)
        context->attachView(view);
    const bool ran = run();
    // Detaches after a failed run too, because the view object holds an uncounted pointer that
    // could outlive the view.
    if (view && context)
        context->attachView(nullptr);
    return ran;
}
