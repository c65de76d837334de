#pragma once

// UCursor: a named mouse cursor. Views, tools and the desktop ask for
// cursors by name; the seventeen standard names ("arrow", "cross", "no",
// "help", "beam", "size-horizontal", "size-vertical", "size-nw-se",
// "size-sw-ne", "size-all", "wait", "copy", "pointhand", "movehand",
// "split-horizontal", "split-vertical", "pencil") are made from the
// platform's cursors on first use, and a skin registers its own cursors
// under any name, made from cursor files or images. Names compare exactly.
// Cursor resources of modules are cursor files too: this class reads them
// for ResourceStreamReference::loadCursor.
//
// The list of names lives until the program ends and keeps a reference on
// each cursor.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/point.h"

class FStream;
class PlatformCursor;
class UDIBitmap;

class UCursor : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UCursor, CmObject)

    // Takes over the caller's reference to platform.
    explicit UCursor(PlatformCursor* platform) : platform(platform) {}
    // Shares the platform cursor with a reference of its own.
    UCursor(const UCursor& other);
    UCursor& operator=(const UCursor&) = delete;
    ~UCursor() override;

    CmObject* clone() const override { return new UCursor(*this); }

    // The cursor registered under name, else the standard cursor of that
    // name (made once), else null. The list keeps the object: no reference
    // for the caller.
    static UCursor* getCursor(const char* name);
    // The list keeps cursor under name with a reference, in place of any
    // earlier one; a null cursor removes the name.
    static void registerCursor(UCursor* cursor, const char* name);
    // getCursor, then set when there is one.
    static void setNamedCursor(const char* name);
    // Shows or hides the mouse pointer (the platform's show counter).
    static void showCursor(bool show);

    // The first 32 by 32 image of a cursor file; null when the stream is not
    // of the cursor file type, is no cursor file or holds no usable image.
    [[nodiscard]] static UCursor* loadCursorFile(FStream* stream);
    // From a 32-bit image and its hotspot; null when the platform refuses.
    [[nodiscard]] static UCursor* createCursorObject(UDIBitmap* image, const Point& hotspot);
    // Mac type "curs", extension "cur".
    static const FFileType& cursorFileType();

    // Makes this the current mouse cursor.
    void set();
    PlatformCursor* getPlatformCursor() const { return platform; }

private:
    PlatformCursor* platform;
};
