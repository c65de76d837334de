#pragma once

// File names in descriptions ("path" of resources, "file" of includes):
// UTF-8 text with "/" or "\" as separators, always relative to the folder
// of the skin that names them. A name that could leave that folder (an
// absolute path, a drive, a network path or a ".." step) is refused, so a
// skin cannot make the program open files elsewhere.

class String;

// The name with "\" as separator in out (16-bit); false, with out empty,
// for a name that would leave the skin's folder.
[[nodiscard]] bool readDescriptionPath(const char* text, String& out);
