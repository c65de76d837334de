#pragma once

// createPlugViewControl: an embedded view (IEmbeddedView) as a framework
// view. A framework view that went out wrapped (UHostPlugView) comes back
// as itself, and the wrapper lets go of it; any other embedded view that
// can live in a native window ("HWND") is hosted by a new UPlugView of the
// size it reports. createPlugViewControlObsolete does the same for the
// older generation (UHostPlugViewObsolete, UPlugViewObsolete), without a
// platform type; a view without IEmbeddedViewOld2 starts with no size.
//
// Threads: main thread only.

class IEmbeddedView;
class IEmbeddedViewOld;
class UView;

// Takes over the caller's reference to the embedded view, except when it
// answers null (a view that refuses "HWND", or a wrapper that lost its
// view): the caller keeps it then. The view comes with one reference for
// the caller.
[[nodiscard]] UView* createPlugViewControl(IEmbeddedView* view);

// Takes over the caller's reference, except when it answers null (a
// wrapper that lost its view).
[[nodiscard]] UView* createPlugViewControlObsolete(IEmbeddedViewOld* view);
