#pragma once

// The UI description writer: an element with its subtree as description
// text through the XML writer (one line per tag, indented by depth, empty
// attributes left out, values escaped), and the one-line form of a start
// tag. What it writes reads back to the same elements.

class FXmlWriter;
class String;
class UIElement;

// False when the writer's stream did not take every line, or when a value
// is too long, once escaped, for the reader to take back.
[[nodiscard]] bool writeDescriptionElement(FXmlWriter& writer, const UIElement& element);
// "<tag name="value" .../>" with the unescaped values, whatever the children.
void elementToText(const UIElement& element, String& out);
