/*
 * Builds a UIDescription from XML in the parser's callbacks. For a start tag, startElement makes
 * the element, place puts it into the tree, and readContent runs the parser again on what the tag
 * encloses, so recursion follows the document's nesting. The members state (the section), parent
 * (the open element) and skippingContent steer this; they change for the content and are put back
 * after it. Call setSource before parse, because the header is applied while reading, and
 * takeDescription last, because it leaves the reader without a description.
 */
#include "ui/description/uidescriptionreader.h"

#include "files/fmemorystream.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiconditioncontext.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uistructuralelements.h"

#include <cstring>
#include <utility>

namespace
{
// States: the section being read.
constexpr std::int32_t kOutside = 0;
// Each section state is a single bit, so it can be tested against sectionMask directly: a mask of
// 6 lets in resources (2) and scheme (4) but not the header (1).
constexpr std::int32_t kInHeader = 1;
constexpr std::int32_t kInResources = 2;
constexpr std::int32_t kInScheme = 4;
constexpr std::int32_t kInTemplate = 8;
constexpr std::int32_t kInScripts = 16;
constexpr std::int32_t kInDefinitions = 32;
} // namespace

UIDescriptionReader::UIDescriptionReader(FStream* stream)
    : XmlReader(stream, true), description(new UIDescription)
{
}

UIDescriptionReader::UIDescriptionReader(const char* text, std::int32_t length)
    : XmlReader(nullptr, true), description(new UIDescription)
{
    auto* stream = new FMemoryStream(const_cast<char*>(text), length);
    setStream(stream);
    stream->release();
}

// Releases the description only if nobody took it; takeDescription leaves null here.
UIDescriptionReader::~UIDescriptionReader()
{
    if (description)
        description->release();
}

void UIDescriptionReader::setSource(SkinFolder* folder, const String& location)
{
    if (description)
        description->setSource(folder, location);
}

bool UIDescriptionReader::parse(UIConditionContext* context)
{
    if (!description)
        return false;
    return XmlReader::parse(context);
}

// Hands the reader's reference to the caller, so a second call returns null and a later parse
// returns false. With finish, template expressions are resolved first, but only if some element
// read had pending ones.
UIDescription* UIDescriptionReader::takeDescription(bool finish)
{
    if (finish && description && expressionsPending)
        description->resolveTemplates();
    return std::exchange(description, nullptr);
}

bool UIDescriptionReader::readContent(bool empty, bool skip, void* user)
{
    // An empty tag encloses nothing; a nested parse here would read on into whatever follows it.
    if (empty)
        return true;
    const bool wasSkipping = skippingContent;
    // Skipping spreads inwards: once an outer level skips, nested levels do too, until that level
    // ends and the old value is put back. The parser still runs over skipped content to get past
    // its tags.
    skippingContent = wasSkipping || skip;
    bool result = XmlReader::parse(user);
    skippingContent = wasSkipping;
    return result;
}

// Takes over the element in every case: it joins the tree or is deleted. False means an error was
// set; true with dropped set means the element is gone and its content must be skipped. The caller
// must not use the pointer after either.
bool UIDescriptionReader::place(UIElement* element, bool& dropped)
{
    dropped = false;
    const std::int32_t type = element->getType();
    UIDescription& d = *description;
    auto reject = [&]
    {
        delete element;
        setError(kErrorUnexpectedTagName);
        return false;
    };
    auto drop = [&]
    {
        delete element;
        dropped = true;
        return true;
    };
    switch (state)
    {
    case kOutside:
        switch (type)
        {
        case 46:
            if (!(sectionMask & kTemplates))
                return drop();
            // Templates and resources use addChild because their lookups rely on name order; the
            // other sections use appendChild, since their lookups answer the first match.
            d.getSection(UITemplatesElement::kType)->addChild(element);
            parent = element;
            return true;
        case UICustomSettingsElement::kType:
            if (!(sectionMask & kResources))
                return drop();
            d.getSection(UIResourcesElement::kType)->addChild(element);
            parent = element;
            return true;
        default:
            return reject();
        }
    case kInHeader:
        if (type == 4 || type == 5 || type == 8 || type == 26)
        {
            d.getSection(UIHeaderElement::kType)->appendChild(element);
            return true;
        }
        return reject();
    case kInResources:
        switch (type)
        {
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
            // Inside an open resource element these kinds become its children in document order;
            // otherwise they are sorted into the section.
            if (parent)
                parent->appendChild(element);
            else
                d.getSection(UIResourcesElement::kType)->addChild(element);
            return true;
        case 12:
        case 14:
        case 15:
        case 17:
        case 18:
        case 20:
        case 31:
            // These kinds go to the section itself, even when another resource element is open.
            d.getSection(UIResourcesElement::kType)->addChild(element);
            return true;
        case 19:
            // Without an open parent this kind is dropped, not rejected, so the parse goes on.
            if (!parent)
                return drop();
            parent->appendChild(element);
            return true;
        case 32:
            if (!parent || parent->getType() != UICustomSettingsElement::kType)
                return drop();
            parent->appendChild(element);
            return true;
        default:
            return reject();
        }
    case kInScheme:
        if (type == 14 || type == 22 || type == 23 || type == 37)
        {
            d.getSection(UISchemeElement::kType)->appendChild(element);
            return true;
        }
        return reject();
    case kInTemplate:
        if (type > 34 && parent)
        {
            parent->appendChild(element);
            return true;
        }
        return reject();
    case kInScripts:
        if (type == UIScriptElement::kType)
        {
            d.getSection(UIScriptsElement::kType)->appendChild(element);
            return true;
        }
        return reject();
    case kInDefinitions:
        if (type == UIDefineElement::kType)
        {
            d.getSection(UIDefinitionsElement::kType)->appendChild(element);
            return true;
        }
        return reject();
    default:
        return reject();
    }
}

bool UIDescriptionReader::startElement(const char* name, CmArray& attributes, bool empty, void* user)
{
    if (skippingContent)
        return readContent(empty, true, user);
    auto* context = static_cast<UIConditionContext*>(user);

    // The list is a member refilled for each tag, so the element has to read its attributes before
    // any nested content is parsed.
    attributeList.copyFromAttributes(attributes);
    const std::int32_t type = findElementType(name);
    UIElement* element = type >= 0 ? createElementByType(type) : nullptr;
    // An unknown tag is no error: it is skipped with all it encloses, and so is an element that
    // turns out invalid below.
    if (!element)
        return readContent(empty, true, user);
    element->readAttributes(attributeList);
    expressionsPending = expressionsPending || element->needsResolving();
    if (!element->isValid())
    {
        delete element;
        return readContent(empty, true, user);
    }

    const std::int32_t savedState = state;
    UIElement* const savedParent = parent;
    auto restore = [&](bool result)
    {
        state = savedState;
        parent = savedParent;
        return result;
    };

    // Variants outside templates are decided now: their content stands in
    // their place, or is skipped.
    if (type == UIVariantElement::kType && state != kInTemplate)
    {
        if (state != kOutside && state != kInResources && state != kInDefinitions)
        {
            delete element;
            setError(kErrorUnexpectedTagName);
            return false;
        }
        // Without a context every variant is taken. State and parent stay as they are, so the
        // content lands exactly where the variant stood.
        const bool take = !context || context->evaluateCondition(element->getName8());
        delete element;
        return restore(readContent(empty, !take, user));
    }

    // Section tags use the description's one section of their kind.
    std::int32_t sectionState = -1;
    if (state == kOutside)
    {
        switch (type)
        {
        case UIHeaderElement::kType:
            sectionState = kInHeader;
            break;
        case UIResourcesElement::kType:
            sectionState = kInResources;
            break;
        case UISchemeElement::kType:
            sectionState = kInScheme;
            break;
        case UIScriptsElement::kType:
            sectionState = kInScripts;
            break;
        case UIDefinitionsElement::kType:
            sectionState = kInDefinitions;
            break;
        default:
            break;
        }
    }
    if (state == kOutside && (type == UISkinElement::kType || type == UITemplatesElement::kType))
    {
        // The root and the templates section are read at the top level.
        delete element;
        // Asking for the section creates it, so findSection finds it even if it holds no
        // templates.
        if (type == UITemplatesElement::kType)
            static_cast<void>(description->getSection(type));
        return restore(readContent(empty, false, user));
    }
    if (sectionState >= 0)
    {
        delete element;
        static_cast<void>(description->getSection(type));
        state = sectionState;
        parent = nullptr;
        // The section exists even when the mask leaves it out; only its content is skipped.
        return restore(readContent(empty, !(sectionMask & sectionState), user));
    }

    bool dropped = false;
    const bool startsTemplate = state == kOutside && type == 46;
    const bool startsSettings = state == kOutside && type == UICustomSettingsElement::kType;
    if (!place(element, dropped))
        return false;
    if (dropped)
        return restore(readContent(empty, true, user));
    // place has already made a new template or settings element the parent, so only the state is
    // left to set. Inside a section the element becomes the parent here, which is how
    // characterData finds an open script.
    if (startsTemplate)
        state = kInTemplate;
    else if (startsSettings)
        state = kInResources;
    else if (state != kOutside)
        parent = element;
    return restore(readContent(empty, state != kOutside && !(sectionMask & state), user));
}

bool UIDescriptionReader::endElement(const char* name, void*)
{
    // Skipped sections have no effect at their end: a masked header or scheme is not applied.
    if (skippingContent)
        return true;
    // Applied at the header's end tag, so its translations are handed over before later sections
    // are read.
    if (state == kInHeader && std::strcmp(name, "header") == 0)
        description->applyHeader();
    if (state == kInScheme)
    {
        UIElement* scheme = description->getSection(UISchemeElement::kType);
        if (scheme->countChildren() > 0)
            DescriptionServices::instance().loadScheme(*scheme);
    }
    return true;
}

void UIDescriptionReader::characterData(const char* text, std::int32_t length, void*)
{
    // Only text directly inside a script element is kept; whitespace and text between other tags
    // is ignored.
    if (skippingContent || !parent || parent->getType() != UIScriptElement::kType || length <= 0)
        return;
    TextDecodeState decoder;
    decoder.flags = kDecodeEntities;
    std::int32_t decoded = decodeText(decoder, text, length);
    // Text may arrive in several pieces, so each is appended in turn; a piece that decodes to
    // nothing adds nothing.
    if (decoded > 0)
        static_cast<UIScriptElement*>(parent)->appendText(
            reinterpret_cast<const char*>(decoder.output.getData()), decoded);
}
