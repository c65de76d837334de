/*
 * Turns elements back into description text in two forms. The recursive writer collects an
 * element's attributes, checks that they can be read back, writes the start tag, then text,
 * children and end tag, and stops at the first failure, leaving in the stream what was already
 * written. The one-line form builds a string from the same attributes and needs no stream.
 */
#include "ui/description/uidescriptionwriter.h"

#include "base/buffer.h"
#include "base/fstring.h"
#include "files/fxmlattribute.h"
#include "files/fxmlwriter.h"
#include "files/xmlescape.h"
#include "files/xmlreader.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uielement.h"
#include "ui/description/uielementtable.h"

#include <cstring>
#include <string>

namespace
{
// A value whose escaped form the reader would not take back is not
// written: the description would not read again.
bool valuesReadBack(const UIAttributeList& attributes)
{
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        // A new buffer for each value, so that the size compared is that of one value and not a
        // running total.
        Buffer escaped;
        if (!escapeText8(escaped, attributes.attributeAt(i)->value.text8(), false) ||
            escaped.getFillSize() > XmlReader::kMaxValueLength)
            return false;
    }
    return true;
}
} // namespace

bool writeDescriptionElement(FXmlWriter& writer, const UIElement& element)
{
    const char* tag = elementTagName(element.getType());
    const char* text = element.getText();
    // An empty but non-null text still counts as content: the element then gets a start and an end
    // tag with nothing between them.
    const bool empty = element.countChildren() == 0 && !text;
    UIAttributeList attributes;
    element.writeAttributes(attributes);
    if (!valuesReadBack(attributes) || !writer.writeElement(tag, attributes, empty))
        return false;
    if (empty)
        return true;
    if (text && *text)
    {
        // Escaped, so that a script's "<" or "&" reads back as written.
        Buffer escaped;
        // The terminator is stored but not counted: for the text "a" the buffer holds 2 bytes and
        // the length passed is 1.
        if (!escapeText8(escaped, text, true) || !escaped.put('\0') ||
            writer.writeText(reinterpret_cast<const char*>(escaped.getData()), escaped.getFillSize() - 1) !=
                0)
            return false;
    }
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
        if (!writeDescriptionElement(writer, *element.childAt(i)))
            return false;
    return writer.endElement(tag) == 0;
}

void elementToText(const UIElement& element, String& out)
{
    UIAttributeList attributes;
    element.writeAttributes(attributes);
    std::string line = "<";
    line += elementTagName(element.getType());
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        FXmlAttribute* attribute = attributes.attributeAt(i);
        const char* value = attribute->value.text8();
        if (!*value)
            continue;
        line += ' ';
        line += attribute->name.text8();
        line += "=\"";
        line += value;
        line += '"';
    }
    line += "/>";
    out.assign8(line.c_str());
}
