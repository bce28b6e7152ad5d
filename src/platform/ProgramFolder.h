// The program folder: where settings files, snapshots, autosaves, macro logs and the local
// figure clipboard live. An installed program's own folder is not writable, so this is the
// per-user $XDG_DATA_HOME/KorvelShaper, created on first use.
#pragma once

#include <QString>
#include <string>

// The one name of the settings file in the program folder.
inline constexpr char kSettingsFileName[] = "Korvshap.ini";

// The folder with a trailing '/', as CP932 bytes like every path the system builds on.
std::string ProgramFolder();
// The same folder for Qt code (file dialogs), without the trailing '/'.
QString ProgramFolderPath();
// ProgramFolder() + kSettingsFileName.
std::string SettingsFilePath();

// The per-user cache folder (files the program can make again, such as thumbnails), with a
// trailing '/', created when asked for: $XDG_CACHE_HOME/KorvelShaper, or "cache" in the program
// folder while that is pointed elsewhere.
std::string UserCacheFolder();

// The user's home folder (no trailing '/'), where the user's own files are when nothing else
// tells.
std::string HomeFolder();

// Points the program folder elsewhere (tests use a fresh temporary folder); an empty path goes
// back to the per-user default.
void SetProgramFolder(const QString& folder);
