#pragma once

// Comparers that order ports for the port choosers: negative puts A before
// B, 0 keeps them equal, positive puts A after B.

#include <cstdint>

class PPort;

class PPortComparer
{
public:
    virtual ~PPortComparer() = default;
    virtual std::int32_t compare(const PPort* a, const PPort* b) const = 0;
};

// Source ports before sink ports.
class PPortDirectionComparer : public PPortComparer
{
public:
    std::int32_t compare(const PPort* a, const PPort* b) const override;
};

// Equal types (ignoring case) are equal; else the type texts byte by byte,
// a missing type counting as empty.
class PPortTypeComparer : public PPortComparer
{
public:
    std::int32_t compare(const PPort* a, const PPort* b) const override;
};

// Equal sub-types (ignoring case) are equal; sub-types of the order list
// "merged", "virtual", "proxy", "system", "extern", "side" go by that list;
// others by their texts byte by byte.
class PPortSubTypeComparer : public PPortComparer
{
public:
    std::int32_t compare(const PPort* a, const PPort* b) const override;
};

// Ports of two different devices (PDevice) go by the devices' places among
// their parent's children; any other pair is equal.
class PDeviceOrderComparer : public PPortComparer
{
public:
    std::int32_t compare(const PPort* a, const PPort* b) const override;
};

// Two ports of the same owner go by their places in its input list (sink
// ports) or output list (source ports); any other pair is equal.
class PPortIndexComparer : public PPortComparer
{
public:
    std::int32_t compare(const PPort* a, const PPort* b) const override;
};
