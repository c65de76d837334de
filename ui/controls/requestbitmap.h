#pragma once

// The bitmap resource a text of a template element names, once the walk's
// variables are in place: the makers of the view builder share it.
//
// Threads: main thread only, like the view builder.

class String;
class UBitmap;
struct UIViewRequest;

// Borrowed from the description; null for an empty text or an unknown name.
[[nodiscard]] UBitmap* requestBitmap(const UIViewRequest& request, const String& text);
