#pragma once

// OleDropSource: the source side of a drag that starts in this program: it
// drops when the mouse buttons are up, cancels on Escape, and shows its own
// cursor (made from the drag's bitmap) while the target would copy or move.
// runPlatformDrag runs the platform's drag loop with it.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32.h"

class IDataSource;
class UBitmap;
class UView;
struct Point;

class OleDropSource : public CmObject, public IDropSource
{
public:
    OleDropSource() = default;
    OleDropSource(const OleDropSource&) = delete;
    OleDropSource& operator=(const OleDropSource&) = delete;
    ~OleDropSource() override;

    // A cursor of the bitmap with its hot spot (null: 0, 0), replacing the
    // one made before.
    void setCursor(UBitmap& bitmap, const Point* hotSpot);
    HCURSOR getCursor() const { return cursor; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CmObject::addRef(); }
    ULONG Release() override { return CmObject::release(); }
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;

private:
    HCURSOR cursor = nullptr; // owned
};

// Drop results of a drag.
constexpr std::int32_t kDropNothing = 0;
constexpr std::int32_t kDropMoved = 1;
constexpr std::int32_t kDropCopied = 2;

// Runs the platform's drag loop with the source's data, allowing copy and
// move; answers kDropNothing, kDropMoved or kDropCopied. The bitmap (may be
// null) becomes the drag cursor. The view is the caller's; the loop does not
// use it.
[[nodiscard]] std::int32_t runPlatformDrag(UView* sourceView, IDataSource* source, UBitmap* dragBitmap,
                                           const Point* hotSpot);
