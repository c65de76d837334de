/*
 * Makes and shares the values that keys describe. The view builder's lookup reaches find, which
 * searches the entries of the key's scope and, on a miss, builds an entry whose value comes from
 * makeValue. The scopes differ in ownership: the registry keeps a reference to a global value,
 * while a controller's value belongs to its callers and is only watched, so that updateFrom can
 * drop the entry when the value goes.
 */
#include "components/guivalueregistry.h"

#include "base/fstring.h"
#include "base/updatehandler.h"
#include "ui/description/guivaluelookup.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvalue.h"

#include <cstring>

namespace
{
constexpr std::int32_t kDestroyed = 2;

// The key's fields, each trimmed, empty ones dropped.
std::vector<String> fieldsOf(const char* key)
{
    std::vector<String> fields;
    const char* start = key;
    for (const char* at = key;; ++at)
    {
        if (*at != ':' && *at != 0)
            continue;
        // For example, "glob: int ::5" gives glob, int and 5. Dropping the empty field moves the
        // later ones up, so 5 is read as the minimum.
        String field(start, static_cast<std::int32_t>(at - start));
        field.trim();
        if (!field.isEmpty())
            fields.push_back(field);
        if (*at == 0)
            break;
        start = at + 1;
    }
    return fields;
}

std::int32_t numberOf(const String& field)
{
    std::int32_t number = 0;
    if (!field.scanInt32(number, 0, true))
        return 0;
    return number;
}

bool startsWith(const char* key, const char* prefix)
{
    return std::strncmp(key, prefix, std::strlen(prefix)) == 0;
}

// The view builder's lookup of keyed values.
UValue* findRegisteredValue(const char* key, IController* controller)
{
    return GuiValueRegistry::instance().find(key, controller);
}

// The constant exists for its side effect: the lookup is installed while the program's statics are
// set up, with no call from elsewhere.
[[maybe_unused]] const bool lookupInstalled = []
{
    setGuiValueLookup(findRegisteredValue);
    return true;
}();
} // namespace

GuiValueEntry::GuiValueEntry(const char* key, IController* owner)
    : key(key ? key : ""), owner(owner), value(makeValue(key))
{
}

UValue* GuiValueEntry::makeValue(const char* key)
{
    if (!key)
        return nullptr;
    const std::vector<String> fields = fieldsOf(key);
    if (fields.size() < 2 || !(fields[0].equals8("ctrl") || fields[0].equals8("glob")))
        return nullptr;
    if (fields[1].equals8("bool"))
    {
        auto* value = new UValue;
        value->setValue(fields.size() > 2 && fields[2].equals8("true") ? 1 : 0);
        return value;
    }
    if (!fields[1].equals8("int"))
        return nullptr;
    // The limits go in before the value, so the value is set when its range is known.
    // "glob:int:0:127:64" sets minimum 0, maximum 127, then value 64; a bare "glob:int" leaves the
    // object as built with zeros.
    auto* value = new UIntValue(0, 0);
    if (fields.size() > 2)
        value->setMin(numberOf(fields[2]));
    if (fields.size() > 3)
        value->setMax(numberOf(fields[3]));
    if (fields.size() > 4)
        value->setValue(numberOf(fields[4]));
    return value;
}

GuiValueRegistry::~GuiValueRegistry()
{
    for (GuiValueEntry* entry : controlEntries)
    {
        // The value is not owned here, so only the watch is ended; otherwise the value would later
        // report to a registry that is gone.
        if (UValue* value = entry->getValue())
            value->removeDependent(this);
        entry->release();
    }
    for (GuiValueEntry* entry : globalEntries)
    {
        if (UValue* value = entry->getValue())
            value->release();
        entry->release();
    }
}

GuiValueRegistry& GuiValueRegistry::instance()
{
    static GuiValueRegistry registry;
    return registry;
}

UValue* GuiValueRegistry::find(const char* key, IController* controller)
{
    if (!key)
        return nullptr;
    if (startsWith(key, "ctrl:"))
    {
        // The owner counts as well as the key: two controllers using the same key get a value
        // each.
        for (GuiValueEntry* entry : controlEntries)
            if (entry->getOwner() == controller && entry->getKey() == key)
            {
                entry->getValue()->addRef();
                return entry->getValue();
            }
        auto* entry = new GuiValueEntry(key, controller);
        UValue* value = entry->getValue();
        if (!value)
        {
            entry->release();
            return nullptr;
        }
        controlEntries.push_back(entry);
        // The registry must hear of the value's end, or it would keep
        // handing out a value that is gone: the handler is made if need be.
        UpdateHandler::instance(true);
        value->addDependent(this);
        // The creation reference goes to the caller: the controls own it.
        return value;
    }
    if (startsWith(key, "glob:"))
    {
        for (GuiValueEntry* entry : globalEntries)
            if (entry->getKey() == key)
            {
                entry->getValue()->addRef();
                return entry->getValue();
            }
        auto* entry = new GuiValueEntry(key, nullptr);
        UValue* value = entry->getValue();
        if (!value)
        {
            entry->release();
            return nullptr;
        }
        globalEntries.push_back(entry);
        // Two references in all: the one from creation stays with the registry, this one is the
        // caller's.
        value->addRef();
        return value;
    }
    return nullptr;
}

void GuiValueRegistry::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message != kDestroyed)
        return;
    for (auto it = controlEntries.begin(); it != controlEntries.end(); ++it)
        if (static_cast<CmObject*>((*it)->getValue()) == changed)
        {
            // The value drops its dependents' registrations as it goes.
            GuiValueEntry* entry = *it;
            // The erase makes the iterator invalid, so the loop must be left here. A value has
            // only one entry, so nothing more could match.
            controlEntries.erase(it);
            entry->release();
            return;
        }
}
