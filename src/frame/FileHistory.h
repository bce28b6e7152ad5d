// TFileHistory: a list of recently used files, kept in a plain text file in the program folder
// (one full path a line, most recent first) and shown as a numbered block of menu items after
// an anchor item of a menu. The file being worked on (the current file) is never shown; making
// another file current puts it at the top of the list.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

class TFileHistory {
  public:
    using TClick = std::function<void(const std::string& path)>;

    // Loads the list from listFile; an unreadable file gives an empty list. The block goes into
    // menu after anchor; nameOnly shows the file names without folder and extension.
    TFileHistory(int maximumCount, std::string listFile, QMenu* menu, QAction* anchor, TClick click,
                 bool nameOnly);
    // Saves the list (it is saved at every change already).
    ~TFileHistory();
    TFileHistory(const TFileHistory&) = delete;
    TFileHistory& operator=(const TFileHistory&) = delete;

    // Makes path the current file: the previous current file goes to the top of the list and
    // path leaves the list (compared without regard to case). An empty path only gives up the
    // current file. The list file is written at once when this changes what it holds, so that
    // a program that ends abruptly loses none of it.
    void SetCurrentFile(const std::string& path);
    // Writes the list to its file, the current file on top, through the file-replace save; false
    // when it cannot be written. The message names the file and the system's reason, once for a
    // string of failures of the file (NoteUnaskedSave's rule).
    bool Save();

    const std::vector<std::string>& Files() const { return files_; }
    const std::string& CurrentFile() const { return current_; }
    // The block's menu items in order (for the tests), without the end separator.
    const std::vector<QAction*>& Items() const { return items_; }
    // The caption of entry j (0-based) of the block.
    QString Caption(size_t j) const;

  private:
    // What the list file holds: the current file, then the list, to the maximum count.
    std::vector<std::string> SavedLines() const;
    void Rebuild();
    void Clicked(QAction* item);

    std::vector<std::string> files_;
    QAction* anchor_;
    QAction* endSeparator_ = nullptr;
    std::string current_;
    QMenu* menu_;
    size_t maximumCount_;
    std::string listFile_;
    TClick click_;
    bool nameOnly_;
    std::vector<QAction*> items_;
};
