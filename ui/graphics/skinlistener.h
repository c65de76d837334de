#pragma once

// SkinListener: embedded in graphics objects that keep what they took from
// the application's UI description (skin bitmaps and collections), so that
// they take it again after the description was reloaded. The layer that
// owns the description calls descriptionReloaded() after every reload;
// until it does, listeners keep what they have.
//
// Threads: main thread only.

#include <vector>

class SkinListener
{
public:
    // Joins the list of listeners when asked to (copies of skin objects do
    // not: they keep what they were copied with).
    explicit SkinListener(bool listen = true);
    virtual ~SkinListener();
    SkinListener(const SkinListener&) = delete;
    SkinListener& operator=(const SkinListener&) = delete;

    virtual void skinReloaded() = 0;

    // Tells every listener, in the order they joined. A listener that goes
    // or joins while they are told is handled safely: one that went is not
    // told, one that joined is told next time.
    static void descriptionReloaded();

private:
    bool listening;
};
