// Every test program runs in its own build folder, however it is started:
// ctest starts it there, and a program started by hand from elsewhere (the
// source tree, say) changes there before main. So the pictures and other
// files tests write with relative paths always land beside the program in
// the build tree, never in the folder it was started from.

#include <filesystem>
#include <system_error>

namespace
{
[[maybe_unused]] const bool inBuildFolder = []
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(program.parent_path(), error);
    return !error;
}();
} // namespace
