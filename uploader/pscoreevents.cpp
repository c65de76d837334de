/*
 * Registers the two score event classes with their metaclass records and supplies the translated
 * kind names, including one for chord symbols.
 */
#include "uploader/pscoreevents.h"

#include "files/translatedtext.h"

MetaClass PCrescendo::metaClassRecord("PCrescendo", createObject<PCrescendo>, nullptr,
                                      &PMidiEvent::metaClassRecord);
MetaClass PDirection::metaClassRecord("PDirection", createObject<PDirection>, nullptr,
                                      &PMidiEvent::metaClassRecord);

// Each event must fit one block of PMidiEvent's pool; a new field that makes either class too big
// stops the build here.
static_assert(sizeof(PCrescendo) <= PMidiEvent::kPoolBlockSize);
static_assert(sizeof(PDirection) <= PMidiEvent::kPoolBlockSize);

namespace
{
const TranslatedText scoreDynamic("Score Dynamic");
const TranslatedText scoreDirection("Score Direction");
const TranslatedText chordSymbol("Chord Symbol");
} // namespace

const char16_t* PCrescendo::getKindName() const
{
    return scoreDynamic.text();
}

const char16_t* PDirection::getKindName() const
{
    return scoreDirection.text();
}

const char16_t* chordSymbolKindName()
{
    return chordSymbol.text();
}
