#pragma once

// The image import: the table that maps a file type to its graphic file
// handler, and the reading of image files into new UDIBitmaps through it.
// A catch-all type ("Meta Bitmap Importer") holds the handler for files
// whose own type has none. The BMP handler registers itself
// (ubitmapfilehandler.h); image formats of the platform's imaging library
// are not offered.
//
// Bitmaps are written back out through the handler of the target's type
// (exportTo), after the handler's options dialog when the caller asks for
// it. The file selectors for images offer the types of the table
// (listImportTypes), the open selector with a preview of the file under the
// cursor. The dialogs come from the shell through ImageDialogs; without
// them no options are asked and no preview is shown.
//
// Threads: main thread only.

#include "base/ffiletype.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class CmContainer;
class CmObject;
class FNPath;
class FObject;
class FStream;
class UDIBitmap;
class UGraphicFileHandler;
class UView;

// The shell's dialogs of the image import and export.
class ImageDialogs
{
public:
    // Runs the "Image Options" dialog around a handler's options view
    // (borrowed); true when the user confirmed.
    virtual bool runImageOptions(UView* optionsView) = 0;
    // Tells the user why an export failed (a plain alert).
    virtual void showExportError(const char16_t* text) = 0;
    // A new preview of the image files a file selector shows, of the size,
    // with one reference for the caller; it hears the selector's
    // "FileSelector" messages. Null when there is none.
    virtual CmObject* makeImagePreview(std::int32_t width, std::int32_t height) = 0;

    // The installed one (not owned), or null; install(nullptr) removes it.
    static ImageDialogs* get();
    static void install(ImageDialogs* dialogs);

protected:
    ~ImageDialogs() = default;
};

// The handler table takes over the caller's reference to handler and keeps a
// copy of the type. False, and the handler released, when the type already
// has a handler or either is missing.
[[nodiscard]] bool registerImportHandler(const FFileType& type, UGraphicFileHandler* handler);
// The handler for the type (borrowed), or null.
UGraphicFileHandler* findImportHandler(const FFileType& type);
// The catch-all image type.
const FFileType& getMetaBitmapType();

// A new bitmap read from the stream's position, whose type is detected from
// its content (the catch-all type when nothing knows it). Without a handler,
// or when the handler fails, the bitmap is 1 by 1 without pixels: callers
// test hasPixels.
[[nodiscard]] UDIBitmap* importBitmap(FStream* stream, std::int32_t depth);
// The same from a file, chosen by the path's file type.
[[nodiscard]] UDIBitmap* importBitmap(FNPath* path, std::int32_t depth);
// The same from the data resource (RT_RCDATA) of that number of a module
// (null: the program), its type detected from its content; the bitmap has
// the constant alpha 255.
[[nodiscard]] UDIBitmap* importBitmap(std::int32_t resourceNumber, HMODULE module, std::int32_t depth);

// Appends the table's file types (the table's own objects, borrowed, in the
// order they were registered), the catch-all type left out; with
// writableOnly only the types whose handler can write.
void listImportTypes(CmContainer& list, bool writableOnly);
// Whether a handler reads files of the path's type; never for "psd" files,
// whose layers no handler here reads.
[[nodiscard]] bool canImport(FNPath* path);

// Writes the bitmap through the handler of the stream's file type (the
// bitmap file's handler when the type has none). With askOptions and a
// handler that has options, the options dialog runs first and cancelling
// it writes nothing; a failure is told to the user when options were asked
// for. False when nothing or not all was written.
[[nodiscard]] bool exportTo(UDIBitmap& bitmap, FStream* stream, bool askOptions, std::int32_t options);
// The same into a file, created or truncated, of the path's type.
[[nodiscard]] bool exportTo(UDIBitmap& bitmap, FNPath* path, bool askOptions, std::int32_t options);

// Asks where to save an image, offering the writable types and starting at
// the type chosen last time and at startPath (may be null); the chosen path
// with one reference for the caller, or null. parentWindow (may be null)
// owns the dialog.
[[nodiscard]] FNPath* chooseImageToSave(const char16_t* title, FNPath* startPath, FObject* parentWindow);
// Asks for an image to open among every importable type, with a preview of
// 200 by 150 pixels when withPreview; the path with one reference for the
// caller, or null.
[[nodiscard]] FNPath* chooseImageToOpen(const char16_t* title, bool withPreview);
