/*
 * Lets the user edit a copy of the global modifier pool and moves the result back on request.
 * createView makes the copy, apply and resetToDefault carry keys between pools through a temporary
 * attribute set, and discardEdit ends the edit. A snapshot shared by the whole file holds the keys
 * from before the first restore and is the source for resetting.
 */
#include "editing/trees/geditmodifierpreference.h"

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "base/urect.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifierview.h"
#include "files/fattributes.h"
#include "files/objectfile.h"
#include "files/translator.h"

#include <algorithm>

MetaClass GEditModifierPreference::metaClassRecord("GEditModifierPreference", nullptr, nullptr, nullptr);

namespace
{
// The narrowest page.
constexpr std::int32_t kMinimumWidth = 350;

// The global pool as it was before the user's assignments were first read.
GEditModifierPool* snapshot = nullptr; // counted

bool releaseSnapshot()
{
    if (snapshot)
        snapshot->release();
    // Cleared so that a second call finds nothing to release.
    snapshot = nullptr;
    return true;
}
OneTimeProcedure snapshotRelease(false, releaseSnapshot, "GEditModifierPreference", 50);
} // namespace

GEditModifierPreference::GEditModifierPreference()
{
    setName(Translator::translate(u"Tool Modifiers"));
}

GEditModifierPreference::~GEditModifierPreference()
{
    discardEdit();
}

UView* GEditModifierPreference::createView(const URect& frame)
{
    // An edit in progress is kept when the view is made again; only the view is replaced.
    if (!workingCopy)
        workingCopy = new GEditModifierPool(GEditModifierPool::global());
    Rect rect = frame;
    // With left 10 and right 200 the right edge becomes 360; a frame already wider than the
    // minimum keeps its own.
    rect.right = std::max(rect.right, rect.left + kMinimumWidth);
    if (view)
        view->release();
    view = new GEditModifierView(rect, workingCopy);
    // The reference from new goes to the caller; this one is the page's own, given back by the
    // next createView or by discardEdit.
    view->addRef();
    return view;
}

void GEditModifierPreference::apply()
{
    if (!workingCopy)
        return;
    SharedRef<FAttributes> attributes(new FAttributes);
    workingCopy->storeAttributes(attributes);
    // Goes through attributes instead of swapping pools, so the global pool keeps its set objects
    // and only their keys change.
    GEditModifierPool::global().restoreAttributes(attributes);
}

void GEditModifierPreference::resetToDefault()
{
    if (!snapshot || !workingCopy)
        return;
    SharedRef<FAttributes> attributes(new FAttributes);
    snapshot->storeAttributes(attributes);
    // Only the working copy is reset; the global pool keeps the user's keys until apply.
    workingCopy->restoreAttributes(attributes);
    if (view)
        view->updateFrom(workingCopy, 1);
}

void GEditModifierPreference::discardEdit()
{
    if (workingCopy)
        workingCopy->release();
    // Both pointers are cleared, which makes a repeated call harmless, such as the one from the
    // destructor.
    workingCopy = nullptr;
    if (view)
        view->release();
    view = nullptr;
}

bool GEditModifierPreference::getPersistentName(String& out) const
{
    out.assign16(kSettingsFile);
    return true;
}

void GEditModifierPreference::storeToDefaults()
{
    static_cast<void>(saveObjectFile(String(kSettingsFile), kSettingsRoot, this, false));
}

void GEditModifierPreference::loadFromDefaults()
{
    static_cast<void>(loadObjectFile(String(kSettingsFile), kSettingsRoot, this));
}

bool GEditModifierPreference::storeAttributes(FAttributes* attributes)
{
    GEditModifierPool* pool = workingCopy ? workingCopy : &GEditModifierPool::global();
    return pool->storeAttributes(attributes);
}

bool GEditModifierPreference::restoreAttributes(FAttributes* attributes)
{
    // Must come before the restore below, and only once. If an action was registered with 2 and
    // the file says 4, the snapshot keeps 2 while the pool gets 4; a snapshot taken later would
    // hold 4.
    if (!snapshot)
        snapshot = new GEditModifierPool(GEditModifierPool::global());
    GEditModifierPool* pool = workingCopy ? workingCopy : &GEditModifierPool::global();
    pool->restoreAttributes(attributes);
    if (view)
        view->invalidate();
    return true;
}
