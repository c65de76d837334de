/*
 * Gets the script engine from the component registry on the first createContext that can, keeps it
 * for later calls and asks it for a new context each time.
 */
#include "ui/description/scriptobjectlist.h"

#include "base/componentcategories.h"

namespace
{
ScriptObjectList* globalList = nullptr;
constexpr char kCategory[] = "ScriptEngine";
} // namespace

ScriptObjectList::ScriptObjectList()
{
    if (!globalList)
        globalList = this;
}

ScriptObjectList::~ScriptObjectList()
{
    if (engine)
        engine->release();
    if (component)
        component->release();
    if (globalList == this)
        globalList = nullptr;
}

ScriptObjectList* ScriptObjectList::global()
{
    return globalList;
}

IScriptContext* ScriptObjectList::createContext()
{
    if (!engine)
    {
        ComponentCategories* registry = ComponentCategories::get();
        FUnknown* made = registry ? registry->createByIndex(kCategory, 0) : nullptr;
        if (!made)
            return nullptr;
        IScriptEngine* found = nullptr;
        // On success queryInterface adds a second reference beside made, so the later failure path
        // and the destructor release both.
        if (made->queryInterface(IScriptEngine::iid, reinterpret_cast<void**>(&found)) != 0 || !found)
        {
            made->release();
            return nullptr;
        }
        if (found->initialize(registry->getHostContext()) != 0)
        {
            found->release();
            made->release();
            return nullptr;
        }
        // The members are set only after initialize succeeds, so a failed attempt leaves the list
        // empty and the next call starts over.
        engine = found;
        component = made;
    }
    IScriptContext* context = nullptr;
    if (engine->createContext(&context, 0) != 0)
        return nullptr;
    return context;
}
