#pragma once

// UIAttributeList: the attributes of one start tag of a UI description, in
// document order, with the typed getters the element readers use and the
// setters the writer uses. Names match exactly; when a tag repeats an
// attribute the first occurrence counts.
//
// Change a list only through its own operations (lookups keep an index of
// the names). A list made by the default constructor owns its FXmlAttribute objects;
// copyFrom makes a list that shares another's attributes without owning
// them (the reader hands such a copy to each element); clone makes an
// owning list of copies (kept by the kinds that keep all their attributes).

#include "base/cmarray.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/description/descriptioncolor.h"

#include <cstdint>
#include <cstring>

class FStreamer;
class FXmlAttribute;
class String;

class UIAttributeList : public CmArray
{
public:
    UIAttributeList();
    UIAttributeList(const UIAttributeList&) = delete;
    UIAttributeList& operator=(const UIAttributeList&) = delete;

    // Shares the attributes of other (FXmlAttribute objects) without owning them.
    void copyFromAttributes(const CmArray& other);
    // An owning list with a copy of every attribute.
    [[nodiscard]] UIAttributeList* cloneList() const;

    [[nodiscard]] FXmlAttribute* attributeAt(std::int32_t index) const;
    [[nodiscard]] FXmlAttribute* find(const char* name) const
    {
        // An element reader asks for every attribute its kind knows, and
        // most are absent: their bit alone answers, without a call.
        if (indexedCount != elementCount)
            indexNames();
        if (elementCount <= kIndexed && (indexedNames & nameBit(name)) == 0)
            return nullptr;
        return search(name);
    }

    // ---- Getters ----
    // The value text; null when missing.
    [[nodiscard]] const char* get(const char* name) const
    {
        FXmlAttribute* attribute = find(name);
        return attribute ? valueText(*attribute) : nullptr;
    }
    // The value text into out, 8-bit as written; empty when missing.
    void getText(const char* name, String& out) const;
    // Missing or empty: defaultValue. "#" and hexadecimal digits: their low
    // 8 bits (defaultValue without digits). Else the first decimal integer,
    // 0 when there is none.
    [[nodiscard]] std::int32_t getNumber(const char* name, std::int32_t defaultValue) const;
    // False (out unchanged) when missing or empty; else the first decimal
    // integer, 0 when there is none.
    bool getInt(const char* name, std::int32_t& out) const;
    // "left,top,right,bottom"; "*" stands for 2147483647.
    bool getEdges(const char* name, Rect& out) const;
    // "x,y,width,height"; false for a text holding a letter (an expression).
    bool getSizeRect(const char* name, Point& origin, std::int32_t& width, std::int32_t& height) const;
    bool getPoint(const char* name, Point& out) const;
    // A colour text or a scheme colour name (DescriptionServices).
    bool getColor(const char* name, DescriptionColor& out) const;

    // ---- Setters (each answers true) ----
    bool set(const char* name, const char* text);
    bool set(const char* name, const String& text);
    // The current value, separator (when both are not empty and separator
    // is not 0), then text.
    bool appendTo(const char* name, const char* text, char separator);
    bool appendTo(const char* name, const String& text, char separator);
    bool setNumber(const char* name, std::int32_t value, bool hex);
    bool setInt(const char* name, std::int32_t value);
    bool setEdges(const char* name, const Rect& rect);
    bool setSizeRect(const char* name, const Point& origin, std::int32_t width, std::int32_t height);
    bool setPoint(const char* name, const Point& point);
    bool setColor(const char* name, const DescriptionColor& color);
    // set of every attribute of other, in its order.
    bool setAll(const UIAttributeList& other);

    // The binary form: int32 count, then name and value of each. Reading sets
    // each pair; false when a text cannot be read (pairs read so far stay)
    // or the count is negative or larger than the bytes could hold.
    [[nodiscard]] bool writeBinary(FStreamer& streamer) const;
    [[nodiscard]] bool readBinary(FStreamer& streamer);

private:
    // The first attributes' names beside them, so that the many lookups of
    // an element reader compare plain texts without allocating; rebuilt
    // whenever the array's count no longer matches.
    struct Named
    {
        const char* name;
        FXmlAttribute* attribute;
    };
    static constexpr std::int32_t kIndexed = 16;
    // Rebuilds the index and the bits of the names.
    void indexNames() const;
    // The attribute of that name, by the index and then beyond it.
    [[nodiscard]] FXmlAttribute* search(const char* name) const;
    [[nodiscard]] static const char* valueText(FXmlAttribute& attribute);
    // One of 64 bits for a name, from its first two letters (the
    // terminator of a shorter name counts as one).
    [[nodiscard]] static std::uint64_t nameBit(const char* name)
    {
        const auto first = static_cast<std::uint8_t>(name[0]);
        const auto second = first ? static_cast<std::uint8_t>(name[1]) : 0u;
        return std::uint64_t{1} << ((first * 7u + second) & 63u);
    }
    mutable Named index[kIndexed] = {};
    // The bits of the indexed names.
    mutable std::uint64_t indexedNames = 0;
    mutable std::int32_t indexedCount = -1;
};
