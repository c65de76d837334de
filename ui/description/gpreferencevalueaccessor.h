#pragma once

// GPreferenceValueAccessor: the values that templates name by a preference
// path, "pref:" followed by ':'-separated parts ("pref:Audio:Latency").
// The parts after the prefix, translated, make a path in the preference
// tree, whose value node answers. The tree belongs to the preferences
// layer, which installs its lookup; without one every name answers null.
// A path holds at most kMaxParts parts: a longer name answers null rather
// than overrun the table the lookup takes. Main thread only.

#include <cstdint>

class UValue;

class GPreferenceValueAccessor
{
public:
    static constexpr std::int32_t kMaxParts = 19;
    // Finds the value at a path: a table of parts ended by a null entry.
    // The answer is borrowed.
    using Lookup = UValue* (*)(const char16_t* const* parts);

    [[nodiscard]] static GPreferenceValueAccessor& instance();
    // Null removes the lookup.
    void setLookup(Lookup function) { lookup = function; }
    // Null for a name without the prefix, a path too long and without a lookup.
    [[nodiscard]] UValue* findValue(const char* name) const;

private:
    Lookup lookup = nullptr;
};
