/*
 * Ties each harness name to its entry function in one constant table and looks names up in it. The
 * libFuzzer program asks for a single harness by name, while the span gives the whole table in its
 * written order. The table lives as long as the program, so the span and the pointers found
 * through it stay valid and nobody frees them.
 */
#include "fuzz/fuzzharness.h"

#include <cstring>

namespace
{
// An entry needs its function declared in the header. A name must stand here once only, because
// the lookup stops at the first match and would never reach a second.
const FuzzHarness harnesses[] = {
    {"objectstreamarchive", fuzzObjectStreamArchive},
    {"binaryobjectarchive", fuzzBinaryObjectArchive},
    {"binaryattrarchive", fuzzBinaryAttrArchive},
    {"xmlreader", fuzzXmlReader},
    {"xmlattrarchive", fuzzXmlAttrArchive},
    {"xmlparser", fuzzXmlParser},
    {"stringbinary", fuzzStringBinary},
    {"cmbuffer", fuzzCmBuffer},
    {"formatchecked", fuzzFormatChecked},
    {"snscanf", fuzzSnscanf},
    {"wildcard", fuzzWildcard},
    {"datetext", fuzzDateText},
    {"uidtext", fuzzUidText},
    {"codepages", fuzzCodePages},
    {"packetring", fuzzPacketRing},
    {"propertyrequest", fuzzPropertyRequest},
    {"simulateddevice", fuzzSimulatedDevice},
    {"firmwarefile", fuzzFirmwareFile},
    {"pngfile", fuzzPngFile},
    {"uidescription", fuzzUIDescription},
    {"compiledskin", fuzzCompiledSkin},
    {"bmpfile", fuzzBmpFile},
    {"versionreply", fuzzVersionReply},
    {"cursorfile", fuzzCursorFile},
    {"resourcearchive", fuzzResourceArchive},
    {"httpresponsehead", fuzzHttpResponseHead},
    {"httprequest", fuzzHttpRequest},
    {"streamtextscanner", fuzzStreamTextScanner},
    {"messengermessage", fuzzMessengerMessage},
    {"remotecall", fuzzRemoteCall},
    {"urltext", fuzzUrlText},
    {"imagestream", fuzzImageStream},
    {"cmtokens", fuzzCmTokens},
    {"dmusicpin", fuzzDirectMusicPin},
    {"dmusicroad", fuzzDirectMusicRoad},
    {"usbdescriptors", fuzzUsbDescriptors},
    {"inpipecall", fuzzInPipeCall},
    {"scanformat", fuzzScanFormat},
    {"dateformat", fuzzDateFormat},
    {"textservices", fuzzTextServices},
    {"xsettings", fuzzXSettings},
};
} // namespace

std::span<const FuzzHarness> fuzzHarnesses()
{
    return harnesses;
}

const FuzzHarness* findFuzzHarness(const char* name)
{
    // By reference, since the address returned has to be that of the table's entry and not of a
    // copy in the loop.
    for (const FuzzHarness& harness : harnesses)
    {
        if (std::strcmp(harness.name, name) == 0)
            return &harness;
    }
    return nullptr;
}
