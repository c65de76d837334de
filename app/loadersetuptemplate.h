#pragma once

// The description of the uploader's setup dialog, built into the program:
// the template "QuellbridgeLoaderSetup" (device versions and the port
// choice, the firmware file and its versions, the status line, Verify,
// Upload and Quit).

extern const char* const kLoaderSetupTemplate;
