// The open and save dialogs and the folder picker. The system asks for a file through TFileDialogs,
// so tests can script the choice; the program uses the desktop's dialog (Qt's own where the desktop
// has none). Filters are given in the system's form, "caption|pattern|caption|pattern", with
// 1-based indexes; patterns match without regard to case. Paths come back as CP932 bytes.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

struct TFileDialogRequest {
    QString Title;
    QString Filter; // "すべてのファイル(*.*)|*.*|Ksファイル形式(*.Kst)|*.Kst"
    int FilterIndex = 1;
    std::string Folder;   // starting folder; empty for the current one
    std::string FileName; // proposed name (without folder)
    // Appended to a name typed without extension ("Kst", no dot). Saving, a name takes the
    // extension of the file type chosen instead, where that type names one ("*.jwc").
    QString DefaultExt;
    bool Multiple = false; // open: several files may be chosen
    // Save: the file type changed to index (1-based); given the name in the name box, returns
    // the name to show instead (empty leaves it).
    std::function<QString(int index, const QString& name)> TypeChange;
    // Save: the writer the name goes to refuses a file it cannot replace and asks before it
    // writes over one, on every road it is reached by, so the dialog leaves both to it.
    bool WriterConfirms = false;
};

struct TFileDialogResult {
    bool Accepted = false;
    std::vector<std::string> Files; // chosen files, absolute
    int FilterIndex = 1;            // the file type chosen last
};

class TFileDialogs {
  public:
    virtual ~TFileDialogs() = default;
    virtual TFileDialogResult Open(const TFileDialogRequest& request) = 0;
    // The name to save under, as every save takes it: a file there that cannot be replaced is
    // refused with its reason, and one that can is written over only when the user says so
    // (unless the request's WriterConfirms); either way the answer is then "not accepted".
    TFileDialogResult Save(const TFileDialogRequest& request);
    // A folder: Title and the starting Folder of the request; the chosen folder is Files[0].
    // Paths of any length. Dialogs that have no folder picker cancel.
    virtual TFileDialogResult ChooseFolder(const TFileDialogRequest& /*request*/) { return {}; }

  protected:
    // The dialog itself: the name chosen, nothing asked of the file there.
    virtual TFileDialogResult ChooseSaveName(const TFileDialogRequest& request) = 0;
};

// The dialogs in use: the installed ones, else the Qt ones.
TFileDialogs& FileDialogs();
// Installs `dialogs` (not owned; nullptr goes back to the Qt ones) and returns the previous.
TFileDialogs* SetFileDialogs(TFileDialogs* dialogs);

// The Qt file dialog, modal to the active window. Its save dialog asks nothing about an
// existing file: the system asks its own question.
class TQtFileDialogs : public TFileDialogs {
  public:
    TFileDialogResult Open(const TFileDialogRequest& request) override;
    TFileDialogResult ChooseFolder(const TFileDialogRequest& request) override;

  protected:
    TFileDialogResult ChooseSaveName(const TFileDialogRequest& request) override;
};

// The system's filter as Qt name filters, each pattern matching without regard to case
// ("*.Kst" as "*.Kst *.[Kk][Ss][Tt]", the plain one first) and "*.*" as "*"; the captions stay
// as they are.
QStringList QtNameFilters(const QString& filter);
