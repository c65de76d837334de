#include "ui/values/upathselectorview.h"

#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/ustringvalue.h"

#include <algorithm>

namespace
{
// The label's width before the control library's labels size themselves.
constexpr std::int32_t kLabelWidth = 10;
// Room beside the button's text.
constexpr std::int32_t kButtonTextMargin = 8;

std::int32_t metric(UScheme* scheme, const char* name, std::int32_t fallback)
{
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
    updateText();
    value->addDependent(this);
    layoutParts();
}

UPathSelectorView::UPathSelectorView(const UPathSelectorView& other)
    : UView(other), style(other.style), path(other.path), value(other.value), buttonText(other.buttonText),
      fileTypes(other.fileTypes), labelRect(other.labelRect), fieldRect(other.fieldRect),
      buttonRect(other.buttonRect)
{
    path->addRef();
    value->addRef();
}

UPathSelectorView::~UPathSelectorView()
{
    value->removeDependent(this);
    value->release();
    path->release();
}

std::uint16_t UPathSelectorView::pathType() const
{
    return isFolderMode() ? FPath::kFolder : FPath::kFile;
}

void UPathSelectorView::layoutParts()
{
    UScheme* scheme = getScheme();
    const std::int32_t h = metric(scheme, "datafieldheight", 20);
    const std::int32_t bh = metric(scheme, "buttonheight", 22);
    const std::int32_t m = metric(scheme, "margin", 8);
    const std::int32_t w = std::max(getWidth(), 2 * metric(scheme, "buttonwidth", 80));
    Point row(0, 0);
    labelRect = Rect();
    if (!getTitle().isEmpty())
    {
        labelRect = Rect(0, 0, kLabelWidth, h);
        if (scheme)
            labelRect.right = measureStringWidth(scheme->getFont(UScheme::kLabelFont), getTitle().text16());
        row = (style & kLabelAbove) ? Point(0, labelRect.bottom + m / 2) : Point(labelRect.right + m, 0);
    }
    std::int32_t fieldEnd = w;
    buttonRect = Rect();
    if (!buttonText.isEmpty())
    {
        std::int32_t bw = 2 * kButtonTextMargin;
        if (scheme)
            bw += measureStringWidth(scheme->getFont(UScheme::kLabelFont), buttonText.text16());
        buttonRect = Rect(w - bw, row.y, w, row.y + bh);
        fieldEnd = buttonRect.left - m;
    }
    fieldRect = Rect(row.x, row.y, std::max(fieldEnd, row.x), row.y + h);
    if (!buttonRect.isEmpty() && h < bh)
        fieldRect.offset(0, (bh - h) / 2);
}

bool UPathSelectorView::sizeChanged(const Rect& oldBounds)
{
    layoutParts();
    return UView::sizeChanged(oldBounds);
}

void UPathSelectorView::setPath(FNPath* newPath)
{
    checkThread();
    if (!newPath)
        return;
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
    invalidate();
}

bool UPathSelectorView::checkPath(FNPath& candidate) const
{
    if (!(style & kMustExist))
        return true;
    FNFileSystem* files = FNFileSystem::instance();
    if (!files)
        return false;
    return isFolderMode() ? files->folderExists(&candidate) : files->exists(&candidate);
}

void UPathSelectorView::applyText()
{
    FNPath typed(value->getTextString(), pathType());
    if (!checkPath(typed))
    {
        String text;
        path->getFullPath(text);
        value->setString(ConstString(text));
        return;
    }
    path->assign(typed);
}

bool UPathSelectorView::hasPath() const
{
    String text;
    return path->getFullPath(text) && !text.isEmpty();
}

void UPathSelectorView::setEnabled(bool on)
{
    checkThread();
    value->setEnabled(on);
    invalidate();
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
    applyText();
    PathDialogService::Request request;
    request.mode = isFolderMode()         ? PathDialogService::kFolder
                   : (style & kMustExist) ? PathDialogService::kOpenFile
                                          : PathDialogService::kSaveFile;
    request.start = path;
    request.fileTypes = &fileTypes;
    request.window = getWindow();
    FNPath chosen(pathType());
    addRef();
    const bool picked = dialogs->run(request, chosen);
    if (picked)
    {
        path->assign(chosen);
        updateText();
    }
    release();
    return picked;
}

void UPathSelectorView::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    if (changed != value || message != 1)
        return;
    invalidate();
    applyText();
    this->changed(1);
}

bool UPathSelectorView::onMouseDown(Point& local)
{
    if (!buttonRect.isEmpty() && buttonRect.pointInside(local))
    {
        browse();
        return true;
    }
    return UView::onMouseDown(local);
}

bool UPathSelectorView::drawContent(Rect& update)
{
    UScheme* scheme = getScheme();
    if (scheme)
    {
        UDrawPort port(this);
        const bool enabled = isValueEnabled();
        UFont font = scheme->getFont(UScheme::kLabelFont);
        font.setColor(scheme->getColor(enabled ? UScheme::kLabelColor : 21));
        port.setFont(font);
        if (!labelRect.isEmpty())
            port.drawStringInRect(getTitle().text16(), labelRect, UDrawDevice::kAlignLeft, 0);
        scheme->drawDataField(port, fieldRect);
        font.setColor(scheme->getColor(enabled ? UScheme::kDataFieldFore : 21));
        port.setFont(font);
        port.drawStringInRect(value->getTextString().text16(), fieldRect, UDrawDevice::kAlignLeft, 3);
        if (!buttonRect.isEmpty())
        {
            scheme->drawButton(port, buttonRect, buttonText.text16());
        }
    }
    return UView::drawContent(update);
}
