// File and folder names in the model. A name of the system may hold characters CP932 lacks
// (café, 한글, Entwürfe); QStringToCp932 would turn them into '?', and the model would name
// another file. The path form keeps them: every character CP932 cannot hold both ways is
// written as an escape of two characters of the CP932 user-defined area (lead bytes 0xF0-0xF9,
// trail bytes 0x80-0xFC only, so no escape byte is ASCII and no scan takes one for a separator
// or a letter), and so is every private-use character U+E000-U+E757 that CP932 itself would
// put there, which keeps the form one to one. The escapes are CP932 bytes: a path goes through
// every CP932 file that stores it (the settings, the recent list, a drawing's picture names) and
// reads back the same.
//
// A backslash the system gave is a character of the name (a file "dwg\plan.KST" that an archive
// of another system left), so it is escaped as well: a byte 0x5C in a model path is always the
// separator of a name written inside a drawing or a macro by another system, which only
// ResolveFilePath (platform/FileSystem.h) turns into a slash. A name whose bytes are no UTF-8 (a
// Shift-JIS name an archive of a Japanese Windows system left) cannot be a QString: each byte
// that is no part of a UTF-8 character is kept as an escape of its own, a raw byte, and the
// platform's file operations reach the file by SystemPathBytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// The model path of a name the system gave (a dialog, the command line, a drop, a listing).
std::string PathFromQString(const QString& path);
// The model path of a name by the bytes the system gave (argv, readdir, a file URL): UTF-8
// characters as PathFromQString keeps them, every other byte as a raw-byte escape.
std::string PathFromSystemBytes(std::string_view bytes);
// The bytes of the system's name of a model path, for the file operations: every file the
// program opens, lists, tests or writes is reached by these bytes.
std::string SystemPathBytes(std::string_view path);
// The system's name of a model path; also the text a caption or a message shows of a path.
// Bytes without escapes read as Cp932ToQString reads them. A path holding raw bytes has no
// QString name: each of its parts that is no UTF-8 shows as CP932 where it reads as CP932 (as the
// archives that leave such names wrote it), with U+FFFD for the bytes otherwise.
QString PathToQString(std::string_view path);
// True when the path holds a raw byte: no QString reaches its file, only SystemPathBytes.
bool PathHasRawBytes(std::string_view path);
// The model path of a name written inside a drawing or a macro and edited as text (a picture's
// file name in a dialog): a backslash in it stays the separator of the system that wrote it.
std::string DrawingPathFromQString(const QString& path);
// True when the path holds an escape: a program that reads the bytes as plain CP932 (another
// program reading a file this one wrote) sees other characters than the system's name.
bool PathHasEscapes(std::string_view path);
// Where the whole characters of a model path end, in order: a plain CP932 character, an escape,
// and the two raw bytes of a CP932 double-byte character (a Shift-JIS name) each count as one. A
// path cut at one of them is a start of the whole, in the system's bytes too.
std::vector<size_t> PathCharacterEnds(std::string_view path);
// The longest start of the path of whole characters (PathCharacterEnds) within maxBytes bytes.
std::string_view PathStartWithin(std::string_view path, size_t maxBytes);
