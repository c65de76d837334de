/*
 * Splits a "pref:" name into translated parts and passes them as a null-ended table to the
 * installed lookup.
 */
#include "ui/description/gpreferencevalueaccessor.h"

#include "base/fstring.h"
#include "files/translator.h"

#include <cstring>
#include <string>
#include <vector>

GPreferenceValueAccessor& GPreferenceValueAccessor::instance()
{
    static GPreferenceValueAccessor accessor;
    return accessor;
}

UValue* GPreferenceValueAccessor::findValue(const char* name) const
{
    static constexpr char kPrefix[] = "pref:";
    if (!lookup || !name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0)
        return nullptr;
    std::vector<String> parts;
    const std::string path(name + sizeof kPrefix - 1);
    std::size_t start = 0;
    // The end position counts too, so before translation "pref:" gives one empty part and
    // "pref:A:" gives "A" and an empty one.
    while (start <= path.size())
    {
        // Tested before a part is added: a nineteenth is accepted, a twentieth answers null.
        if (static_cast<std::int32_t>(parts.size()) == kMaxParts)
            return nullptr;
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        String part(path.substr(start, end - start).c_str());
        part.toWideString(0);
        if (const char16_t* translated = Translator::translate(part.text16()))
            part.assign16(translated);
        parts.push_back(part);
        start = end + 1;
    }
    // Built after the split is complete, because growing parts could move the strings these
    // pointers refer to.
    std::vector<const char16_t*> table;
    for (const String& part : parts)
        table.push_back(part.text16());
    table.push_back(nullptr);
    return lookup(table.data());
}
