#include "components/plugviewcontrol.h"

#include "base/sharedref.h"
#include "components/uhostplugview.h"
#include "components/uhostplugviewobsolete.h"
#include "components/uplugview.h"
#include "components/uplugviewobsolete.h"

namespace
{
// The framework view inside a wrapper of the program's own class, taken
// out of it with the caller's reference to the wrapper; null when the
// object is no such wrapper (also when the wrapper holds no view any
// more: the caller keeps its reference then). Only the program's own
// objects answer the framework's identity, so a foreign view is never
// taken for a wrapper.
template <class Wrapper> UView* unwrap(FUnknown* view, const char* className, bool& isWrapper)
{
    CmObject* object = unknownToCmObject(view);
    isWrapper = object && object->isTypeOf(className, false);
    if (!isWrapper)
        return nullptr;
    auto* wrapper = static_cast<Wrapper*>(object);
    UView* hosted = wrapper->getHosted().takeView();
    if (hosted)
        wrapper->release(); // the caller's reference
    return hosted;
}
} // namespace

UView* createPlugViewControl(IEmbeddedView* view)
{
    if (!view)
        return nullptr;
    bool isWrapper = false;
    UView* own = unwrap<UHostPlugView>(view, "UHostPlugView", isWrapper);
    if (isWrapper)
        return own;
    if (view->supportsPlatformType("HWND") != 0)
        return nullptr;
    Rect size;
    view->getViewSize(&size);
    return new UPlugView(Rect(0, 0, size.width(), size.height()), u"", view);
}

UView* createPlugViewControlObsolete(IEmbeddedViewOld* view)
{
    if (!view)
        return nullptr;
    bool isWrapper = false;
    UView* own = unwrap<UHostPlugViewObsolete>(view, "UHostPlugViewObsolete", isWrapper);
    if (isWrapper)
        return own;
    Rect size;
    if (QueryPtr<IEmbeddedViewOld2> view2(view); view2)
        view2->getViewSize(&size);
    return new UPlugViewObsolete(Rect(0, 0, size.width(), size.height()), u"", view);
}
