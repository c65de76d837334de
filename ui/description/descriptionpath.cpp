/*
 * Turns a description's file name into backslash form and refuses it when it is rooted, holds a
 * colon or has a ".." step.
 */
#include "ui/description/descriptionpath.h"

#include "base/fstring.h"

#include <string>

bool readDescriptionPath(const char* text, String& out)
{
    out.assign16(u"");
    if (!text)
        return true;
    std::string name(text);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    if (!name.empty() && name[0] == '\\')
        return false;
    if (name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find('\\', start);
        if (end == std::string::npos)
            end = name.size();
        // Whole steps are compared, so "a/../b" is refused while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    out.fromUtf8(name.c_str());
    return true;
}
