#pragma once

// The fuzz harnesses: one plain function per reader of outside input, which
// takes one input and returns when it has been read and checked. The same
// function runs under libFuzzer (fuzz/main/fuzzertarget.cpp, one program
// per harness) and in the replay test (tests/fuzz), which feeds it the kept
// inputs. A fault shows as a sanitizer report or a FUZZ_CHECK (fuzzinput.h)
// that aborts.
//
// Harnesses that reach the driver share one driver stack (driverstack.h),
// kept for the inputs after the first; the others keep no state between
// inputs.

#include <cstddef>
#include <cstdint>
#include <span>

using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzHarness
{
    // Also the program's name after "fuzz_" and the folder of its inputs in
    // fuzz/corpus/ and fuzz/regressions/.
    const char* name;
    FuzzEntry entry;
};

std::span<const FuzzHarness> fuzzHarnesses();
// Null for a name no harness has.
const FuzzHarness* findFuzzHarness(const char* name);

void fuzzObjectStreamArchive(const std::uint8_t* data, std::size_t size);
void fuzzBinaryObjectArchive(const std::uint8_t* data, std::size_t size);
void fuzzBinaryAttrArchive(const std::uint8_t* data, std::size_t size);
void fuzzXmlReader(const std::uint8_t* data, std::size_t size);
void fuzzXmlAttrArchive(const std::uint8_t* data, std::size_t size);
void fuzzXmlParser(const std::uint8_t* data, std::size_t size);
void fuzzStringBinary(const std::uint8_t* data, std::size_t size);
void fuzzCmBuffer(const std::uint8_t* data, std::size_t size);
void fuzzFormatChecked(const std::uint8_t* data, std::size_t size);
void fuzzSnscanf(const std::uint8_t* data, std::size_t size);
void fuzzWildcard(const std::uint8_t* data, std::size_t size);
void fuzzDateText(const std::uint8_t* data, std::size_t size);
void fuzzUidText(const std::uint8_t* data, std::size_t size);
void fuzzCodePages(const std::uint8_t* data, std::size_t size);
void fuzzPacketRing(const std::uint8_t* data, std::size_t size);
void fuzzPropertyRequest(const std::uint8_t* data, std::size_t size);
void fuzzSimulatedDevice(const std::uint8_t* data, std::size_t size);
void fuzzFirmwareFile(const std::uint8_t* data, std::size_t size);
void fuzzPngFile(const std::uint8_t* data, std::size_t size);
void fuzzUIDescription(const std::uint8_t* data, std::size_t size);
void fuzzBmpFile(const std::uint8_t* data, std::size_t size);
void fuzzVersionReply(const std::uint8_t* data, std::size_t size);
void fuzzCursorFile(const std::uint8_t* data, std::size_t size);
void fuzzResourceArchive(const std::uint8_t* data, std::size_t size);
void fuzzHttpResponseHead(const std::uint8_t* data, std::size_t size);
void fuzzHttpRequest(const std::uint8_t* data, std::size_t size);
void fuzzStreamTextScanner(const std::uint8_t* data, std::size_t size);
void fuzzMessengerMessage(const std::uint8_t* data, std::size_t size);
void fuzzRemoteCall(const std::uint8_t* data, std::size_t size);
void fuzzUrlText(const std::uint8_t* data, std::size_t size);
void fuzzImageStream(const std::uint8_t* data, std::size_t size);
void fuzzCompiledSkin(const std::uint8_t* data, std::size_t size);
void fuzzCmTokens(const std::uint8_t* data, std::size_t size);
void fuzzDirectMusicPin(const std::uint8_t* data, std::size_t size);
void fuzzDirectMusicRoad(const std::uint8_t* data, std::size_t size);
void fuzzUsbDescriptors(const std::uint8_t* data, std::size_t size);
void fuzzInPipeCall(const std::uint8_t* data, std::size_t size);
void fuzzScanFormat(const std::uint8_t* data, std::size_t size);
void fuzzDateFormat(const std::uint8_t* data, std::size_t size);
void fuzzTextServices(const std::uint8_t* data, std::size_t size);
void fuzzXSettings(const std::uint8_t* data, std::size_t size);
