// The autosave files of document windows by name, and the rescue of those a run that did not end
// normally left behind. A normal close removes its document's autosave, so every autosave found
// at a first start holds work that the next autosave of the same name would overwrite; before
// any document of the new run can autosave, they move into a folder no autosave writes, as
// native drawings the open commands take. Telling the user is the frame's.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TMDIChild;

// The autosave of a document whose file name (without folder) is given: "Auto" + the name
// without its extension + ".bak". It lives in the program folder. A name too long for the
// system's limit with "Auto" and ".bak" around it is cut, and ends in "~" and a hash of the
// whole name before ".bak". An alternative (from 1 on), for a document whose first name is held
// by another, is cut the same way and ends in "~" and a hash of the name and its number.
std::string AutosaveFileName(std::string_view documentName, int alternative = 0);
// Whether a file name is one an autosave writes.
bool IsAutosaveFileName(std::string_view fileName);

// The autosave files of one run. Each open document has one of its own: two drawings of the same
// name from two folders would otherwise write each other's work over, and a crash would leave
// only one of them. The first takes AutosaveFileName of its name, a later one the first
// alternative free. A name is free when no other open document holds it and no file lies there
// that this run did not write: an autosave of an earlier run that the start could not move
// aside is never written over.
class TAutosaveFiles {
  public:
    // The autosave path of the document, in folder (with its trailing '/'); the one it was
    // given, while its name stays and no file this run did not write has taken that place.
    // Empty when every name it could take is held (it then has no autosave).
    std::string PathOf(const TMDIChild& document, std::string_view documentName,
                       const std::string& folder);
    // The file at path was written; it is this run's own when it is a document's autosave.
    void Written(const std::string& path);
    // The document closes normally: its autosave path when this run wrote that file, to be
    // removed, else empty.
    std::string Release(const TMDIChild& document);

  private:
    bool Free(const std::string& path, const TMDIChild& document) const;

    struct THeld {
        std::string Name; // the document's file name it was chosen for
        std::string Path;
    };
    std::map<const TMDIChild*, THeld> held_;
    std::set<std::string> written_;
};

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
