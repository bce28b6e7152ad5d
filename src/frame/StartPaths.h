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

// The drawing paths of the first start's command line (JoinDrawingPaths), each made absolute
// against the folder the program starts in, its bytes as given (AbsolutePathAsGiven), before any
// opens: a drawing's activation moves the current folder to its own, where a later relative name
// would be looked for. One that cannot be made so (the folder was removed) stays as given, and
// its opening says it cannot be read.
std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments);

// The paths a later start hands over: every one, in order. One longer than a hand-over carries
// (kMaxHandOverBytes, far above what the system takes) is cut there after a whole character: the
// running program refuses the cut one for its length, naming its beginning, as it refuses any
// path the system takes no file of, so the user learns which was not opened.
std::vector<std::string> PathsToForward(const std::vector<std::string>& paths);

// The absolute path of an existing file or folder, spelled as it is on disk (each part found
// whatever its case); empty when some part cannot be found.
std::string ExpandLongPath(std::string_view path);
