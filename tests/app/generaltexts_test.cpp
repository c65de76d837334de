#include "app/generaltexts.h"

#include "base/fstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every name reaches its own text: a text left out or added in the middle of
// the table would shift all names after it.
TEST(GeneralTexts, EachNameGivesItsText)
{
    struct Case
    {
        GeneralText which;
        const char* source;
    };
    const Case cases[] = {
        {GeneralText::Add, "Add"},
        {GeneralText::Minus, "-"},
        {GeneralText::Frames, "frames"},
        {GeneralText::Id, "ID"},
        {GeneralText::Midi, "MIDI"},
        {GeneralText::SampleRate, "Sample Rate"},
        {GeneralText::Colon, ":"},
        {GeneralText::NoteNames, "C C# D D# E F F# G G# A A# B"},
        {GeneralText::ReadOnlyFolder,
         "The directory you specified is read only!\n\nPlease make a new selection!"},
        {GeneralText::DiskFull, "There is not enough disk space for this operation!"},
        {GeneralText::Transport, "Transport"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(String(generalText(c.which).source()).text8()), c.source);
        // Without a translation loaded a text is its own translation.
        EXPECT_EQ(std::string(String(generalText(c.which).text()).text8()), c.source);
    }
}
} // namespace
