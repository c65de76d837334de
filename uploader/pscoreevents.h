#pragma once

// The two score events of the pooled family: PCrescendo (a change of level
// over a stretch, with two real values the system only stores and copies)
// and PDirection (a score direction). They travel like any MIDI event.
// Chord symbols, the third kind of score event, have a display name
// (chordSymbolKindName) for the programs that show them, but no event class
// here.

#include "uploader/pmidievent.h"

#include <cstdint>

class PCrescendo : public PMidiEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PCrescendo, PMidiEvent)

    // Status 0, both levels 100, both real values 0.
    PCrescendo() = default;
    PCrescendo(const PCrescendo& other) = default;
    PCrescendo& operator=(const PCrescendo&) = delete;

    CmObject* clone() const override { return new PCrescendo(*this); }
    // "Score Dynamic".
    const char16_t* getKindName() const override;

    double firstValue = 0.0;
    double secondValue = 0.0;
    std::int32_t startLevel = 100;
    std::int32_t endLevel = 100;
};

class PDirection : public PMidiEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PDirection, PMidiEvent)

    PDirection() = default;
    PDirection(const PDirection& other) = default;
    PDirection& operator=(const PDirection&) = delete;

    CmObject* clone() const override { return new PDirection(*this); }
    // "Score Direction".
    const char16_t* getKindName() const override;
};

// "Chord Symbol", translated.
const char16_t* chordSymbolKindName();
