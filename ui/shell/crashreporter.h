#pragma once

// CrashReporter: writes a text report of a fatal processor fault (an access
// violation, an illegal instruction, a division by zero) so that a user can
// send it in. The program's entry keeps a CrashReporterGuard alive for its
// whole run; while it lives a fault writes a report and the process then
// ends as it would have without the reporter.
//
// Reports are appended to "Crash Log.txt" in the settings folder, a name the
// reporter chooses itself, so it can never overwrite the program. It writes
// only into a log it made: a file of that name that does not begin the way
// every report begins, or that is not a plain file, is left alone and the
// report is not written. Reports of several threads are written one after
// the other. Once installed, a report names the program file and its time,
// so that it tells which build failed.
//
// Threads: install and uninstall on the main thread; faults are reported on
// the thread that raised them.

#include <cstdint>
#include <ctime>
#include <string>

struct CrashRecord
{
    std::uint32_t code = 0;        // the exception code (0xC0000005 access violation, ...)
    const void* address = nullptr; // where the fault happened
    std::tm localTime{};           // when
    // The processor's registers at the fault, when the signal handed them
    // over: the integer registers in kRegisterNames' order, and the x87
    // control, status and tag words.
    static constexpr int kRegisterCount = 18;
    static constexpr const char* kRegisterNames[kRegisterCount] = {
        "RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP", "R8",
        "R9",  "R10", "R11", "R12", "R13", "R14", "R15", "RIP", "Flags"};
    bool hasRegisters = false;
    std::uint64_t registers[kRegisterCount] = {};
    bool hasFloatState = false;
    std::uint16_t floatControl = 0;
    std::uint16_t floatStatus = 0;
    std::uint16_t floatTag = 0;
};

class CrashReporter
{
public:
    // The name of an exception code, empty for codes without one.
    static const char* exceptionName(std::uint32_t code);
    // The log's path in the given folder.
    static std::string logPathIn(const std::string& folder);

    // Appends the report to the log in the folder; false when the log could
    // not be opened or is not the reporter's.
    static bool writeReport(const std::string& folder, const CrashRecord& record);

    // Reports faults into the settings folder from now on; the user's
    // choice to be warned no more is forgotten.
    static void install();
    static void uninstall();

    // The code of a C++ exception that escaped the code handling a message.
    static constexpr std::uint32_t kLanguageException = 0xE06D7363;

    // A fault nobody handles: the report is written when the reporter is
    // installed. 1: the process goes on to end (the fault handler raises
    // the fault again after it).
    static std::int32_t unhandledExceptionFilter(const CrashRecord& record);

    // A fault while a message was handled, after which the message loop
    // goes on. Breakpoints and single steps are let through at once; after
    // the user chose to be warned no more, every fault is. Otherwise the
    // report is written (when installed) and the user is told, with the
    // program's name and the log's path, in the platform's message box (on
    // top, error icon, OK and Cancel, no owner) and asked whether to be
    // warned of further ones: Cancel means no more. Always 1 (handled).
    static std::int32_t dispatchExceptionFilter(const CrashRecord& record);
    // Whether the user chose to be warned no more in this run.
    static bool warningsSuppressed();
};

class CrashReporterGuard
{
public:
    CrashReporterGuard() { CrashReporter::install(); }
    ~CrashReporterGuard() { CrashReporter::uninstall(); }
    CrashReporterGuard(const CrashReporterGuard&) = delete;
    CrashReporterGuard& operator=(const CrashReporterGuard&) = delete;
};
