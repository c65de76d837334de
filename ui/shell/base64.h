#pragma once

// Base64 with the standard alphabet ("+" and "/") and "=" padding, for 7-bit
// text only, in place: the HTTP client encodes the credentials of basic
// authentication with it.

class String;

// Replaces the text by its Base64 form. False, with the text unchanged, for
// an empty text or one with a byte of 0x80 or above.
[[nodiscard]] bool encodeBase64(String& text);
// Replaces Base64 text by the text it encodes. False, with the text
// unchanged, when the length is no multiple of 4, a character is outside
// the alphabet, padding begins before the last three characters or is
// followed by anything else, or a decoded byte is 0x80 or above ("Z==="
// decodes to the empty text: one character holds no whole byte). The
// result ends at its first zero byte.
[[nodiscard]] bool decodeBase64(String& text);
