/*
 * Turns an event text into a handler that runs a script, and passes a handler's end on to the
 * entry that holds it. A named script is only checked for existence when the handler is made and
 * is looked up again at each start, while an inline script is compiled at once and kept.
 */
#include "ui/description/uieventhandler.h"

#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uiscriptcontext.h"

#include <cstring>

MetaClass UIEventHandler::metaClassRecord("UIEventHandler", nullptr, nullptr, &CmObject::metaClassRecord);
MetaClass UIScriptExecutor::metaClassRecord("UIScriptExecutor", nullptr, nullptr,
                                            &UIEventHandler::metaClassRecord);

void UIEventHandler::finished()
{
    if (entry)
        entry->handlerFinished(this);
}

namespace
{
constexpr char kScript[] = "script:";
constexpr char kInline[] = "inline:";
} // namespace

bool UIScriptExecutor::isScriptText(const char* text)
{
    // sizeof counts the terminating zero, so one less compares just the seven characters of each
    // prefix.
    return text && (std::strncmp(text, kScript, sizeof kScript - 1) == 0 ||
                    std::strncmp(text, kInline, sizeof kInline - 1) == 0);
}

UIScriptExecutor* UIScriptExecutor::fromEventText(UIDescription* description, const char* text, UView* view)
{
    if (!text)
        return nullptr;
    if (std::strncmp(text, kScript, sizeof kScript - 1) == 0)
    {
        // The rest of the text is the name: "script:blink" looks for "blink".
        const char* name = text + sizeof kScript - 1;
        if (!description || !description->findScript(name))
            return nullptr;
        return new UIScriptExecutor(description, name, nullptr, view);
    }
    if (std::strncmp(text, kInline, sizeof kInline - 1) == 0)
    {
        UIScript* script = UIScript::compile(text + sizeof kInline - 1, nullptr);
        return script ? new UIScriptExecutor(nullptr, nullptr, script, view) : nullptr;
    }
    return nullptr;
}

UIScriptExecutor::UIScriptExecutor(UIDescription* owner, const char* scriptName, UIScript* compiled,
                                   UView* target)
    : description(owner), name(scriptName), script(compiled), view(target)
{
    // Only the description gains a reference here; a compiled script is taken over with the one it
    // came with, and the destructor releases both.
    if (description)
        description->addRef();
    name.toMultiByte(65001);
}

UIScriptExecutor::~UIScriptExecutor()
{
    if (description)
        description->release();
    if (script)
        script->release();
}

void UIScriptExecutor::start()
{
    // A named script that has gone since gives null, and hasRun then answers false.
    UIScript* toRun = script ? script : (description ? description->getScriptObject(name.text8()) : nullptr);
    ran = toRun && toRun->runWithView(view);
}
