#pragma once

// The texts of two alerts with a word longer than any line, as the program
// gives them: a second start handed a document whose path is 352 characters
// long (the message box of mseventhandler.cpp), and settings that could not
// be saved under a settings folder whose file's path is 219 characters long
// (the alert of app/settingssave.cpp). On one line they stood 2,247 and
// 1,082 pixels wide.

#include <cstddef>
#include <string>

namespace longwords
{

// A path without blanks of exactly that length.
inline std::u16string pathOfLength(std::size_t length)
{
    std::u16string path = u"/home/quellflash-user";
    while (path.size() < length)
        path += u"/Quellbridge";
    path.resize(length);
    return path;
}

inline std::u16string secondStartText()
{
    return u"The document cannot be handed to the program that is already running: its path is longer "
           u"than 255 characters.\n\n" +
           pathOfLength(352);
}

inline std::u16string settingsNotSavedText()
{
    return u"The settings could not be saved; those saved before are kept.\n\n\"" + pathOfLength(219) +
           u"\": Permission denied";
}

} // namespace longwords
