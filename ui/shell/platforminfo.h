#pragma once

// PlatformInfo: the one IPlatformInfo of the process, made on first use and
// kept to the end. It keeps the list of monitor handles (rebuilt whenever
// the system's monitor count differs from its length) and the version code
// once a known system is recognised.
//
// Threads: main thread only; nothing is locked.

#include "base/cmobject.h"
#include "platform/win32.h"
#include "ui/shell/iplatforminfo.h"

#include <cstdint>
#include <vector>

class PlatformInfo : public CmObject, public IPlatformInfo
{
public:
    DECLARE_CLASS_NAMES(PlatformInfo, CmObject)

    // Version codes of getWindowsVersionCode.
    static constexpr std::int32_t kWindows95 = 0;
    static constexpr std::int32_t kWindowsNT3 = 1;
    static constexpr std::int32_t kWindowsNT4 = 2;
    static constexpr std::int32_t kWindows98 = 3;
    static constexpr std::int32_t kWindowsME = 4;
    static constexpr std::int32_t kWindows2000 = 5;
    static constexpr std::int32_t kWindowsXP = 6;
    static constexpr std::int32_t kWindowsVista = 7;
    static constexpr std::int32_t kUnknownWindows = 8;

    PlatformInfo() = default;
    CmObject* clone() const override { return new PlatformInfo; }

    // The process's object; the caller does not release it.
    static IPlatformInfo* instance();

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t getMonitorCount() override;
    std::int32_t getPrimaryMonitorIndex() override;
    bool getMonitorRect(std::int32_t index, bool workArea, Rect& rect) override;
    bool getScreenRect(Rect& rect) override;
    bool getDesktopRect(Rect& rect) override;
    std::int32_t getColorDepth(std::int32_t monitor) override;
    bool getUserName(String& out) override;
    bool getComputerName(String& out) override;
    bool getPlatformName(String& out) override;
    bool getSystemName(String& out) override;
    bool getSystemVersion(std::int32_t& major, std::int32_t& minor, std::int32_t& build) override;
    void showLastError() override;

    // The code of a reported system (platform ID, major and minor version);
    // kUnknownWindows for one the program does not know.
    static std::int32_t versionCodeFor(DWORD platformId, DWORD major, DWORD minor);
    // The text getSystemName appends for a code; empty for an unknown one.
    static const char16_t* versionName(std::int32_t code);

private:
    // Re-enumerates the monitors when their count changed.
    void refreshMonitors();

    std::vector<HMONITOR> monitors;
};

// The running system's version code, cached once it is known.
std::int32_t getWindowsVersionCode();
