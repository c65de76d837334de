/*
 * Keeps words as UTF-16 text, converted from 8-bit input when added, so a lookup needs no
 * conversion.
 */
#include "ui/controls/ukeywordlist.h"

#include "base/fstring.h"

UKeywordList::UKeywordList() : color(RgbColor(0, 0, 0xFFFF)) {}

UKeywordList::UKeywordList(const char* const* list) : UKeywordList()
{
    for (; list && *list; ++list)
        add(*list);
}

void UKeywordList::add(const char* word)
{
    if (!word)
        return;
    const String text(word);
    // A word added twice is kept once.
    words.insert(std::u16string(text.text16()));
}

bool UKeywordList::contains(const char16_t* word) const
{
    return word && words.count(std::u16string(word)) > 0;
}
