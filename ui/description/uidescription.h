#pragma once

// UIDescription: a description read from text, held as a tree under its
// root skin element with its sections (header, resources, scheme, scripts,
// definitions, templates). This is the part the reader and the writer need;
// the resource objects and template lookups come with the template layer.
// Main thread only.

#include "base/fstring.h"

#include <cstdint>
#include <memory>

class FStream;
class ProgressReporter;
class UIElement;
class UISkinElement;

class UIDescription
{
public:
    UIDescription();
    ~UIDescription();
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;

    [[nodiscard]] UISkinElement& getRoot() { return *root; }
    // The section of that type id, created when missing.
    [[nodiscard]] UIElement* getSection(std::int32_t type);

    // Where the description came from, for opening its resources.
    void setSource(const char16_t* folder) { source.assign16(folder ? folder : u""); }
    [[nodiscard]] const String& getSource() const { return source; }

    // Resolves the pending expressions of every template.
    void resolveTemplates();

    // Writes the description as text. False, with a reason in errorText,
    // when the stream did not take every byte.
    [[nodiscard]] bool write(FStream& stream, ProgressReporter* progress = nullptr);
    // Writes the description to a file; false when the file cannot be
    // opened or written.
    [[nodiscard]] bool save(const char16_t* path, ProgressReporter* progress = nullptr);
    [[nodiscard]] const String& getErrorText() const { return errorText; }

private:
    std::unique_ptr<UISkinElement> root;
    String source;
    String errorText;
};
