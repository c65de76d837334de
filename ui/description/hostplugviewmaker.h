#pragma once

// The wrapping of a framework view as an embedded view for a plug-in (the
// wizard service's createPlugView, and createPlugViewObsolete for plug-ins
// of the older interface generation). The wrapper classes belong to the
// component library above this one, which installs its maker during static
// initialisation; until then no view can be handed out that way.
//
// Threads: install during static initialisation; calls on the main thread.

class FUnknown;
class UView;

// Takes over the caller's reference to the view and answers the embedded
// view's interface (of the older generation with `older`) with one
// reference for the caller; null when it made none (the view is then
// released).
using HostPlugViewMaker = FUnknown* (*)(UView* view, bool older);

// Null removes it.
void setHostPlugViewMaker(HostPlugViewMaker maker);
[[nodiscard]] FUnknown* makeHostPlugView(UView* view, bool older);
