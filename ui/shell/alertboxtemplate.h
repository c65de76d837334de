#pragma once

// The built-in template "AlertBox", used by alerts when the application's
// description has none of its own: an icon beside the message (and the
// "not again" check box when asked for), above one to three buttons in a
// centred row. The conditions and names are those UAlertController answers.

extern const char* const kAlertBoxTemplate;
