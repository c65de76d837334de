#pragma once

// Fatal faults of kernel-mode code. A real kernel stops the machine when a
// driver breaks one of its rules (lowering the IRQL above the current level,
// waiting at dispatch level, freeing pool twice, completing a request twice);
// the layer reports such a fault through nt::bugCheck. By default the report
// goes to the standard error stream and the process aborts, so a test that
// breaks a rule fails loudly. A test that wants to see the fault itself
// installs a handler (nt::BugCheckRecorder); the faulting call then returns
// and goes on as well as it can.

#include "platform/nt/irql.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace nt
{
using BugCheckHandler = std::function<void(const std::string& reason)>;

// Reports a broken rule; returns only when a handler is installed.
void bugCheck(const std::string& reason);

// Installs a handler for the whole process (null restores the default);
// returns the previous one.
BugCheckHandler setBugCheckHandler(BugCheckHandler handler);

// Records every fault while it lives instead of aborting.
class BugCheckRecorder
{
public:
    BugCheckRecorder();
    ~BugCheckRecorder();
    BugCheckRecorder(const BugCheckRecorder&) = delete;
    BugCheckRecorder& operator=(const BugCheckRecorder&) = delete;

    std::vector<std::string> reasons() const;
    size_t count() const;
    // Whether some recorded reason contains the text.
    bool contains(const std::string& text) const;
    void clear();

private:
    mutable std::mutex lock;
    std::vector<std::string> recorded;
    BugCheckHandler previous;
};
} // namespace nt

// Checks of the driver's own assumptions; a failed check is a fault.
#define ASSERT(expression)                                                                                   \
    ((expression) ? static_cast<void>(0)                                                                     \
                  : nt::bugCheck(std::string("assertion failed: " #expression " at ") + __FILE__ + ":" +     \
                                 std::to_string(__LINE__)))
#define NT_ASSERT(expression) ASSERT(expression)

// Code that may touch paged memory runs at most at APC level.
#define PAGED_CODE()                                                                                         \
    ((KeGetCurrentIrql() <= APC_LEVEL) ? static_cast<void>(0)                                                \
                                       : nt::bugCheck(std::string("paged code at raised IRQL at ") +         \
                                                      __FILE__ + ":" + std::to_string(__LINE__)))
