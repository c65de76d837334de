#pragma once

// The texts of two alerts with a word longer than any line, as the program
// gives them: a second start handed a document whose path is 352 characters
// long, or as long as asked (the message box of mseventhandler.cpp), and settings that could not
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

// A firmware file's path of exactly that length (more than 11), ending in
// the file's name "update.chf".
inline std::u16string firmwarePathOfLength(std::size_t length)
{
    return pathOfLength(length - 11) + u"/update.chf";
}

inline std::u16string secondStartText(const std::u16string& path = pathOfLength(352))
{
    return u"The document cannot be handed to the program that is already running: its path is longer "
           u"than 255 characters.\n\n" +
           path;
}

inline std::u16string settingsNotSavedText()
{
    return u"The settings could not be saved; those saved before are kept.\n\n\"" + pathOfLength(219) +
           u"\": Permission denied";
}

} // namespace longwords
