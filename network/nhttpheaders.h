#pragma once

// NHttpHeaders: the header lines of an HTTP request or response, one value
// per name (a later header of a name replaces the earlier one), kept sorted
// by name and written in that order. Names are compared without regard to
// letter case, as HTTP compares them; a name keeps the spelling it was first
// stored with.
//
// Threads: one thread uses a header list.

#include <cstdint>
#include <map>
#include <string>

class FFileType;
class FStream;

class NHttpHeaders
{
public:
    // Stores value under name (replacing); an empty name is not stored.
    void set(const std::string& name, const std::string& value);
    // Null when the header is absent.
    const std::string* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    bool remove(const std::string& name);
    std::int32_t count() const { return static_cast<std::int32_t>(values.size()); }
    void clear() { values.clear(); }

    // "Content-Type" from and to a file type's MIME type.
    void setContentType(const FFileType& type);
    // Gives the "Content-Type" text to type as its MIME type; false when the
    // header is absent.
    bool getContentType(FFileType& type) const;
    void setContentLength(std::int64_t length);
    // 0 first; whether "Content-Length" held a number (leading characters
    // that cannot start one are skipped).
    bool getContentLength(std::int64_t& length) const;
    // true: "Connection: close"; false removes "Connection".
    void setConnectionClose(bool close);
    bool hasConnectionHeader() const { return has("Connection"); }

    // Each header as name ": " value CR LF, in name order.
    void appendTo(std::string& text) const;

private:
    struct NoCase
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::string, NoCase> values;
};
