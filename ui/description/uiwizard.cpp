/*
 * Loads skin descriptions and expands their templates into calls on a UITemplateBuilder. A load
 * parses a file, archive or text into a UIDescription, which then replaces the wizard's current
 * description or is merged into it. createView finds a template there, and walk goes through its
 * elements, steered by symbols, variables and the controller. Variables, symbols and the
 * substitutionFailed flag live in the wizard, so the walk's steps take back the symbols and
 * variables they added before they return. substituteVariables answers from one shared buffer, so
 * its result must be copied before the next call.
 */
#include "ui/description/uiwizard.h"

#include "base/fmessage.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "files/fresourcearchive.h"
#include "files/fvfilesystem.h"
#include "files/resourcestreamreference.h"
#include "files/translatedtext.h"
#include "files/translator.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/gpreferencevalueaccessor.h"
#include "ui/description/guivaluelookup.h"
#include "ui/description/skinfolder.h"
#include "ui/description/textparts.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uitemplatebuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizardlistener.h"
#include "ui/graphics/skinlistener.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>
#include <utility>

MetaClass UIWizard::metaClassRecord("UIWizard", createObject<UIWizard>, nullptr, &CmObject::metaClassRecord);

namespace
{
// The wizard that instance() makes on demand; this pointer owns the reference that deleteInstance
// releases. currentWizard is a separate choice and owns nothing.
UIWizard* applicationWizard = nullptr;
UIWizard* currentWizard = nullptr;

bool hasExtension(const String& name, const char* extension)
{
    String text(name);
    text.toMultiByte(65001);
    // The last dot counts and case does not: "main.old.XML" gives ".XML", which matches "xml". A
    // name without a dot matches nothing.
    const char* dot = std::strrchr(text.text8(), '.');
    return dot && strcasecmp(dot + 1, extension) == 0;
}

bool isXmlFile(const String& name)
{
    return hasExtension(name, "xml");
}

bool isResourceArchive(const String& name)
{
    // The extension is asked of the archive class itself, so this test follows a change made
    // there.
    String extension(FResourceArchive::fileType().getExtension());
    extension.toMultiByte(65001);
    return hasExtension(name, extension.text8());
}
} // namespace

UIWizard::UIWizard()
{
    // The first wizard built becomes the current one; later ones leave it alone unless the place
    // has become empty again.
    if (!currentWizard)
        currentWizard = this;
}

UIWizard::~UIWizard()
{
    releaseHeldValues(0);
    if (description)
        description->release();
    // Neither static may outlive the object it points to, or current() and instance() would hand
    // out a dead wizard.
    if (currentWizard == this)
        currentWizard = nullptr;
    if (applicationWizard == this)
        applicationWizard = nullptr;
}

UIWizard* UIWizard::instance()
{
    if (!applicationWizard)
        applicationWizard = new UIWizard;
    return applicationWizard;
}

UIWizard* UIWizard::existingInstance()
{
    return applicationWizard;
}

void UIWizard::deleteInstance()
{
    // The static is cleared before the release, so code run by the destructor already finds no
    // application wizard. If someone else still holds a reference the object lives on, but the
    // next instance() makes a new one.
    if (UIWizard* wizard = std::exchange(applicationWizard, nullptr))
        wizard->release();
}

UIWizard* UIWizard::current()
{
    return currentWizard;
}

void UIWizard::setCurrent(UIWizard* wizard)
{
    currentWizard = wizard;
}

// Builds "reason: subject", or the reason alone when the subject is null or empty. The position is
// cleared because one left from an earlier parse would not belong to this reason.
void UIWizard::fail(const char* reason, const char* subject)
{
    errorText.assign8(reason);
    if (subject && *subject)
    {
        errorText.append8(": ");
        errorText.append8(subject);
    }
    errorPosition.assign8("");
}

// ---- The description ----

UIDescription* UIWizard::getDescription()
{
    // Made on first request, so the caller gets an object even before a load; the pointer is
    // borrowed. This empty description counts as present, so a later takeParsed merges into it.
    if (!description)
        description = new UIDescription;
    return description;
}

void UIWizard::setDescription(UIDescription* newDescription)
{
    // Taking the new reference first keeps the object alive when the same description is set
    // again. The caller keeps its own reference and has to release it, as loadSkin does.
    if (newDescription)
        newDescription->addRef();
    if (description)
        description->release();
    description = newDescription;
    // Its presets join the preset lists, its script runs, then its cursors
    // become known by name.
    if (description)
    {
        description->loadPresets();
        description->runOnLoad();
        description->loadCursors();
    }
}

// Bit set shared by all wizards. Here kReloadSchemeOnLoad decides whether a replacing load resets
// the default scheme, and kFollowIncludes whether included files are read.
std::uint32_t uiDescriptionOptions = 0x1D;

namespace
{
// A description about to replace the current one starts from a clean
// default scheme.
void reloadDefaultScheme()
{
    if (!(uiDescriptionOptions & kReloadSchemeOnLoad))
        return;
    if (UScheme* scheme = UScheme::getDefault())
        scheme->reload();
}
} // namespace

// Returns a new folder that the caller must release, or null with descriptionName untouched. An
// XML file makes its own directory the skin folder, while an archive serves as the folder itself
// and its description has the fixed name kArchiveDescription. The extension alone decides between
// the two.
SkinFolder* UIWizard::openSkinFileSystem(const ConstString& path, String& descriptionName)
{
    FNPath file(path, FPath::kFile);
    if (isXmlFile(file.name()))
    {
        descriptionName.assign(file.name());
        return new SkinFolder(file.directory());
    }
    if (!isResourceArchive(file.name()))
        return nullptr;
    // An archive's names are taken from its root, never from the disk.
    SharedRef<FVFileSystem> archive(new FVFileSystem(&file, true));
    if (!archive->isOpen())
        return nullptr;
    descriptionName.assign8(kArchiveDescription);
    return new SkinFolder(String(), archive);
}

bool UIWizard::loadDescriptionFile(const ConstString& path)
{
    String name;
    SkinFolder* folder = openSkinFileSystem(path, name);
    if (!folder)
    {
        failInvalidSkin();
        return false;
    }
    return loadSkin(folder, name);
}

bool UIWizard::loadSkinArchiveResource(HMODULE module, const char16_t* name)
{
    // A null name skips the lookup and ends in the same failure as a missing or empty resource.
    SharedRef<FMemoryStream> stream(
        name ? ResourceStreamReference(ResourceStreamReference::kData, name, module).openStream() : nullptr);
    if (!stream || stream->getSize() == 0)
    {
        failInvalidSkin();
        return false;
    }
    SharedRef<FResourceArchive> archive(new FResourceArchive(stream.get()));
    if (!archive->open())
    {
        failInvalidSkin();
        return false;
    }
    return loadSkin(new SkinFolder(String(), archive), String(kArchiveDescription));
}

// Takes over the caller's reference to the folder and releases it on success and failure alike.
// The new description is set only after the whole tree has loaded, so a failed load leaves the
// current one in place.
bool UIWizard::loadSkin(SkinFolder* folder, const String& name)
{
    UIDescription* loaded = loadDescriptionTree(folder, name, 0);
    folder->release();
    if (!loaded)
        return false;
    setDescription(loaded);
    loaded->release();
    return true;
}

// One message serves for an unknown file type, an unreadable archive and a missing resource. No
// parser has run at that point, so there is no position to give.
void UIWizard::failInvalidSkin()
{
    static TranslatedText invalidSkin("Invalid Skin File!");
    errorText.assign16(invalidSkin.text());
    errorPosition.assign8("");
}

// Loads one file and, by calling itself, the files it includes; returns the merged result with one
// reference for the caller, or null. Depth 0 is the main file: only there is the default scheme
// reset, are the templates resolved and is the old error cleared. One include that fails makes the
// whole load fail.
UIDescription* UIWizard::loadDescriptionTree(SkinFolder* folder, const String& name, std::int32_t depth)
{
    String printable(name);
    printable.toMultiByte(65001);
    // Two files that include each other would otherwise recurse without end.
    if (depth > kMaxIncludeDepth)
    {
        fail("Includes nest too deeply (or include each other)", printable.text8());
        return nullptr;
    }
    FStream* stream = folder ? folder->open(name) : nullptr;
    if (!stream)
    {
        fail("The description file cannot be opened", printable.text8());
        return nullptr;
    }
    // Reset only once the main file has opened, so a wrong path leaves the scheme as it was. A
    // parse error after this point does not undo the reset.
    if (depth == 0)
        reloadDefaultScheme();
    UIDescriptionReader reader(stream);
    reader.setSource(folder, name);
    const bool parsed = reader.parse(this);
    UIDescription* loaded = parsed ? reader.takeDescription(false) : nullptr;
    if (!parsed)
    {
        // The reader is local, so its reason and line are copied out before it goes.
        errorText = reader.errorText();
        reader.errorLine(errorPosition);
    }
    folder->close(stream);
    if (!loaded)
        return nullptr;

    std::vector<String> includes;
    if (uiDescriptionOptions & kFollowIncludes)
        loaded->collectIncludes(includes, this);
    String folderName;
    SkinFolder::folderOf(name, folderName);
    for (const String& include : includes)
    {
        // An include naming a folder is relative to the including file; a
        // bare name to the skin folder.
        String includeFolder;
        SkinFolder::folderOf(include, includeFolder);
        String path;
        // With folderName "parts" and the include "icons\a.xml" the path becomes
        // "parts\icons\a.xml"; the include "a.xml" stays "a.xml".
        if (!includeFolder.isEmpty() && !folderName.isEmpty())
        {
            path.assign(folderName);
            path.append16(u"\\");
        }
        path.append(include);
        UIDescription* included = loadDescriptionTree(folder, path, depth + 1);
        if (!included)
        {
            // Drops the partly merged tree; the error set by the inner call stays for the user.
            loaded->release();
            return nullptr;
        }
        loaded->merge(included);
    }
    if (depth == 0)
    {
        // Done once, after the includes are merged, so that it sees the templates of all the files
        // together.
        loaded->resolveTemplates();
        errorText.assign8("");
        errorPosition.assign8("");
    }
    return loaded;
}

// Parses text from memory and returns a description with one reference for the caller, or null
// with the reason in errorText. Unlike loadDescriptionTree it does not follow includes.
UIDescription* UIWizard::parseText(const char* text, std::int32_t size)
{
    if (!text)
    {
        fail("No description text", nullptr);
        return nullptr;
    }
    UIDescriptionReader reader(text, size);
    if (!reader.parse(this))
    {
        errorText = reader.errorText();
        reader.errorLine(errorPosition);
        return nullptr;
    }
    errorText.assign8("");
    errorPosition.assign8("");
    return reader.takeDescription(true);
}

// Callers give up their reference here and do not release parsed afterwards. When there is no
// description yet, parsed becomes the current one without a further addRef.
void UIWizard::takeParsed(UIDescription* parsed)
{
    if (description)
        description->merge(parsed);
    else
    {
        description = parsed;
        description->runOnLoad();
    }
}

bool UIWizard::loadDescriptionText(const char* text)
{
    UIDescription* parsed = parseText(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
    if (!parsed)
        return false;
    takeParsed(parsed);
    return true;
}

bool UIWizard::loadDescriptionStream(HMODULE module, const char16_t* name, bool merge)
{
    SharedRef<FMemoryStream> stream(
        name ? ResourceStreamReference(ResourceStreamReference::kData, name, module).openStream() : nullptr);
    // The parser takes a 32-bit size, so a larger resource is refused here rather than cut short
    // by the cast below.
    if (!stream || stream->getSize() == 0 || stream->getSize() > INT32_MAX)
    {
        String printable;
        printable.assign16(name ? name : u"");
        printable.toMultiByte(65001);
        fail("No description resource of that name", printable.text8());
        return false;
    }
    // A merge adds to the skin in use, so the scheme of that skin has to stay as it is.
    if (!merge)
        reloadDefaultScheme();
    UIDescription* parsed = parseText(reinterpret_cast<const char*>(stream->getData()),
                                      static_cast<std::int32_t>(stream->getSize()));
    if (!parsed)
        return false;
    if (merge)
        takeParsed(parsed);
    else
    {
        // setDescription adds a reference of its own, so the one from parseText must be released;
        // takeParsed above takes that reference over instead.
        setDescription(parsed);
        parsed->release();
    }
    return true;
}

bool UIWizard::mergeDescriptionText(const char* text)
{
    UIDescription* parsed = parseText(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
    if (!parsed)
        return false;
    // Text without a single template is dropped before it can touch the current description.
    UIElement* templates = parsed->findSection(UITemplatesElement::kType);
    if (!templates || templates->countChildren() == 0)
    {
        parsed->release();
        return false;
    }
    takeParsed(parsed);
    return true;
}

bool UIWizard::reloadDescription()
{
    // A reload needs the folder and file name that loadDescriptionTree gave its reader through
    // setSource.
    if (!description || !description->getSource() || description->getLocation().isEmpty())
        return false;
    UIDescription* reloaded = loadDescriptionTree(description->getSource(), description->getLocation(), 0);
    if (!reloaded)
        return false;
    // The old description must live until here, because the load reads its source and location. A
    // failed load keeps it in use, and listeners hear only of a reload that worked.
    setDescription(reloaded);
    reloaded->release();
    notifyListeners();
    return true;
}

std::int32_t UIWizard::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("ReloadDescription"))
    {
        reloadDescription();
        // The answer is 1 whether or not the reload worked.
        return 1;
    }
    return CmObject::receiveMessage(message);
}

void UIWizard::showValidationFailure()
{
    showValidationFailure(errorText, errorPosition);
}

void UIWizard::showValidationFailure(const String& reason, const String& position)
{
    String text("Skin validation failed: ");
    text.append(reason);
    text.append8("\n");
    text.append(position);
    showAlert(text);
}

bool UIWizard::removeTemplate(UIElement* templateElement)
{
    // Only a direct child of the templates section is accepted; an element nested deeper, or one
    // from another description, gives false.
    UIElement* templates = description ? description->findSection(UITemplatesElement::kType) : nullptr;
    if (!templates || !templateElement || templateElement->getParent() != templates)
        return false;
    // Detached before it is deleted, or the section would keep a pointer to freed memory. After a
    // true result the caller's pointer is dead.
    templates->removeChild(templateElement);
    delete templateElement;
    return true;
}

// ---- Symbols ----

void UIWizard::addSymbol(const char* name)
{
    // Names are kept without duplicates, so the single erase in removeSymbol is enough to undo
    // this.
    if (name && !hasSymbol(name))
        symbols.emplace_back(name);
}

void UIWizard::removeSymbol(const char* name)
{
    if (!name)
        return;
    auto found = std::find(symbols.begin(), symbols.end(), name);
    if (found != symbols.end())
        symbols.erase(found);
}

bool UIWizard::hasSymbol(const char* name) const
{
    if (!name)
        return false;
    // WINDOWS counts as set without being in the list: addSymbol ignores it, and neither
    // removeSymbol nor clearSymbols can take it away.
    return std::strcmp(name, "WINDOWS") == 0 ||
           std::find(symbols.begin(), symbols.end(), name) != symbols.end();
}

void UIWizard::clearSymbols()
{
    symbols.clear();
}

// ---- Listeners ----

void UIWizard::addListener(UIWizardListener* listener)
{
    // The pointer is borrowed, so a listener must be removed before it dies. One added twice is
    // told twice, and removeListener takes out one entry per call.
    if (listener)
        listeners.push_back(listener);
}

void UIWizard::removeListener(UIWizardListener* listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void UIWizard::notifyListeners()
{
    // A listener may go while it is told; the copy keeps the walk valid.
    const std::vector<UIWizardListener*> told = listeners;
    // The search skips a listener that an earlier one removed during this round, as its pointer
    // may be dead. One added during the round waits for the next reload.
    for (UIWizardListener* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->descriptionReloaded();
    // The graphics layer's skin objects follow the application's description.
    if (this == existingInstance())
        SkinListener::descriptionReloaded();
}

// ---- Template expansion ----

void UIWizard::pushVariable(const char* name, std::int64_t value)
{
    variables.emplace_back(name, value);
}

void UIWizard::pushVariable(const char* name, const char* text)
{
    variables.emplace_back(name, text);
}

void UIWizard::popVariable()
{
    if (!variables.empty())
        variables.pop_back();
}

// Replaces the variables' names wherever they occur, even inside a longer word, newest variable
// first. A value may therefore name an older variable: with a = "x" pushed before b = "a1", the
// text "b" becomes "a1" and then "x1". Without variables the caller's own pointer comes back, and
// a null text gives an empty string.
const char* UIWizard::substituteVariables(const char* text, bool translate)
{
    if (!text)
        return "";
    if (variables.empty())
        return text;
    std::string result(text);
    for (auto variable = variables.rbegin(); variable != variables.rend(); ++variable)
    {
        const std::string& name = variable->getName();
        // An empty name would match at every position.
        if (name.empty())
            continue;
        std::string value = variable->valueText();
        // Only text values are translated; numbers go in as they are, and text without a
        // translation keeps its value.
        if (variable->holdsText() && translate && !value.empty())
        {
            String wide(value.c_str());
            wide.toWideString(0);
            if (const char16_t* translated = Translator::translate(wide.text16()))
            {
                wide.assign16(translated);
                wide.toMultiByte(0);
                value = wide.text8();
            }
        }
        // A value that holds its own name would be found again and again:
        // such a substitution goes on after what it inserted, and fails.
        const bool refersToItself = value.find(name) != std::string::npos;
        // With name "n" and value "n1", the text "n" becomes "n1" and the search goes on at
        // position 2. The text is still returned; the failure shows in substitutionFailed, which
        // createView and buildChildren check at the end.
        if (refersToItself)
        {
            fail("A variable's value holds its own name", name.c_str());
            substitutionFailed = true;
        }
        std::size_t position = 0;
        std::size_t replacements = 0;
        // Old and new text can join to form the name again: with name "ab" and value "a", "abb"
        // becomes "ab" and then "a".
        while ((position = result.find(name, position)) != std::string::npos)
        {
            result.replace(position, name.size(), value);
            // The number of replacements is limited too, since a short or empty value need not
            // make the text grow.
            if (result.size() > kMaxSubstitutedLength || ++replacements > kMaxSubstitutedLength)
            {
                fail("A substitution grows too long", name.c_str());
                substitutionFailed = true;
                result.resize(kMaxSubstitutedLength);
                break;
            }
            // Only text around the inserted value can make a new occurrence
            // of the name, so the search goes on from just before it.
            position = refersToItself
                           ? position + value.size()
                           : (position >= name.size() ? position - name.size() + 1 : 0);
        }
    }
    // Kept in a member so that the returned pointer outlives this call. The work above was done on
    // a copy, so text may itself be an earlier result.
    substitution = result;
    return substitution.c_str();
}

// Reads the words from left to right, without precedence or brackets. With A and B true and C
// false, "A OR B AND C" gives (true or true) and false, which is false. A term is true when the
// controller supports it or a symbol of that name is set; without a controller only symbols count.
// An empty condition is false.
bool UIWizard::evaluateCondition(const char* condition, IController* controller)
{
    enum class Operator
    {
        None,
        And,
        Or,
        Xor,
    };
    bool result = false;
    Operator pending = Operator::None;
    bool negate = false;
    std::string text(condition ? condition : "");
    std::size_t start = 0;
    while (start < text.size())
    {
        start = text.find_first_not_of(" \t\r\n", start);
        if (start == std::string::npos)
            break;
        std::size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(start, end - start);
        start = end;
        // A second NOT cancels the first, and the flag holds for the next term only.
        if (token == "NOT")
            negate = !negate;
        else if (token == "AND")
            pending = Operator::And;
        else if (token == "OR")
            pending = Operator::Or;
        else if (token == "XOR")
            pending = Operator::Xor;
        else
        {
            // Operators were matched before this substitution, so a variable's value stays one
            // term even if it reads AND or contains spaces.
            const std::string term = substituteVariables(token.c_str());
            bool truth = (controller && controller->supports(term.c_str())) || hasSymbol(term.c_str());
            if (negate)
                truth = !truth;
            switch (pending)
            {
            case Operator::None:
                // A term without an operator before it replaces the result so far.
                result = truth;
                break;
            case Operator::And:
                result = result && truth;
                break;
            case Operator::Or:
                result = result || truth;
                break;
            case Operator::Xor:
                result = result != truth;
                break;
            }
            pending = Operator::None;
            negate = false;
        }
    }
    return result;
}

// Asks findGuiValue first, then the controller, then the preferences, and the first hit wins. A
// value from findGuiValue comes with a reference that heldValues keeps, so it may not be used
// after the releaseHeldValues call that covers it.
UValue* UIWizard::findValue(const char* name, IController* controller)
{
    const std::string substituted = substituteVariables(name);
    if (UValue* keyed = findGuiValue(substituted.c_str(), controller))
    {
        heldValues.push_back(keyed);
        return keyed;
    }
    if (controller)
        if (UValue* value = controller->findValue(substituted.c_str()))
            return value;
    return GPreferenceValueAccessor::instance().findValue(substituted.c_str());
}

// The mark is a list size noted earlier: with 5 values held and mark 3, the last two go, newest
// first. Each leaves the list before its release, so code run by the release finds the list in
// order.
void UIWizard::releaseHeldValues(std::size_t mark)
{
    while (heldValues.size() > mark)
    {
        UValue* value = heldValues.back();
        heldValues.pop_back();
        value->release();
    }
}

// Gathers the elements below this one, a parent before its children. A variant whose condition
// fails is left out with everything under it. The result tells whether out holds anything, entries
// from before the call included.
bool UIWizard::collectVariants(UIElement& element, IController* controller, std::vector<UIElement*>& out)
{
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        UIElement* child = element.childAt(i);
        if (child->getType() == UIVariantElement::kType && !evaluateCondition(child->getName8(), controller))
            continue;
        out.push_back(child);
        if (child->countChildren() > 0)
            collectVariants(*child, controller, out);
    }
    return !out.empty();
}

UScheme* UIWizard::findScheme(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // A registered scheme wins over the standard one of the same name.
    if (UScheme* scheme = schemeRegistry().find(name))
        return scheme;
    if (std::strcmp(name, "main") == 0 || std::strcmp(name, "dialog") == 0)
        return DescriptionServices::instance().standardScheme(name);
    return nullptr;
}

UScheme* UIWizard::getMainScheme()
{
    return UScheme::getActive(UScheme::getDefault());
}

bool UIWizard::createView(const char* templateName, IController* controller, UITemplateBuilder& builder)
{
    UIElement* found = description ? description->findTemplate(templateName) : nullptr;
    if (!found)
    {
        fail("No template of that name", templateName);
        return false;
    }
    // A view builder builds the templates that views name while the walk
    // that met them runs: a failure of that outer walk stays its failure.
    const bool failedBefore = std::exchange(substitutionFailed, false);
    // A template's "data" names the sub-controller it is built under.
    if (controller && !found->getData().isEmpty())
        if (IController* sub = controller->getSubController(found->getData().text8()))
            controller = sub;
    // If the controller had no such sub-controller, the build goes on under the original one; a
    // controller element in walk builds nothing in that case.
    const bool built = buildView(*found, nullptr, controller, builder, 0);
    const bool failed = substitutionFailed;
    // Nested builds share this flag, so a failure in here also fails the walk that asked for the
    // template.
    substitutionFailed = failedBefore || failed;
    return built && !failed;
}

// Builds what is inside the element but makes no view for the element itself. A failed
// substitution does not stop the walk; it turns the result false at the end.
bool UIWizard::buildChildren(UIElement& element, IController* controller, UITemplateBuilder& builder)
{
    substitutionFailed = false;
    return walk(element, controller, builder, 0) && !substitutionFailed;
}

// Opens a view, walks its content and closes it. When beginView answers false the content is left
// out, which is no failure, and endView is still called. A given content element supplies the
// children in place of the view's own.
bool UIWizard::buildView(UIElement& view, UIElement* content, IController* controller,
                         UITemplateBuilder& builder, std::int32_t depth)
{
    bool built = true;
    if (builder.beginView(view, controller))
        built = walk(content ? *content : view, controller, builder, depth + 1);
    builder.endView(view);
    return built;
}

// Null stands for an empty name, no description or an unknown template. A scroll view then shows
// its own children, and a mutable element gets a view with nothing built into it.
UIElement* UIWizard::childTemplate(const String& name)
{
    if (name.isEmpty() || !description)
        return nullptr;
    const std::string substituted = substituteVariables(name.text8());
    return description->findTemplate(substituted.c_str());
}

// Sends each child, in order, to the step for its kind. The first failure ends the walk, but a
// child left out by its condition or for want of a sub-controller counts as built. The depth grows
// with each level, which stops a template that leads back to itself.
bool UIWizard::walk(UIElement& element, IController* controller, UITemplateBuilder& builder,
                    std::int32_t depth)
{
    if (depth > kMaxExpansionDepth)
    {
        fail("Templates nest too deeply", element.getName8());
        return false;
    }
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
    {
        UIElement& child = *element.childAt(i);
        bool built = true;
        switch (child.getType())
        {
        case UIFrameElement::kType:
        case UIRowElement::kType:
        case UIColElement::kType:
            built = buildView(child, nullptr, controller, builder, depth);
            break;
        case UIVariantElement::kType:
            // A variant without a name is built unconditionally.
            if (child.getName().isEmpty() || evaluateCondition(child.getName8(), controller))
                built = walk(child, controller, builder, depth + 1);
            break;
        case UIScrollViewElement::kType:
            built = buildView(child, childTemplate(static_cast<UIScrollViewElement&>(child).child),
                              controller, builder, depth);
            break;
        case UIControllerElement::kType:
        {
            const std::string name = substituteVariables(child.getName8());
            if (IController* sub = controller ? controller->getSubController(name.c_str()) : nullptr)
                built = walk(child, sub, builder, depth + 1);
            break;
        }
        case UIForElement::kType:
            built = buildForLoop(static_cast<UIForElement&>(child), controller, builder, depth);
            break;
        case UISetElement::kType:
        {
            // Only the symbols this element adds are taken away again.
            std::vector<std::string> added;
            for (const std::string& name : splitParts(child.getName8(), '|'))
                if (!hasSymbol(name.c_str()))
                {
                    addSymbol(name.c_str());
                    added.push_back(name);
                }
            // A failure is acted on only after the switch, so the symbols are taken away in that
            // case too.
            built = walk(child, controller, builder, depth + 1);
            for (const std::string& name : added)
                removeSymbol(name.c_str());
            break;
        }
        case UIMutableElement::kType:
            built = buildMutable(static_cast<UIMutableElement&>(child), controller, builder, depth);
            break;
        default:
            // An element of another kind that is not a view leaves no view of its own; its
            // children are built in its place.
            if (child.isType(UIElement::kViewType))
                built = buildView(child, nullptr, controller, builder, depth);
            else
                built = walk(child, controller, builder, depth + 1);
            break;
        }
        if (!built)
            return false;
    }
    return true;
}

bool UIWizard::buildForLoop(UIForElement& loop, IController* controller, UITemplateBuilder& builder,
                            std::int32_t depth)
{
    // The step is a divisor below, so 0 must not get through. Counting down comes from the order
    // of the range, not from a negative step.
    if (loop.step <= 0)
    {
        fail("A loop's step must be above 0", loop.getName8());
        return false;
    }
    // Widened to 64 bits before the subtraction, so that ends far apart do not overflow.
    const std::int64_t first = loop.range.x;
    const std::int64_t last = loop.range.y;
    // Both ends count: a range from 1 to 4 with step 1 makes 3 + 1 = 4 passes, and so does 4 to 1,
    // which counts down.
    const std::int64_t passes = ((last > first ? last - first : first - last) + 1) / loop.step;
    if (passes > kMaxLoopPasses)
    {
        fail("A loop makes too many passes", loop.getName8());
        return false;
    }
    const std::int64_t increment = last > first ? loop.step : (last < first ? -loop.step : 0);
    constexpr std::int32_t kFailSkip = 0x1;
    constexpr std::int32_t kFailSpace = 0x2;

    pushVariable(loop.getName8(), first);
    // The variable is reached by index because nested elements push onto the same vector and may
    // move its storage.
    const std::size_t slot = variables.size() - 1;
    std::int64_t value = first;
    Point accumulated;
    bool built = true;
    for (std::int64_t pass = 0; built && pass < passes; ++pass)
    {
        variables[slot].setNumber(value);
        // Advanced before the condition is tested, so a pass that is left out moves the value on
        // as well.
        value += increment;
        if (!loop.condition.isEmpty() && !evaluateCondition(loop.condition.text8(), controller))
        {
            // With an offset of 20 across and the second of three passes failing, the third is
            // moved by 20 under kFailSkip and by 40 under kFailSpace, which leaves a gap. With
            // neither flag the loop ends at the first failure.
            if (loop.style & kFailSkip)
                continue;
            if (loop.style & kFailSpace)
            {
                accumulated = Point{accumulated.x + loop.offset.x, accumulated.y + loop.offset.y};
                continue;
            }
            break;
        }
        // The views from this count on belong to the pass. They are built at their unshifted
        // places and then moved together by the sum of the offsets so far.
        const std::int32_t mark = builder.viewCount();
        built = walk(loop, controller, builder, depth + 1);
        if (accumulated != Point())
            builder.offsetViews(mark, accumulated);
        accumulated = Point{accumulated.x + loop.offset.x, accumulated.y + loop.offset.y};
    }
    // Cuts the list back to its length before the loop, after a failed pass as well, so that an
    // outer variable of the same name applies again.
    variables.erase(variables.begin() + static_cast<std::ptrdiff_t>(slot), variables.end());
    return built;
}

bool UIWizard::buildMutable(UIMutableElement& element, IController* controller, UITemplateBuilder& builder,
                            std::int32_t depth)
{
    // Names and settings pair up by position: "a|b" with the setting "1" gives a = "1" and an
    // empty b. Settings beyond the last name are ignored.
    const std::vector<std::string> names = splitParts(element.variable.text8(), '|');
    const std::vector<std::string> settings = splitParts(element.setting.text8(), '|');
    const std::size_t base = variables.size();
    // A failed condition only withholds the variables; the symbols are still set and the content
    // is still built.
    if (element.condition.isEmpty() || evaluateCondition(element.condition.text8(), controller))
        for (std::size_t i = 0; i < names.size(); ++i)
            pushVariable(names[i].c_str(), i < settings.size() ? settings[i].c_str() : "");
    std::vector<std::string> imposed;
    for (const std::string& name : splitParts(element.impose.text8(), '|'))
        if (!hasSymbol(name.c_str()))
        {
            addSymbol(name.c_str());
            imposed.push_back(name);
        }
    bool built = true;
    // With a child name the element becomes a view; without one its children are built straight
    // into the surrounding view. The variables are already in place, so the child name can use
    // them.
    if (!element.child.isEmpty())
    {
        // The named template's content, in a view of its own.
        UIElement* named = childTemplate(element.child);
        // beginView stands first in the test so that it runs even when no template was found,
        // since endView follows in either case.
        if (builder.beginView(element, controller) && named)
            built = walk(*named, controller, builder, depth + 1);
        builder.endView(element);
    }
    else
        built = walk(element, controller, builder, depth + 1);
    // Variables and imposed symbols are undone whether or not the build worked, so the elements
    // that follow do not see them.
    variables.erase(variables.begin() + static_cast<std::ptrdiff_t>(base), variables.end());
    for (const std::string& name : imposed)
        removeSymbol(name.c_str());
    return built;
}
