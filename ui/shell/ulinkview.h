#pragma once

// ULinkView: a clickable view that carries an address (a web or mail
// address) and asks the current browser (ghtmlbrowser.h) to open it; the
// address is its tool tip and the pointer becomes a pointing hand over it.
// createLinkView shows an underlined text, createImageLinkView a picture.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/values/uview.h"

class UBitmap;
class ULabel;

class ULinkView : public UView
{
public:
    DECLARE_CLASS_NAMES(ULinkView, UView)

    ULinkView() = default;
    ULinkView(const Rect& frame, const char16_t* url);
    // The copy has no sub-views, so no label either.
    ULinkView(const ULinkView& other) : UView(other), url(other.url) {}

    CmObject* clone() const override { return new ULinkView(*this); }
    void setTitle(const char16_t* text) override;
    bool onMouseEnter(Point& local) override;
    // "mailto:" addresses go to the browser's mailTo, others to openUrl,
    // both at the next idle turn; without a browser or an address the
    // view's default.
    bool onMouseDown(Point& local) override;

    void setUrl(const char16_t* text);
    const FString& getUrl() const { return url; }
    void setLabel(ULabel* view) { label = view; }
    ULabel* getLabel() const { return label; }

private:
    // A sub-view; not counted.
    ULabel* label = nullptr;
    FString url;
};

// A link view showing the title underlined in the link colour, sized to it.
ULinkView* createLinkView(const Rect& frame, const char16_t* title, const char16_t* url);
// A link view showing the bitmap over the whole rectangle.
ULinkView* createImageLinkView(const Rect& frame, UBitmap* bitmap, const char16_t* url);
