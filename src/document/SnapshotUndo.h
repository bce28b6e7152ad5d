// The snapshot undo of a document window: before a change that a back-step cannot take back shape
// by shape, the whole drawing is written as a native drawing file into the program folder, and
// the undo reads it back. Each window writes files of its own ("lastundo3.Ktd" for the third
// window made in this run), so an undo never brings another window's drawing in, and removes them
// when it closes. A snapshot that cannot be written stops the change: the user is told, and the
// editing command must not go on. The service also shows the frame's Undo action, which only the
// snapshot's owner offers.
#pragma once

#include "engine/ScaleCanvas.h"

#include <QString>
#include <array>
#include <string>

class TCommandHost;

// The snapshot files: "lastundo" (erasing, text paste and replace), "lastpP2L" (polygons to
// lines).
enum class TSnapshotSlot { Undo, PolygonsToLines };

class TSnapshotUndo {
  public:
    TSnapshotUndo(TScaleCanvas& canvas, TCommandHost& host);
    ~TSnapshotUndo();
    TSnapshotUndo(const TSnapshotUndo&) = delete;
    TSnapshotUndo& operator=(const TSnapshotUndo&) = delete;

    // The file of a slot of this window, in the program folder.
    std::string Path(TSnapshotSlot slot) const;
    // Writes the whole drawing before a change; false when it could not be written (the user has
    // been told, and the change must not go ahead).
    bool Write(TSnapshotSlot slot);
    // Writes the whole drawing to a file of the program folder that nobody reads back (the
    // print command's "BeforePrntAction.Ktd"): a file that cannot be written is told on the
    // status line and nothing else depends on it. False when it was not written.
    bool WriteKeepsake(const std::string& fileName);
    // Puts the drawing of the slot's file in place of the window's (header settings included).
    // The file is read before the old shapes go: false, and the drawing untouched, when this
    // window has written no such file or it cannot be read (the reader has told why).
    bool Restore(TSnapshotSlot slot);
    // Puts the texts of the slot's file in place of the window's, the other shapes staying as
    // they are. The file is read first: when it is missing or cannot be read the texts stay
    // (the reader has told the user why) and the result is false.
    bool RestoreTexts(TSnapshotSlot slot);
    // The same for the polygons.
    bool RestorePolygons(TSnapshotSlot slot);
    // The frame's Undo action on, with its caption ("元に戻る(&U)－文字貼付" ...), or off with
    // "元に戻る(&U)".
    void OfferUndo(const QString& caption);
    void DropUndo();

  private:
    // Writes the drawing as a native file, Modified kept; 0 when written, else the writer's
    // reason in reason.
    int WriteTo(const std::string& path, QString& reason);
    // One section kind of the file (texts or polygons) in place of the window's.
    bool RestoreSection(TSnapshotSlot slot, int kind);

    TScaleCanvas& canvas_;
    TCommandHost& host_;
    int number_;                    // this window's number in the run
    std::array<bool, 2> written_{}; // a file of the slot exists, to be removed at the close
};

// The message of a snapshot that could not be written, with the writer's reason.
QString SnapshotWriteMessage(const std::string& path, const QString& reason);
