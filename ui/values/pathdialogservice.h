#pragma once

// PathDialogService: the seam through which views ask the user for a file
// or folder path. The application shell installs the platform's file and
// folder dialogs; until it does there is none, and asking changes nothing.
//
// Threads: main thread only.

#include <cstdint>
#include <vector>

class FFileType;
class FNPath;
class UView;

class PathDialogService
{
public:
    // Dialog modes.
    static constexpr std::int32_t kOpenFile = 0;
    static constexpr std::int32_t kSaveFile = 2;
    static constexpr std::int32_t kFolder = 3;

    struct Request
    {
        std::int32_t mode = kOpenFile;
        // The dialog's title; null or empty: the dialog's own.
        const char16_t* title = nullptr;
        // Where the dialog starts; may be empty.
        const FNPath* start = nullptr;
        // The file types offered, first one chosen; not owned.
        const std::vector<FFileType*>* fileTypes = nullptr;
        // The window the dialog belongs to, or null.
        UView* window = nullptr;
    };

    virtual ~PathDialogService() = default;
    // True with the chosen path in out; false when the user cancelled.
    [[nodiscard]] virtual bool run(const Request& request, FNPath& out) = 0;

    // The installed service (not owned), or null.
    static PathDialogService* get();
    static void install(PathDialogService* service);
};
