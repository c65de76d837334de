#pragma once

// How much of a stored document a reading took. A document read in part
// (cut short, or with elements taken as text after a stray character) gave
// what stood before the damage, as written, and lost the rest: whoever
// keeps such a document must not save over it as if it had been read.

enum class ReadExtent
{
    None, // nothing usable: the document failed, or is not of its kind
    Part, // what was read is usable as far as it goes; the rest is lost
    Whole,
};
