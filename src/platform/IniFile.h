// Windows-style settings files: [section] headers and key=value lines in CP932 with CRLF
// breaks. Names compare without regard to ASCII case. The file is read afresh by every call and
// rewritten by every write, so several TIniFile objects on one file never see stale values.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TIniFile {
  public:
    // Who hears of a write that could not reach the file. The program's settings files are
    // written on its own account, and nobody would hear of it otherwise: the user is told
    // (NoteUnaskedSave, platform/UserQuestions.h). A file of other data leaves it to its caller,
    // through the result and WriteError().
    enum class TFailures { TellUser, CallerTells };

    // `fileName` is a file-system path held as CP932 bytes.
    explicit TIniFile(std::string fileName, TFailures failures = TFailures::TellUser)
        : fileName_(std::move(fileName)), failures_(failures) {}
    const std::string& FileName() const { return fileName_; }
    // The system's reason (CP932) why the last write failed to reach the file; empty after a
    // write that reached it or was refused for a name or value the format cannot hold.
    const std::string& WriteError() const { return writeError_; }

    // A missing key gives the default; a key with an empty value gives "". Values come back
    // without surrounding blanks and without one pair of enclosing quotes.
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& defaultValue) const;
    // Decimal, "$hex" or "0xhex"; text that is no integer gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An integer other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // C notation; a missing, empty or malformed value gives the default.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;

    // Each write reaches the file before it returns; false when the file could not be
    // written (the old file is then unchanged) or a name or value cannot be held by the format
    // (line breaks anywhere, '=' in a key, ']' in a section name, a key or section name ending
    // with the lead byte of a double-byte pair and no trail byte).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value); // 1 or 0
    bool WriteFloat(std::string_view section, std::string_view key, double value);
    // Several keys of one section in one rewrite of the file: all of them, or none when a name
    // or value cannot be held or the file cannot be written.
    bool WriteStrings(std::string_view section,
                      std::span<const std::pair<std::string, std::string>> entries);

    // Whether the format can hold key as a key's name, its outer blanks taken off as every write
    // takes them: not empty, no line break nor '=', not beginning with ';' or '[', not ending
    // with the lead byte of a double-byte pair.
    static bool KeyFits(std::string_view key);

    // The keys of the section in file order (empty when the section is missing).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // A section exists when it holds at least one key.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    bool EraseSection(std::string_view section);
    bool DeleteKey(std::string_view section, std::string_view key);

  private:
    bool ReadValue(std::string_view section, std::string_view key, std::string& value) const;
    std::vector<std::string> LoadLines() const;
    bool LoadLinesForWrite(std::vector<std::string>& lines);
    bool SaveLines(const std::vector<std::string>& lines);
    // Keeps the reason of a failed write and tells whom the failures concern; gives `written`.
    bool Written(bool written, std::string reason);

    std::string fileName_;
    TFailures failures_;
    std::string writeError_;
};
