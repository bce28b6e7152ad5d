// Whole files as bytes and as lists of CP932 lines. Reads never fail silently; every save goes
// through TReplacingFile (platform/ReplacingFile.h): a temporary file beside the target that
// replaces it only when all of it was written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Paths are file-system paths held as CP932 bytes, like every other model string.

// False when the file cannot be opened or read.
bool LoadFileBytes(const std::string& path, std::string& bytes);
// The entry every file writer calls. False when anything failed; the old file is then untouched.
// A symbolic link as the path stays a link and the file it names is replaced.
bool SaveFileBytes(const std::string& path, std::string_view bytes);

// Lines end at CR, LF or CRLF; a break at the very end starts no further line. Bytes are
// kept as they are.
std::vector<std::string> SplitLines(std::string_view bytes);
// Every line followed by CRLF.
std::string JoinLines(const std::vector<std::string>& lines);

bool LoadTextFile(const std::string& path, std::vector<std::string>& lines);
bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines);
