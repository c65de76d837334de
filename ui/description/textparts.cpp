/*
 * Cuts a text into its parts.
 */
#include "ui/description/textparts.h"

std::vector<std::string> splitParts(const char* text, char separator)
{
    std::vector<std::string> parts;
    if (!text || !*text)
        return parts;
    const std::string all(text);
    std::size_t start = 0;
    // With <=, a trailing separator yields a last empty part: for "a|" start becomes 2, the size,
    // and substr(2, 0) is added.
    while (start <= all.size())
    {
        std::size_t end = all.find(separator, start);
        if (end == std::string::npos)
            end = all.size();
        parts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
