#pragma once

// Programming errors: calls that break a rule of the code itself (a view
// touched from a thread other than the main one, an index the caller had to
// check). A debug build checks such rules with QF_ASSERT; a broken rule is
// reported through reportProgrammingError. By default the report goes to
// the standard error stream and the process aborts, so that a test that
// breaks a rule fails loudly. A test that wants to see the report installs a
// handler (ProgrammingErrorRecorder); the call then goes on as well as it can.
// Release builds (NDEBUG) do not evaluate the checks.
//
// Threads: any thread may report; the handler is installed for the process.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

using ProgrammingErrorHandler = std::function<void(const std::string& text)>;

// Reports a broken rule; returns only when a handler is installed.
void reportProgrammingError(const std::string& text);

// Installs a handler for the whole process (null restores the default);
// returns the previous one.
ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler);

// Records every report while it lives instead of aborting.
class ProgrammingErrorRecorder
{
public:
    ProgrammingErrorRecorder();
    ~ProgrammingErrorRecorder();
    ProgrammingErrorRecorder(const ProgrammingErrorRecorder&) = delete;
    ProgrammingErrorRecorder& operator=(const ProgrammingErrorRecorder&) = delete;

    std::vector<std::string> reports() const;
    std::size_t count() const;
    // Whether some report contains the text.
    bool contains(const std::string& text) const;

private:
    mutable std::mutex lock;
    std::vector<std::string> recorded;
    ProgrammingErrorHandler previous;
};

#ifdef NDEBUG
#define QF_ASSERT(expression, text) static_cast<void>(0)
#else
#define QF_ASSERT(expression, text)                                                                          \
    ((expression) ? static_cast<void>(0)                                                                     \
                  : reportProgrammingError(std::string(text) + " (" #expression ") at " + __FILE__ + ":" +   \
                                           std::to_string(__LINE__)))
#endif
