/*
 * Turns a mouse press on a view into a request to the current browser to open the address that the
 * view carries. setUrl changes the address and the tool tip together, and onMouseDown reads the
 * address at each press, so a new one counts from the next press on. The two functions at the end
 * build a complete view around a text label or a picture; the text form also registers its label,
 * which setTitle needs to have any effect.
 */
#include "ui/shell/ulinkview.h"

#include "ui/controls/uimage.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ghtmlbrowser.h"

namespace
{
constexpr const char16_t* kMailPrefix = u"mailto:";
// Must equal the length of kMailPrefix, as it bounds both the comparison and the cut.
constexpr std::int32_t kMailPrefixLength = 7;
// The scheme's colour of links.
constexpr std::int32_t kLinkColor = 35;
} // namespace

ULinkView::ULinkView(const Rect& frame, const char16_t* address) : UView(frame)
{
    setUrl(address);
}

void ULinkView::setUrl(const char16_t* text)
{
    url = text ? text : u"";
    setTooltip(url.text16());
}

void ULinkView::setTitle(const char16_t* text)
{
    if (label)
        label->setTitle(text);
}

bool ULinkView::onMouseEnter(Point& local)
{
    setCursor("pointhand");
    return UView::onMouseEnter(local);
}

bool ULinkView::onMouseDown(Point& local)
{
    GHTMLBrowser* browser = GHTMLBrowser::getCurrent();
    if (!browser || url.isEmpty())
        return UView::onMouseDown(local);
    if (url.compare(0, String(kMailPrefix), kMailPrefixLength) == 0)
    {
        // The cut is made on a copy, so url keeps its prefix: "mailto:info" is posted as "info".
        String address(url);
        address.remove(0, kMailPrefixLength);
        browser->postMailTo(address.text16());
    }
    else
        browser->postOpenUrl(url.text16());
    return true;
}

ULinkView* createLinkView(const Rect& frame, const char16_t* title, const char16_t* url)
{
    auto* label = new ULabel(Rect(0, 0, frame.width(), frame.height()), title, ULabel::kAlignLeft,
                             ULabel::kFitWidth);
    UFont font(label->getFont());
    UScheme* scheme = UScheme::getDefault();
    font.setColor(scheme ? scheme->getColor(kLinkColor) : UColor("blue", 0));
    font.setStyle(UFont::kUnderline);
    label->setFont(font);
    label->sizeToFit(0, 0);
    auto* link = new ULinkView(frame, url);
    link->addView(label);
    link->setLabel(label);
    link->sizeToFit(0, 0);
    label->setAttachment(UView::kAttachAll);
    return link;
}

ULinkView* createImageLinkView(const Rect& frame, UBitmap* bitmap, const char16_t* url)
{
    auto* link = new ULinkView(frame, url);
    link->addView(new UImage(Rect(0, 0, frame.width(), frame.height()), bitmap));
    return link;
}
