#pragma once

// UIDescriptionReader: reads the XML text of a UI description into a new
// UIDescription. For every tag it finds the element kind, checks that the
// kind may stand where it is (an out-of-place tag ends the parse with
// "Unexpected Tag!"), places it in the tree and reads or skips its content.
// Unknown tags and elements that are not valid are skipped with their
// content. Main thread only; one reader reads one text once.

#include "files/xmlreader.h"
#include "ui/description/uiattributelist.h"

#include <cstdint>

class FStream;
class SkinFolder;
class String;
class UIConditionContext;
class UIDescription;
class UIElement;

class UIDescriptionReader : public XmlReader
{
public:
    // Section mask bits.
    static constexpr std::int32_t kHeader = 0x1;
    static constexpr std::int32_t kResources = 0x2;
    static constexpr std::int32_t kScheme = 0x4;
    static constexpr std::int32_t kTemplates = 0x8;
    static constexpr std::int32_t kScripts = 0x10;
    static constexpr std::int32_t kDefinitions = 0x20;

    explicit UIDescriptionReader(FStream* stream);
    // Over a text in memory, which must outlive the reader.
    UIDescriptionReader(const char* text, std::int32_t length);
    ~UIDescriptionReader() override;

    // Where the description's files are (its translations are read when its
    // header ends) and the description file's name there.
    void setSource(SkinFolder* folder, const String& location);
    // Reads the whole text; the context decides variant conditions (null:
    // every variant counts). True when the text was read without error.
    [[nodiscard]] bool parse(UIConditionContext* context);
    // Hands the description over with its reference (null when already
    // taken); with finish its templates are resolved first.
    [[nodiscard]] UIDescription* takeDescription(bool finish);

    std::int32_t sectionMask = 0xFF;

protected:
    bool startElement(const char* name, CmArray& attributes, bool empty, void* user) override;
    bool endElement(const char* name, void* user) override;
    void characterData(const char* text, std::int32_t length, void* user) override;

private:
    // Reads or skips the content of the element just started.
    bool readContent(bool empty, bool skip, void* user);
    // Places the element; false (error set) when it may not stand here.
    bool place(UIElement* element, bool& dropped);

    UIDescription* description;
    // The attributes of the tag being read, reused from tag to tag: an
    // element reads them before its content is read.
    UIAttributeList attributeList;
    std::int32_t state = 0;
    UIElement* parent = nullptr;
    bool skippingContent = false;
    // An element read with an expression to resolve once the whole text is
    // read; without one the templates need no resolving walk.
    bool expressionsPending = false;
};
