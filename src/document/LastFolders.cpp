// The last-used folders of a document window under [File] of the settings file.
#include "document/LastFolders.h"

#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"

namespace {

// Each call opens the settings file anew and moves a single key between it and its member, so a
// load before a choice and a save after it leave the other keys as they are.
constexpr char kSection[] = "File";

std::string OrProgramFolder(const std::string& value) {
    return value.empty() ? ProgramFolder() : value;
}

} // namespace

void TLastFolders::LoadLastFolder(const std::string& key) {
    const std::string value =
        TIniFile(SettingsFilePath()).ReadString(kSection, key, ProgramFolder());
    if (key == kGazouDataIn) {
        GazouFolder = OrProgramFolder(value);
    } else if (key == kSenHenDataIn) {
        // A key missing from the file reads as the program folder, which FileExists turns down, so
        // SenHenFolder ends up empty; a key stored empty rechecks the path already held.
        const std::string file = value.empty() ? SenHenFolder : value;
        SenHenFolder = FileExists(file) ? file : std::string();
    } else if (key == kWorkDataIn) {
        WorkFolder = SaveDialogFolder = OrProgramFolder(value);
    } else {
        ZukeiFolder = SaveDialogFolder = OrProgramFolder(value);
    }
}

void TLastFolders::SaveLastFolder(const std::string& key) const {
    TIniFile settings(SettingsFilePath());
    if (key == kGazouDataIn)
        settings.WriteString(kSection, key, OrProgramFolder(GazouFolder));
    else if (key == kSenHenDataIn)
        settings.WriteString(kSection, key, SenHenFolder);
    else if (key == kWorkDataIn)
        settings.WriteString(kSection, key, WorkFolder);
    else
        settings.WriteString(kSection, key, OrProgramFolder(ZukeiFolder));
}
