// Drawing paths as they reach the program: from the command line, from a later start of the
// program, and dropped on the frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A drawing file by its ending alone: ".KST", ".JWC" or ".DXF" in any case. ".ABL" is not.
bool IsDrawingFileName(std::string_view name);

// The command line is split at blanks, so a path with blanks arrives in pieces: pieces are
// joined with one blank until one ends like a drawing file, which completes a path. Pieces left
// after the last complete path are dropped.
std::vector<std::string> JoinDrawingPaths(const std::vector<std::string>& arguments);

// The paths a later start hands over: in order, up to the first path of kMaxForwardedPathBytes
// bytes or more, which stops the forwarding.
inline constexpr size_t kMaxForwardedPathBytes = 256;
std::vector<std::string> PathsToForward(const std::vector<std::string>& paths);

// The absolute path of an existing file or folder, spelled as it is on disk (each part found
// whatever its case); empty when some part cannot be found.
std::string ExpandLongPath(std::string_view path);
