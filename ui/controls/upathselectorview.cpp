/*
 * Keeps a path object and an editable text in step, and builds the label, edit and button that
 * show them. Text typed into the edit reaches the shared string value, whose change notice leads
 * through updateFrom to applyText, where it is accepted or replaced by the held path. A button
 * press arrives through updateFrom too and leads to browse. The path and the value are counted
 * references held until destruction, while the sub-views are plain pointers.
 */
#include "ui/controls/upathselectorview.h"

#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/utextedit.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/ustringvalue.h"

#include <algorithm>

namespace
{
// The label's width before it sizes itself to its text.
constexpr std::int32_t kLabelWidth = 10;
// Text edit styles: framed, left-aligned data field; with the style flag
// also transparent.
constexpr std::uint32_t kEditStyle = 0x81;
constexpr std::uint32_t kEditStyleWithFlag = 0x89;

std::int32_t metric(UScheme* scheme, const char* name, std::int32_t fallback)
{
    // The fallback serves both a missing scheme and a metric name that has no index.
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    return scheme && index >= 0 ? scheme->getMetric(index) : fallback;
}
} // namespace

UPathSelectorView::UPathSelectorView(const Rect& frame, std::int32_t style, FNPath* givenPath,
                                     const char16_t* title, const char16_t* buttonText,
                                     UStringValue* givenValue)
    : UView(frame, title), style(style), buttonText(buttonText ? buttonText : u"")
{
    if (givenValue)
    {
        // The caller keeps its own reference to a given value; the one added here is dropped in
        // the destructor.
        value = givenValue;
        value->addRef();
        path = new FNPath(value->getTextString(), pathType());
    }
    else
    {
        value = new UStringValue;
        if (givenPath)
        {
            path = givenPath;
            path->addRef();
        }
        else
            path = new FNPath(pathType());
    }
    // Turns the text into the path's own form before the edit is built on it. makeParts comes last
    // because it needs the value and its enabled state.
    updateText();
    value->addDependent(this);
    makeParts();
}

// The value is never null, so the delegated constructor takes its first branch: the copy shares
// the value but makes a separate path object from its text. Later path changes in one selector
// reach the other only through that value.
UPathSelectorView::UPathSelectorView(const UPathSelectorView& other)
    : UPathSelectorView(other.getFrame(), other.style, other.path, other.getTitle().text16(),
                        other.buttonText.text16(), other.value)
{
    fileTypes = other.fileTypes;
}

UPathSelectorView::~UPathSelectorView()
{
    // The button lives on past this destructor body, so its pointer back to the selector is
    // cleared first.
    if (button)
        if (auto* control = dynamic_cast<UControl*>(button))
            control->setTarget(nullptr, 0);
    value->removeDependent(this);
    value->release();
    path->release();
}

std::uint16_t UPathSelectorView::pathType() const
{
    return isFolderMode() ? FPath::kFolder : FPath::kFile;
}

void UPathSelectorView::makeParts()
{
    UScheme* scheme = getScheme();
    const std::int32_t h = metric(scheme, "datafieldheight", 20);
    const std::int32_t bh = metric(scheme, "buttonheight", 22);
    const std::int32_t m = metric(scheme, "margin", 8);
    // Without scheme metrics the minimum is 2 * 80 = 160, so a frame 100 wide is laid out as 160.
    const std::int32_t w = std::max(getWidth(), 2 * metric(scheme, "buttonwidth", 80));
    Point row(0, 0);
    if (!getTitle().isEmpty())
    {
        auto* text = new ULabel(Rect(0, 0, kLabelWidth, h), getTitle().text16(), ULabel::kAlignLeft,
                                ULabel::kFitWidth | ULabel::kFitHeight);
        // Centred in a row of the data field's height.
        Rect centred = text->getFrame();
        // A label 14 high in a row of 20 moves down by (0 + 20 - 14) / 2 = 3 and covers 3 to 17.
        centred.offset(0, (centred.top + h - centred.bottom) / 2);
        text->setFrame(centred, false);
        text->setAttachment(kAttachLeft);
        addView(text);
        label = text;
        row = (style & kLabelAbove) ? Point(0, centred.bottom + m / 2) : Point(centred.right + m, 0);
    }
    // The button is made before the edit because its fitted width decides where the edit ends.
    // With w = 300, a margin of 8 and a button 70 wide, the button starts at 230 and the edit ends
    // at 222.
    std::int32_t editEnd = w;
    if (!buttonText.isEmpty() && scheme)
        button = scheme->createStandardControl(UScheme::kPushButton, Rect(0, 0, 0, bh), 0, nullptr,
                                               buttonText.text16());
    if (button)
    {
        button->sizeToFit(0, 0);
        Rect place = button->getFrame();
        place.offset(w - place.right, row.y - place.top);
        button->setFrame(place, false);
        // The tag given here is the one updateFrom looks for to recognise a press.
        if (auto* control = dynamic_cast<UControl*>(button))
            control->setTarget(this, kBrowseTag);
        button->setAttachment(kAttachRight);
        button->setEnabled(value->isEnabled());
        editEnd = place.left - m;
    }
    // A long label or a wide button can leave no room; the right edge is then held at the left
    // one, so the width is 0 and not negative.
    Rect field(row.x, row.y, std::max(editEnd, row.x), row.y + h);
    // Centres the edit against a taller button: heights 20 and 22 move it down by 1.
    if (button && h < bh)
        field.offset(0, (bh - h) / 2);
    auto* text = new UTextEdit(field, (style & kTextEditStyleFlag) ? kEditStyleWithFlag : kEditStyle, value,
                               nullptr);
    text->setTextAlign(1);
    text->setAttachment(kAttachLeft | kAttachRight);
    addView(text);
    edit = text;
    if (button)
        addView(button);
}

void UPathSelectorView::setPath(FNPath* newPath)
{
    checkThread();
    if (!newPath)
        return;
    // Passing the held object again leaves the references alone, yet its text is still written
    // below, which picks up changes made to that object. checkPath is not asked, so kMustExist
    // does not hold back a path set this way.
    if (newPath != path)
    {
        newPath->addRef();
        path->release();
        path = newPath;
    }
    updateText();
}

void UPathSelectorView::updateText()
{
    String text;
    path->getFullPath(text);
    value->setString(ConstString(text));
    changed(1);
}

bool UPathSelectorView::checkPath(FNPath& candidate) const
{
    if (!(style & kMustExist))
        return true;
    FNFileSystem* files = FNFileSystem::instance();
    // With kMustExist, a path that cannot be looked up counts as refused.
    if (!files)
        return false;
    return isFolderMode() ? files->folderExists(&candidate) : files->exists(&candidate);
}

bool UPathSelectorView::applyText()
{
    // Parsed into a separate object so that a refusal leaves the held path untouched.
    FNPath typed(value->getTextString(), pathType());
    const bool taken = checkPath(typed);
    // Copies into the existing object, so a pointer obtained from getPath stays current.
    if (taken)
        path->assign(typed);
    // Refused: the held path comes back; taken: the text in the path's own
    // form. Only a different text tells the value's dependents.
    String text;
    path->getFullPath(text);
    value->setString(ConstString(text));
    return taken;
}

bool UPathSelectorView::hasPath() const
{
    String text;
    // Needs both a successful conversion and some text.
    return path->getFullPath(text) && !text.isEmpty();
}

void UPathSelectorView::setEnabled(bool on)
{
    checkThread();
    value->setEnabled(on);
    if (button)
        button->setEnabled(on);
}

bool UPathSelectorView::isValueEnabled() const
{
    return value->isEnabled();
}

bool UPathSelectorView::browse()
{
    checkThread();
    PathDialogService* dialogs = PathDialogService::get();
    if (!dialogs || !isValueEnabled())
        return false;
    // A typed path is the dialog's start; a refused one leaves the held path.
    static_cast<void>(applyText());
    PathDialogService::Request request;
    // Folder mode wins over kMustExist. For files, the bit selects the open dialog, and without it
    // the save dialog is used, which suits a file yet to be created.
    request.mode = isFolderMode()         ? PathDialogService::kFolder
                   : (style & kMustExist) ? PathDialogService::kOpenFile
                                          : PathDialogService::kSaveFile;
    request.start = path;
    request.fileTypes = &fileTypes;
    request.window = getWindow();
    FNPath chosen(pathType());
    // Holds the selector alive while the dialog runs, since its owner could let go of it
    // meanwhile. The matching release comes after the last use of a member; only the local result
    // is read after it.
    addRef();
    const bool picked = dialogs->run(request, chosen);
    if (picked)
    {
        path->assign(chosen);
        // As an edit, as a typed path is: the value's target reads the new
        // path, even when it is the same file chosen again.
        String text;
        path->getFullPath(text);
        value->editString(ConstString(text));
        changed(1);
    }
    release();
    return picked;
}

void UPathSelectorView::updateFrom(CmObject* changed, std::int32_t message)
{
    // Serves two senders, told apart by the object: the selector's own value and the value of the
    // button. The parameter hides the method changed, hence the explicit this below.
    checkThread();
    if (changed == value)
    {
        if (message != 1)
            return;
        if (button)
            button->setEnabled(value->isEnabled());
        // Writing the text back may bring another notice, but the next pass produces the same text
        // and the exchange ends there.
        static_cast<void>(applyText());
        this->changed(1);
        return;
    }
    auto* pressed = dynamic_cast<UValue*>(changed);
    // Only a nonzero value counts as a press, so the button's return to 0 does not open the dialog
    // again.
    if (pressed && pressed->isTypeOf("UValue", true) && pressed->getTag() == kBrowseTag && pressed->getValue() != 0)
        static_cast<void>(browse());
}
