#include "ui/description/uieventhandler.h"

#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uiscriptengine.h"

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
    return text && (std::strncmp(text, kScript, sizeof kScript - 1) == 0 ||
                    std::strncmp(text, kInline, sizeof kInline - 1) == 0);
}

UIScriptExecutor* UIScriptExecutor::fromEventText(UIDescription* description, const char* text, UView* view)
{
    if (!text)
        return nullptr;
    if (std::strncmp(text, kScript, sizeof kScript - 1) == 0)
    {
        const char* name = text + sizeof kScript - 1;
        if (!description || !description->findScript(name))
            return nullptr;
        return new UIScriptExecutor(description, name, name, true, view);
    }
    if (std::strncmp(text, kInline, sizeof kInline - 1) == 0)
        return new UIScriptExecutor(description, "inline", text + sizeof kInline - 1, false, view);
    return nullptr;
}

UIScriptExecutor::UIScriptExecutor(UIDescription* owner, const char* name, const char* text, bool isNamed,
                                   UView* target)
    : description(owner), sourceName(name), script(text), named(isNamed), view(target)
{
    if (description)
        description->addRef();
    sourceName.toMultiByte(65001);
    script.toMultiByte(65001);
}

UIScriptExecutor::~UIScriptExecutor()
{
    if (description)
        description->release();
}

void UIScriptExecutor::start()
{
    const char* text = script.text8();
    if (named)
    {
        UIElement* element = description ? description->findScript(script.text8()) : nullptr;
        text = element ? element->getText() : nullptr;
    }
    ran = text && UIScriptEngine::runScript(sourceName.text8(), text, view);
}
