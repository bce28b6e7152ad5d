// File and folder names in the model. A name of the system may hold characters CP932 lacks
// (café, 한글, Entwürfe); QStringToCp932 would turn them into '?', and the model would name
// another file. The path form keeps them: every character CP932 cannot hold both ways is
// written as an escape of two characters of the CP932 user-defined area (lead bytes 0xF0-0xF9,
// trail bytes 0x80-0xFC only, so no escape byte is ASCII and no scan takes one for a separator
// or a letter), and so is every private-use character U+E000-U+E757 that CP932 itself would
// put there, which keeps the form one to one. The escapes are CP932 bytes: a path goes through
// every CP932 file that stores it (the settings, the recent list, a drawing's picture names) and
// reads back the same.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// The model path of a name the system gave (a dialog, the command line, a drop, a listing).
std::string PathFromQString(const QString& path);
// The system's name of a model path; also the text a caption or a message shows of a path.
// Bytes without escapes read as Cp932ToQString reads them.
QString PathToQString(std::string_view path);
// True when the path holds an escape: a program that reads the bytes as plain CP932 (another
// program reading a file this one wrote) sees other characters than the system's name.
bool PathHasEscapes(std::string_view path);
