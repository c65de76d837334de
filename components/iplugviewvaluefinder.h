#pragma once

// IPlugViewValueFinder: asked of the controllers of the windows and base
// views around a UPlugView when something looks for the value under a
// point of the plug-in's view (UView::findValueAt). No class of this
// program answers it; a host built on the framework may, to offer a
// plug-in's parameters as values. The flag is passed through as the
// caller gave it; its meaning is the implementer's.
//
// Threads: main thread only.

#include "base/funknown.h"

class IEmbeddedView;
class String;
class UValue;
struct Point;

class IPlugViewValueFinder : public FUnknown
{
public:
    static constexpr FUID iid{0x455ACF6C, 0x1D1747EB, 0xB78FB2E4, 0x56CA94C8};

    // True with the value (and its name) found for the point of the view.
    virtual bool findValue(IEmbeddedView* view, Point* where, bool flag, UValue*& value, String& name) = 0;
};
