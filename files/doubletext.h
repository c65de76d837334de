#pragma once

// The text of a double in the XML object documents: what the system's
// printf writes for "%.50g". That is the correctly rounded 17 significant
// digits the system library works from, without trailing zeros, in fixed
// form for decimal exponents from -4 to 49 and in exponent form (at least
// three exponent digits, "1e+300") outside them; -0.0 is "-0", infinities
// and NaNs are "1.#INF", "-1.#IND" and their kind. Stored files hold these
// texts, so they must not change.
//
// writeDoubleText writes it without the call through the printf layer:
// writers format values straight into their output block.

// Room enough for every text writeDoubleText writes.
constexpr int kMaxDoubleText = 96;

// Writes the text of value at out (kMaxDoubleText bytes of room, no
// terminator) and answers its end.
char* writeDoubleText(char* out, double value);
