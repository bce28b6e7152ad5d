// The folders (and the one file) a document window's file-choosing commands used last, kept
// under [File] of the settings file so that the next choice starts there, also after the program
// was restarted. One key is loaded before a choice and saved after it; the window keeps the
// values in its command engine (TCommandEngine::Folders).
#pragma once

#include <string>

// The keys of [File] the window keeps.
inline constexpr char kGazouDataIn[] = "GazouDataIn";   // pictures
inline constexpr char kZukeiDataIn[] = "ZukeiDataIn";   // figures, and any key not listed here
inline constexpr char kSenHenDataIn[] = "SenHenDataIn"; // the line-deformation pattern file
inline constexpr char kWorkDataIn[] = "WorkDataIn";     // foreign drawings

struct TLastFolders {
    std::string GazouFolder;
    std::string ZukeiFolder;
    // The full path of the pattern file chosen last: a file, never a folder ("" when none).
    std::string SenHenFolder;
    std::string WorkFolder;
    // Where the next save dialog of the figure writer or the import starts: loading their keys
    // moves it there, loading the picture or pattern key does not.
    std::string SaveDialogFolder;

    // Reads the key (compared with regard to case) with the program folder as default. An empty
    // value keeps the pattern file as it is and gives the other keys the program folder; a
    // pattern file that no longer exists (or a folder) is forgotten.
    void LoadLastFolder(const std::string& key);
    // Writes the key: the pattern file and the work folder as they are (empty included), the
    // picture and figure folders or the program folder when they are empty.
    void SaveLastFolder(const std::string& key) const;
};
