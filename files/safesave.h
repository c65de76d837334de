#pragma once

// Saving a whole file so that a failure loses nothing: the content is
// written to a new file beside the target, and that file takes the
// target's place only when every byte was written. A failed save (a full
// disk, a writer that fails) leaves the previous file as it was and no new
// file behind.

#include <functional>

class FNPath;
class FStream;

// write gets the open stream of the new file and answers whether it wrote
// everything. True when the target holds the new content.
[[nodiscard]] bool saveFileSafely(const FNPath& target, const std::function<bool(FStream*)>& write);
