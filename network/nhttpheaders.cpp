/*
 * Keeps header fields in a map ordered by a comparison that ignores letter case, so lookup,
 * replacement and removal find a name however it is spelled. The typed accessors for content type,
 * length and connection convert between values and text and go through set, find and remove, which
 * keeps them under the same one-value-per-name rule. appendTo walks the map to produce the lines
 * of a head.
 */
#include "network/nhttpheaders.h"

#include "base/ffiletype.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

// The map takes two names as equal when neither sorts before the other, so "content-length" and
// "Content-Length" share one entry.
bool NHttpHeaders::NoCase::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

void NHttpHeaders::set(const std::string& name, const std::string& value)
{
    if (name.empty())
        return;
    auto found = values.find(name);
    if (found != values.end())
        found->second = value;
    else
        values.emplace(name, value);
}

const std::string* NHttpHeaders::find(const std::string& name) const
{
    auto found = values.find(name);
    // The pointer leads into the map: a later set of this name changes the text behind it, and
    // removing the name leaves it dangling.
    return found == values.end() ? nullptr : &found->second;
}

bool NHttpHeaders::remove(const std::string& name)
{
    return values.erase(name) > 0;
}

void NHttpHeaders::setContentType(const FFileType& type)
{
    set("Content-Type", type.getMimeType().text8());
}

bool NHttpHeaders::getContentType(FFileType& type) const
{
    const std::string* value = find("Content-Type");
    if (!value)
        return false;
    const String mime(value->c_str());
    type.setMimeType(mime, String());
    return true;
}

void NHttpHeaders::setContentLength(std::int64_t length)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(length));
    set("Content-Length", text);
}

bool NHttpHeaders::getContentLength(std::int64_t& length) const
{
    length = 0;
    const std::string* value = find("Content-Length");
    if (!value || value->empty())
        return false;
    std::size_t at = 0;
    // "x=-12b" skips "x=", takes the sign, reads 12 and stops at "b", giving -12.
    while (at < value->size() && !std::isdigit(static_cast<unsigned char>((*value)[at])) && (*value)[at] != '-' &&
           (*value)[at] != '+')
        ++at;
    bool negative = false;
    if (at < value->size() && ((*value)[at] == '-' || (*value)[at] == '+'))
        negative = (*value)[at++] == '-';
    if (at >= value->size() || !std::isdigit(static_cast<unsigned char>((*value)[at])))
        return false;
    std::int64_t number = 0;
    for (; at < value->size() && std::isdigit(static_cast<unsigned char>((*value)[at])); ++at)
    {
        // A length beyond 64 bits is no length any body can have.
        if (number > (INT64_MAX - 9) / 10)
            return false;
        // The test above runs before each multiplication, so number * 10 plus a digit of up to 9
        // still fits.
        number = number * 10 + ((*value)[at] - '0');
    }
    length = negative ? -number : number;
    return true;
}

void NHttpHeaders::setConnectionClose(bool close)
{
    if (close)
        set("Connection", "close");
    else
        remove("Connection");
}

void NHttpHeaders::appendTo(std::string& text) const
{
    for (const auto& [name, value] : values)
    {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
}
