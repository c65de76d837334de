#pragma once

// UIWizard: turns UI descriptions into views. It holds the current
// description and loads it from a skin file (with its includes), from a
// text held in the program, or merges further texts into it; reloads it on
// the message "ReloadDescription" and tells its listeners. It keeps the
// symbols that conditions test and the variables that templates define
// while they are expanded, and it walks a template for a view builder
// (UITemplateBuilder): variants, sub-controllers, "for" loops, "set"
// symbols and "mutable" variables and child templates.
//
// Everything that goes wrong leaves a reason in getErrorText (and the
// reader's line in getErrorPosition) and a false or null result:
// a file that cannot be opened, a parse error, includes nested more than
// kMaxIncludeDepth levels (which is also where circular includes end), a
// variable whose value contains its own name, a loop whose step is not
// above 0 or that would make more than kMaxLoopPasses passes, and
// templates nested (through "mutable" child templates) more than
// kMaxExpansionDepth levels. A null controller stands for one that knows
// no values, conditions or sub-controllers.
//
// Main thread only. The application's wizard is created on first use of
// instance(); the current wizard is the first one made while none is.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "platform/win32/wintypes.h"
#include "ui/description/uiconditioncontext.h"
#include "ui/description/uiwizardvariable.h"

#include <cstdint>
#include <string>
#include <vector>

class FMessage;
class IController;
class SkinFolder;
class UIDescription;
class UIElement;
class UIForElement;
class UIMutableElement;
class UIScrollViewElement;
class UITemplateBuilder;
class UIWizardListener;
class UScheme;
class UValue;
class UView;

// The option word of the description code. Bit kReloadSchemeOnLoad: a
// description loaded in place of the current one (a skin file or archive,
// or a description resource) first returns the default scheme to its
// system colours and fonts, so that what an earlier skin gave it goes; the
// component service clears it around its own loads, which must not change
// the application's scheme. Bit kFollowIncludes: a description file's
// includes are loaded; it stays set. The remaining bits are fixed: the
// templates and resources sections are kept in name order, display texts
// are translated and comments never become elements.
inline constexpr std::uint32_t kReloadSchemeOnLoad = 0x01;
inline constexpr std::uint32_t kFollowIncludes = 0x04;
extern std::uint32_t uiDescriptionOptions;

class UIWizard : public CmObject, public UIConditionContext
{
public:
    DECLARE_CMOBJECT_CLASS(UIWizard, CmObject)

    static constexpr std::int32_t kMaxIncludeDepth = 2;
    // Element levels of a walk, child templates included; a template read
    // from text nests at most 256.
    static constexpr std::int32_t kMaxExpansionDepth = 512;
    static constexpr std::int32_t kMaxLoopPasses = 10000;
    static constexpr std::size_t kMaxSubstitutedLength = 65536;

    UIWizard();
    ~UIWizard() override;
    // A wizard is not copied: its variables belong to the build in progress.
    CmObject* clone() const override { return nullptr; }

    // The application's wizard, created on first use.
    [[nodiscard]] static UIWizard* instance();
    // The application's wizard when it exists, else null.
    [[nodiscard]] static UIWizard* existingInstance();
    // The application's clean-up: releases the application's wizard.
    static void deleteInstance();
    // The wizard that views building templates use.
    [[nodiscard]] static UIWizard* current();
    static void setCurrent(UIWizard* wizard);

    // ---- The description ----
    // The current description; an empty one is made on first use.
    [[nodiscard]] UIDescription* getDescription();
    // The current description; null before the first load (nothing made).
    [[nodiscard]] UIDescription* findDescription() const { return description; }
    // Replaces the description (a reference is kept), hands its presets to
    // the preset lists, runs its "onLoad" and registers its cursors by name.
    void setDescription(UIDescription* description);
    // The description file of a skin held in a resource archive.
    static constexpr const char* kArchiveDescription = "skin.xml";

    // A skin: an XML description file (native path) and its includes, read
    // from the file's folder, or a resource archive (".vqb") whose
    // "skin.xml" and includes are read from the archive. Nothing changes
    // when it fails ("Invalid Skin File!" for any other file, or an archive
    // that does not open).
    bool loadDescriptionFile(const ConstString& path);
    // The same for a resource archive held in a data resource (RCDATA) of a
    // module.
    bool loadSkinArchiveResource(HMODULE module, const char16_t* name);
    // The folder a skin path names (with a reference for the caller) and its
    // description file's name in it; null for a path that is no skin.
    [[nodiscard]] static SkinFolder* openSkinFileSystem(const ConstString& path, String& descriptionName);
    // Reads one description file of a skin folder and its includes (each
    // taken relative to the including file's folder when it names a
    // folder, else to the skin folder); a new description with one
    // reference, or null.
    [[nodiscard]] UIDescription* loadDescriptionTree(SkinFolder* folder, const String& name,
                                                     std::int32_t depth);
    // A description text held in the program: merged into the current
    // description, or made the current one (running only its "onLoad").
    bool loadDescriptionText(const char* text);
    // The same, but only a text with templates is taken.
    bool mergeDescriptionText(const char* text);
    // A description held in a data resource (RCDATA) of a module: with
    // merge it joins the current description as a text does, else it
    // replaces it (setDescription). False, with the reason in the error
    // text, when there is no such resource or it does not read.
    bool loadDescriptionStream(HMODULE module, const char16_t* name, bool merge);
    // Reads the current description again from where it came from and
    // tells the listeners; false without a file to read.
    bool reloadDescription();
    // "ReloadDescription" reloads (1, whatever the result).
    std::int32_t receiveMessage(FMessage* message) override;
    // Shows the last failure to the user.
    void showValidationFailure();
    // "Skin validation failed: ", the reason, a line break and where.
    static void showValidationFailure(const String& reason, const String& position);
    // Takes a template out of the description's templates section and
    // deletes it; false (nothing deleted) when it is not one of them.
    bool removeTemplate(UIElement* templateElement);
    [[nodiscard]] const String& getErrorText() const { return errorText; }
    [[nodiscard]] const String& getErrorPosition() const { return errorPosition; }

    // ---- Symbols ----
    void addSymbol(const char* name);
    void removeSymbol(const char* name);
    // "WINDOWS", the platform's symbol, is always defined.
    [[nodiscard]] bool hasSymbol(const char* name) const;
    void clearSymbols();

    // ---- Listeners ----
    void addListener(UIWizardListener* listener);
    void removeListener(UIWizardListener* listener);
    void notifyListeners();

    // ---- Template expansion ----
    // Walks the named template for the builder under the controller; false
    // (with a reason) when there is no such template or the walk failed.
    bool createView(const char* templateName, IController* controller, UITemplateBuilder& builder);
    bool buildChildren(UIElement& element, IController* controller, UITemplateBuilder& builder);
    // The text with the current variables' values in place of their names
    // (values of text variables translated with translate). Valid until
    // the next substitution.
    [[nodiscard]] const char* substituteVariables(const char* text, bool translate = false);
    // Terms joined left to right by "AND", "OR", "XOR", each negated by a
    // "NOT" before it; a term holds when the controller supports it or it
    // is a symbol. The empty condition is false.
    [[nodiscard]] bool evaluateCondition(const char* condition, IController* controller);
    bool evaluateCondition(const char* condition) override { return evaluateCondition(condition, nullptr); }
    // The value a control shows: a keyed GUI value ("ctrl:", "glob:",
    // guivaluelookup.h), else the controller's, else a preference's.
    // Borrowed; null when none answers. A GUI value may have no other
    // holder: the wizard holds it until releaseHeldValues with a mark taken
    // before it was found (the view builder's, once the view holds it).
    [[nodiscard]] UValue* findValue(const char* name, IController* controller);
    [[nodiscard]] std::size_t heldValueMark() const { return heldValues.size(); }
    // Releases the values held since the mark.
    void releaseHeldValues(std::size_t mark);
    // The children of the element and of their children, leaving out each
    // variant whose condition is false (or empty).
    bool collectVariants(UIElement& element, IController* controller, std::vector<UIElement*>& out);
    // A registered scheme, else "main" and "dialog"; null for the empty name.
    [[nodiscard]] static UScheme* findScheme(const char* name);
    // The active scheme when one is set, else the default scheme.
    [[nodiscard]] static UScheme* getMainScheme();

    // ---- Templates in windows (through TemplateWindowService) ----
    // Builds the template with the controller and runs it in a modal dialog
    // around it (the view's title when title is null), named after the
    // template, with the current scheme as the building scheme meanwhile.
    // False, showing nothing, without a description, a template of that
    // name, a view or windows to put it in; true once the dialog closed.
    bool runTemplateDialog(const char* templateName, IController* controller, std::uint32_t styleFlags,
                           const char16_t* title, std::int32_t margin);
    // The same in a document window that is shown and left open, built
    // with the default scheme. Nothing in the program opens one yet.
    bool openTemplateWindow(const char* templateName, IController* controller, std::uint32_t styleFlags,
                            const char16_t* title, std::int32_t margin);
    // Puts the view (its reference taken over) into the window, margin
    // pixels from its top-left corner, and sizes the window around it with
    // the margin right and below; the window cannot become smaller than
    // that. A negative margin is the window scheme's "margin" metric.
    static void embedInWindow(UView* view, UView* window, std::int32_t margin);

    // The variables of the walk, for views that expand parts themselves.
    void pushVariable(const char* name, std::int64_t value);
    void pushVariable(const char* name, const char* text);
    void popVariable();

private:
    // Loads the skin's description (taking over the folder's reference) and
    // makes it the current one.
    bool loadSkin(SkinFolder* folder, const String& name);
    void failInvalidSkin();
    // Reads size bytes of description text; null, with the reason kept, when
    // they do not read.
    [[nodiscard]] UIDescription* parseText(const char* text, std::int32_t size);
    // A parsed text's description merged into the current one, or made it
    // (running only its "onLoad").
    void takeParsed(UIDescription* parsed);
    bool walk(UIElement& element, IController* controller, UITemplateBuilder& builder, std::int32_t depth);
    bool buildView(UIElement& view, UIElement* content, IController* controller, UITemplateBuilder& builder,
                   std::int32_t depth);
    bool buildForLoop(UIForElement& loop, IController* controller, UITemplateBuilder& builder,
                      std::int32_t depth);
    bool buildMutable(UIMutableElement& element, IController* controller, UITemplateBuilder& builder,
                      std::int32_t depth);
    // The template a "child" attribute names after substitution; null when
    // there is none.
    [[nodiscard]] UIElement* childTemplate(const String& name);
    void fail(const char* reason, const char* subject);

    UIDescription* description = nullptr;
    String errorText;
    String errorPosition;
    std::vector<std::string> symbols;
    std::vector<UIWizardVariable> variables; // the last pushed is searched first
    std::string substitution;
    // Set when a substitution failed during a walk, which then fails.
    bool substitutionFailed = false;
    std::vector<UIWizardListener*> listeners;
    std::vector<UValue*> heldValues; // counted
};
