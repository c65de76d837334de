/*
 * Turns faults into text reports appended to a log in the settings folder. A fatal signal becomes
 * a CrashRecord, is written out and is then raised again, so the process still ends; a record
 * given to dispatchExceptionFilter takes the same writing path but is followed by a warning box,
 * after which the caller goes on. Both paths depend on install having fixed the folder and the
 * program's details beforehand, and without it they write nothing. The reports share one lock and
 * one file, which is appended to only when it begins as a report does.
 */
#include "ui/shell/crashreporter.h"

#include "base/fstring.h"
#include "files/fnpath.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "platform/win32.h"
#include "platform/win32/hostpath.h"
#include "ui/shell/uapplication.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <ucontext.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{
// Also the mark by which openOwnLog recognises its log: with a changed text, logs already on disk
// would be refused and no report would be added to them.
constexpr char kSeparator[] = "\r\n===================================================================\r\n";
constexpr char kRule[] = "-------------------------------------------------------------------\r\n";

struct NamedCode
{
    std::uint32_t code;
    const char* name;
};

// Searched from the top by exceptionName. codeOfSignal yields only some of these codes; the others
// can come in with a record built elsewhere.
constexpr NamedCode kNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// install and uninstall both loop over this list, so a signal added here is hooked and unhooked
// together. It also needs a case in codeOfSignal, or it is reported as 0xC0000005.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// Reports are written one at a time.
std::mutex reportLock;
// The folder reports go to, fixed at install so that a fault needs no
// allocation to find it.
std::string installedFolder;
// True only once the folder and the program's details are filled in. The filters write no report
// while it is false.
bool installed = false;
// Set when the user answered Cancel to the warning after a fault in the
// message loop; the rest of the run's faults there are handled silently.
std::atomic<bool> suppressWarnings{false};

// The first %s takes the program's name and the second the log's path, in the order
// dispatchExceptionFilter passes them.
const TranslatedText seriousProblem(
    "A serious problem has occurred: Please try to save your project under another name and then restart %s. "
    "If this problem persists please contact Velmorant Technical Support with a description of what you do to "
    "create this problem, and the created file %s.");
const TranslatedText furtherWarnings("Click 'OK' to be informed about further occurences of serious problems, or "
                                     "'Cancel' to suppress these warnings in case of cascading warnings!");
// The program file and its time (when it was built, as far as this host
// keeps it), read at install: a report names the build it comes from.
char programPath[4096] = {};
std::uint32_t imageTimeStamp = 0;
// Empty when the program file's time could not be read; the report then leaves out the timestamp
// and the program path.
char imageTimeText[32] = {};

// Gives a signal the matching code of the table above, using the signal's detail where one signal
// covers several faults. SIGFPE with FPE_INTDIV becomes 0xC0000094, which is printed as
// INT_DIVIDE_BY_ZERO, while a detail not singled out becomes 0xC0000090. SIGSEGV takes the
// default.
std::uint32_t codeOfSignal(int signal, int detail)
{
    switch (signal)
    {
    case SIGILL:
        return detail == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        return detail == FPE_INTDIV ? 0xC0000094 : detail == FPE_FLTDIV ? 0xC000008E : 0xC0000090;
    case SIGBUS:
        return 0x80000002;
    default:
        return 0xC0000005;
    }
}

void writeLine(int file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLine(int file, const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    // The length returned is that of the whole text, even when it was cut to fit. A text of 1500
    // characters therefore has to be clamped to the 1023 that the buffer holds before its zero.
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0)
        (void)!write(file, line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

std::string narrow(const std::u16string& text)
{
    std::string result;
    // Works on single UTF-16 units, so a character outside the basic plane comes out as two
    // question marks.
    for (char16_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// Opens the reporter's own log for appending: a new file, or one that
// begins as every report does. -1 otherwise.
int openOwnLog(const std::string& path)
{
    // O_EXCL makes this succeed only for a file that did not exist, so a file opened here needs no
    // look at its contents. O_NOFOLLOW keeps a symbolic link from leading the report to another
    // file.
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file >= 0)
        return file;
    if (errno != EEXIST)
        return -1;
    // Opened for reading too, because the start of the file is compared below. O_APPEND puts each
    // write at the end, wherever the file offset stands.
    file = open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat status
    {
    };
    char start[sizeof kSeparator - 1] = {};
    // The file must be a regular one and start with the whole separator, without its closing zero.
    // An empty or shorter file fails on the number of bytes read and is left untouched.
    const bool ours = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                      pread(file, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
                      std::memcmp(start, kSeparator, sizeof start) == 0;
    if (!ours)
    {
        close(file);
        return -1;
    }
    return file;
}

// Reads memory without faulting: false where it cannot be read.
bool readMemory(const void* address, unsigned char* bytes, std::size_t count)
{
    iovec local{bytes, count};
    iovec remote{const_cast<void*>(address), count};
    // The kernel does the copying, so an unmapped address gives an error or a short count instead
    // of a second fault. A partly readable range counts as unreadable.
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(count);
}

void writeModuleLine(int file, const void* address, const char* format)
{
    // The format must take two unsigned values and a string, in that order. An address 0x1234
    // bytes into a loaded module prints as 01:00001234 with the module's path; one outside every
    // module prints zeros and no path.
    Dl_info info{};
    const bool inModule = dladdr(address, &info) != 0 && info.dli_fname;
    const auto offset = inModule ? reinterpret_cast<std::uintptr_t>(address) -
                                       reinterpret_cast<std::uintptr_t>(info.dli_fbase)
                                 : 0;
    writeLine(file, format, static_cast<unsigned>(inModule ? 1 : 0), static_cast<unsigned>(offset),
              inModule ? info.dli_fname : "");
}

// The registers of the interrupted context, on the processors whose
// context layout the reporter knows.
void takeRegisters(void* context, CrashRecord& record)
{
#if defined(__x86_64__) && defined(__linux__)
    const auto* interrupted = static_cast<const ucontext_t*>(context);
    if (!interrupted)
        return;
    const greg_t* g = interrupted->uc_mcontext.gregs;
    // This order has to match CrashRecord::kRegisterNames, because writeReport pairs names and
    // values by index alone.
    const int order[CrashRecord::kRegisterCount] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI,
                                                    REG_RBP, REG_RSP, REG_R8,  REG_R9,  REG_R10, REG_R11,
                                                    REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};
    for (int i = 0; i < CrashRecord::kRegisterCount; ++i)
        record.registers[i] = static_cast<std::uint64_t>(g[order[i]]);
    record.hasRegisters = true;
    // The pointer may be null, and hasFloatState then stays as it was so that the report can skip
    // the section.
    if (const auto* fpu = interrupted->uc_mcontext.fpregs)
    {
        record.floatControl = fpu->cwd;
        record.floatStatus = fpu->swd;
        record.floatTag = fpu->ftw;
        record.hasFloatState = true;
    }
#else
    (void)context;
    (void)record;
#endif
}

// Gathers what the signal tells into a record and hands it to the same filter that other callers
// use. The time is taken here, so the report shows when the fault arrived and not when the lock
// was obtained.
void onFault(int signal, siginfo_t* info, void* context)
{
    std::time_t now = std::time(nullptr);
    CrashRecord record;
    record.code = codeOfSignal(signal, info ? info->si_code : 0);
    record.address = info ? info->si_addr : nullptr;
    takeRegisters(context, record);
    localtime_r(&now, &record.localTime);
    static_cast<void>(CrashReporter::unhandledExceptionFilter(record));
    // The handler was reset when it was entered: the fault, raised again,
    // ends the process as it would have without the reporter.
    std::raise(signal);
}
} // namespace

const char* CrashReporter::exceptionName(std::uint32_t code)
{
    for (const NamedCode& entry : kNames)
    {
        if (entry.code == code)
            return entry.name;
    }
    // An unknown code gives an empty text, not null, so the result can go straight to a %s.
    return "";
}

std::string CrashReporter::logPathIn(const std::string& folder)
{
    return folder + "/Crash Log.txt";
}

bool CrashReporter::writeReport(const std::string& folder, const CrashRecord& record)
{
    // Held until the report is complete, so the lines of two threads faulting together do not mix.
    std::lock_guard<std::mutex> scope(reportLock);
    const int file = openOwnLog(logPathIn(folder));
    if (file < 0)
        return false;

    UApplication* application = UApplication::get();
    // The report is headed by the program file's name.
    const char* slash = std::strrchr(programPath, '/');
    const std::string program = slash ? slash + 1 : programPath;
    const std::string version = application ? narrow(application->getVersionText()) : std::string();
    const std::string build = application ? narrow(application->getBuildText()) : std::string();
    const std::tm& when = record.localTime;

    writeLine(file, "%s", kSeparator);
    // tm_mon counts from 0 and tm_year from 1900: 5 March 2024 at 9:07 has the values 2 and 124
    // and prints as 5.3.2024 9:07.
    writeLine(file, "%s %s Build %s - %d.%d.%.4d %d:%02d\r\n", program.c_str(), version.c_str(),
              build.c_str(), when.tm_mday, when.tm_mon + 1, when.tm_year + 1900, when.tm_hour, when.tm_min);
    writeLine(file, "%s", kRule);
    if (imageTimeText[0])
    {
        writeLine(file, "Timestamp is %8x (%s)", imageTimeStamp, imageTimeText);
        writeLine(file, "\r\n%s", programPath);
        writeLine(file, "\r\n%s", kRule);
    }
    writeLine(file, "Exception code: %08X %s\r\n", record.code, exceptionName(record.code));
    // Two digits for each byte of a pointer, so 16 on a 64-bit processor. The line is left open
    // for the module part that follows.
    writeLine(file, "Fault address:  %0*zX ", static_cast<int>(2 * sizeof(void*)),
              reinterpret_cast<std::size_t>(record.address));
    writeModuleLine(file, record.address, "%02X:%08X %s\r\n");

    if (record.hasRegisters)
    {
        writeLine(file, "\r\nRegisters:\r\n");
        // Four to a row: index 3 ends the first line. The last two of the 18 registers, 16 and 17,
        // leave their row open, and the line end after the loop closes it.
        for (int i = 0; i < CrashRecord::kRegisterCount; ++i)
            writeLine(file, "%s=%.16llx%s", CrashRecord::kRegisterNames[i],
                      static_cast<unsigned long long>(record.registers[i]), i % 4 == 3 ? "\r\n" : " ");
        writeLine(file, "\r\n");
    }
    if (record.hasFloatState)
        writeLine(file, "\r\nFloat Save:\r\nControl Word=  %.8x Status Word=   %.8x Tag Word=%.8x\r\n",
                  static_cast<unsigned>(record.floatControl), static_cast<unsigned>(record.floatStatus),
                  static_cast<unsigned>(record.floatTag));

    unsigned char bytes[32];
    // All 32 bytes or none: if any of them cannot be read, the section with its heading is left
    // out.
    if (readMemory(record.address, bytes, sizeof bytes))
    {
        writeLine(file, "\r\nBytes at CS:EIP:\r\n");
        for (int row = 0; row < 2; ++row)
        {
            for (int column = 0; column < 16; ++column)
                writeLine(file, "%.2x ", bytes[row * 16 + column]);
            writeLine(file, "\r\n");
        }
    }

    void* frames[64];
    // At most 64 frames are kept, and the innermost ones are the reporter's own.
    const int count = backtrace(frames, 64);
    writeLine(file, "\r\nCall stack:\r\nAddress           Module\r\n");
    for (int index = 0; index < count; ++index)
    {
        Dl_info info{};
        // With a known symbol the line shows its name and the hexadecimal distance from its start,
        // so a frame 16 bytes in ends in +10. Otherwise the module and the offset within it are
        // shown.
        if (dladdr(frames[index], &info) != 0 && info.dli_sname)
        {
            writeLine(file, "%0*zX  %s+%zX\r\n", static_cast<int>(2 * sizeof(void*)),
                      reinterpret_cast<std::size_t>(frames[index]), info.dli_sname,
                      reinterpret_cast<std::size_t>(frames[index]) -
                          reinterpret_cast<std::size_t>(info.dli_saddr));
            continue;
        }
        writeLine(file, "%0*zX  ", static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<std::size_t>(frames[index]));
        writeModuleLine(file, frames[index], "%02X:%08X %s\r\n");
    }
    writeLine(file, "\r\n");
    close(file);
    return true;
}

void CrashReporter::install()
{
    // Done before the early returns, so even an install that finds no folder brings the warnings
    // back.
    suppressWarnings.store(false);
    const FNPath* settings = getSettingsFolder();
    if (!settings)
        return;
    String fullPath;
    win32::HostPath host;
    if (!settings->getFullPath(fullPath) || win32::resolveHostPath(fullPath.text16(), host) != ERROR_SUCCESS)
        return;
    installedFolder = host.path;
    const ssize_t length = readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    // readlink adds no closing zero, which is why one byte was held back above. On failure the
    // path becomes empty.
    programPath[length > 0 ? length : 0] = 0;
    struct stat program
    {
    };
    // Cleared first, so a repeated install that cannot read the file's time does not keep the
    // earlier text.
    imageTimeText[0] = 0;
    if (length > 0 && stat(programPath, &program) == 0)
    {
        imageTimeStamp = static_cast<std::uint32_t>(program.st_mtime);
        const std::time_t built = program.st_mtime;
        std::tm utc{};
        // The calendar text without its line end, as "Thu Jan  1 00:00:00 1970".
        if (gmtime_r(&built, &utc))
            std::strftime(imageTimeText, sizeof imageTimeText, "%a %b %e %H:%M:%S %Y", &utc);
    }
    // Set before the handlers are attached, so that a fault arriving right after the first
    // sigaction already gets its report.
    installed = true;
    struct sigaction action
    {
    };
    action.sa_sigaction = &onFault;
    // SA_SIGINFO selects the handler form that receives the fault's address and registers.
    // SA_RESETHAND restores the default action on entry; without it the raise at the end of
    // onFault would enter the handler again. SA_ONSTACK uses a thread's alternate signal stack
    // where one is set up, which a handler needs when the normal stack has run out.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

std::int32_t CrashReporter::unhandledExceptionFilter(const CrashRecord& record)
{
    // The outcome of the writing is dropped: the answer is 1 whether a report was written, failed
    // or was not attempted.
    if (installed)
        static_cast<void>(writeReport(installedFolder, record));
    return 1;
}

std::int32_t CrashReporter::dispatchExceptionFilter(const CrashRecord& record)
{
    // Breakpoints and single steps are passed over with neither report nor box. After a Cancel the
    // same holds for every code arriving here, while faults caught by the signal handler are still
    // written.
    if (record.code == 0x80000003 || record.code == 0x80000004 || suppressWarnings.load())
        return 1;
    // Written before the box appears, so the report does not depend on the box being shown or
    // answered.
    static_cast<void>(unhandledExceptionFilter(record));
    // The texts may come from a translation: they are filled in by the
    // checked formatting, which leaves a conversion that does not fit as
    // it stands.
    String text;
    const String program = getApplicationFileName();
    // Without an install there is no log to name, and the path in the message stays empty.
    const std::u16string logPath = installed ? win32::windowsPathFromHost(logPathIn(installedFolder)) : u"";
    const String log(ConstString(logPath.c_str()));
    text.printChecked(ConstString(seriousProblem.text()), program, log);
    text.append16(u"\n\n");
    text.append(ConstString(furtherWarnings.text()));
    // The platform's own box, not the framework's alert: after a fault the
    // framework's windows may be the part that is broken.
    if (MessageBoxW(nullptr, text.text16(), nullptr, MB_TOPMOST | MB_ICONERROR | MB_OKCANCEL) == IDCANCEL)
        suppressWarnings.store(true);
    return 1;
}

bool CrashReporter::warningsSuppressed()
{
    return suppressWarnings.load();
}

void CrashReporter::uninstall()
{
    if (!installed)
        return;
    // Sets the default action, not whatever handlers were there before install. The user's choice
    // to suppress warnings is kept until the next install.
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    installed = false;
}
