#pragma once

// PlugViewHost: what the window layer asks of a view that hosts a plug-in's
// embedded view. The host itself (UPlugView) belongs to the component layer
// above this library; the plug-in wrapper window hands it the embedded
// view's requests and clicks, and a base view that becomes a window of its
// own asks it whether the plug-in can be resized.
//
// Threads: main thread only.

class IEmbeddedView;
class IEmbeddedViewFrame;
class UView;

class PlugViewHost
{
public:
    // The framework view that hosts: its window is the wrapper's parent.
    virtual UView* getHostView() = 0;
    // The hosted embedded view; never null, not counted.
    virtual IEmbeddedView* getEmbeddedView() = 0;
    // The host as the frame the embedded view asks for a new size through;
    // not counted.
    virtual IEmbeddedViewFrame* getHostFrame() = 0;

protected:
    ~PlugViewHost() = default;
};
