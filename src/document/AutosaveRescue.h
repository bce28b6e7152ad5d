// The autosave files of document windows by name, and the rescue of those a run that did not end
// normally left behind. A normal close removes its document's autosave, so every autosave found
// at a first start holds work that the next autosave of the same name would overwrite; before
// any document of the new run can autosave, they move into a folder no autosave writes, as
// native drawings the open commands take. Telling the user is the frame's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The autosave of a document whose file name (without folder) is given: "Auto" + the name
// without its extension + ".bak". It lives in the program folder. A name too long for the
// system's limit with "Auto" and ".bak" around it is cut, and ends in "~" and a hash of the
// whole name before ".bak".
std::string AutosaveFileName(std::string_view documentName);
// Whether a file name is one an autosave writes.
bool IsAutosaveFileName(std::string_view fileName);

// The folder in the program folder that rescued autosaves go to, with its trailing '/'. An
// autosave is a file directly in the program folder, so none is ever written there.
std::string RescueFolderOf(const std::string& programFolder);

struct TAutosaveLeft {
    std::string Path;   // the autosave's path in the program folder
    std::string Reason; // the system's text; empty when the rescue folder could not be made
};

struct TAutosaveRescue {
    std::string Folder;              // RescueFolderOf the program folder
    std::vector<std::string> Moved;  // the rescued copies' names there, in name order
    std::vector<TAutosaveLeft> Left; // autosaves that stayed where they were
};

// Moves every autosave of the program folder into the rescue folder under its name with the
// native extension ".KST" in place of ".bak", numbered "(2)", "(3)" ... when that name is taken:
// an earlier rescued copy is never replaced. A numbered name too long for the system is cut
// before its number.
TAutosaveRescue RescueAutosaves(const std::string& programFolder);
