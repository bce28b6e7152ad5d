// Drawing paths from the command line, a later start and dropped files.
#include "frame/StartPaths.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/SingleInstance.h"

#include <array>
#include <cctype>

namespace {

// Rebuilds drawing paths from arguments that were split at blanks, letting the ending of each
// piece decide where a path is complete. The first start and a later one both go through
// JoinDrawingPaths. They differ in what follows: one makes its paths absolute with their bytes as
// given, the other cuts them to the hand-over limit.
constexpr std::array<std::string_view, 3> kDrawingEndings = {".KST", ".JWC", ".DXF"};

} // namespace

bool IsDrawingFileName(std::string_view name) {
    // Without this the subtraction below would wrap for a shorter name and substr would throw.
    if (name.size() < 4) return false;
    std::string ending(name.substr(name.size() - 4));
    for (char& c : ending)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (std::string_view known : kDrawingEndings)
        if (ending == known) return true;
    return false;
}

std::vector<std::string> JoinDrawingPaths(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    std::string running;
    for (const std::string& argument : arguments) {
        // For example "my", "plan.dxf", "x" gives the one path "my plan.dxf"; "x " is still
        // running at the end and is dropped.
        running += argument;
        if (IsDrawingFileName(argument)) {
            paths.push_back(std::move(running));
            // A moved-from string has no guaranteed content, so it is emptied before the next path
            // starts.
            running.clear();
        } else {
            running += ' ';
        }
    }
    return paths;
}

std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths = JoinDrawingPaths(arguments);
    for (std::string& path : paths)
        if (std::string absolute = AbsolutePathAsGiven(path); !absolute.empty())
            path = std::move(absolute);
    return paths;
}

static_assert(kMaxHandOverBytes > kMaxPathBytes, "a cut path is still too long to name a file");

std::vector<std::string> PathsToForward(const std::vector<std::string>& paths) {
    std::vector<std::string> forwarded;
    for (const std::string& path : paths)
        forwarded.emplace_back(PathStartWithin(path, kMaxHandOverBytes));
    return forwarded;
}

std::string ExpandLongPath(std::string_view path) {
    if (path.empty()) return {};
    const std::string resolved = ResolveFilePath(path);
    if (!FileExists(resolved) && !FolderExists(resolved)) return {};
    return AbsoluteFilePath(resolved);
}
