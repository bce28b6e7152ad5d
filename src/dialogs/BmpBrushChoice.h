// TBmpBrushChoice: what fills new polygons, as the brush dialog chooses it and everyone else reads
// it. One for the run, owned by the frame and reached through BmpBrushChoice(); the brush dialog
// (TBmpBrushDlg, dialogs/BmpBrush) is a thin widget over it.
//
// Readers: a picture paint takes CurrentFile (a full path; empty when a colour is chosen), the
// paint set-ups PatternFile and PartFile, the drawings ColorIndex, BrushStyle and Palette. The
// attribute pick writes back through PickPicture and PickColor. The four Apply operations and
// the picks paint Glyph and set Hint, the picture of the frame's BrushStyleButton, and call
// GlyphChanged so that the button shows them.
#pragma once

#include "dialogs/FileList.h"
#include "dialogs/Thumbnails.h"
#include "platform/Bitmap.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QImage;

// The dialog's pages, as SelectPage numbers them.
enum TBrushPage { bpPattern = 0, bpPart = 1, bpColor = 2 };

inline constexpr int kBrushThumbSide = 48;  // the picture lists' thumbnails
inline constexpr int kBrushGlyphSide = 20;  // BrushStyleButton's glyph
inline constexpr int kBrushCellCount = 232; // palette cells painted: the base colours and the cube
inline constexpr int kBrushCellColumns = 8;
inline constexpr int kBrushCellRows = 32; // clicks reach rows 29 to 31 though nothing is painted

// BrushStyleButton's hint: the short part before "|", the long one after. A picture ends it with
// its file name without extension, a colour fill with "なし".
QString BrushHint(const QString& pictureName);

// One picture page: its folder's .bmp, .emf and .jpg files by name, a thumbnail each (blank while
// not made, and for a picture its loader refuses) and the selected item.
struct TBrushPictureList {
    TFileList Files; // Folder ends in "/" once set
    std::vector<TThumbnail> Thumbnails;
    int Selected = -1;
    bool Loaded = false;  // filled once; only the folder picker fills it again
    unsigned Listing = 0; // the workers' number of the current listing
    unsigned Version = 0; // counts the listings, so that a list shown knows it is stale
    std::unique_ptr<TThumbnailWorkers> Workers;
    std::string PathOf(int index) const { return Files.PathOf(size_t(index)); }
};

class TBmpBrushChoice {
  public:
    // cache: where thumbnails are kept; the run's shared cache when null.
    explicit TBmpBrushChoice(TThumbnailCache* cache = nullptr);
    ~TBmpBrushChoice();
    TBmpBrushChoice(const TBmpBrushChoice&) = delete;
    TBmpBrushChoice& operator=(const TBmpBrushChoice&) = delete;

    // --- The choice ------------------------------------------------------------------------------
    std::string CurrentFile; // the fill picture in use; empty for a colour fill
    std::string PatternFile; // the chosen pattern picture, empty when none
    std::string PartFile;    // the chosen part picture, empty when none
    int ColorIndex = 0;      // the fill colour; 0 is none
    int BrushStyle = 0;      // handed to the drawings with the colour: always 0
    TPalette Palette;        // the colour page's colours, all white at start

    // --- Pages -----------------------------------------------------------------------------------
    int PageIndex = 0;                      // the page last selected through SelectPage
    int ActivePage = bpColor;               // the page the dialog shows
    std::array<TBrushPictureList, 2> Lists; // bpPattern, bpPart
    const std::string& PatternFolder() const { return Lists[bpPattern].Files.Folder; }
    const std::string& PartFolder() const { return Lists[bpPart].Files.Folder; }

    // Nothing when page is PageIndex; else PageIndex := page and, for 0..2, ActivePage := page
    // (true: the dialog shows that page). A page the user picks by its tab is not stored.
    bool SelectPage(int page);
    // The user turned to a page: the current file follows it (a colour page has none).
    void PageChanged(int page);

    // --- Listing ---------------------------------------------------------------------------------
    // Lists each folder whose list is not loaded yet (adding "/"), then marks it loaded.
    void LoadFolders(const std::string& patternFolder, const std::string& partFolder);
    // A folder for a picture page: listed again when it differs from the page's.
    void ChangeFolder(int page, const std::string& folder);
    // The folder picker's answer: ChangeFolder, and the folder as picked into [File] Bmp1DataIn
    // or Bmp2DataIn.
    void FolderPicked(int page, const std::string& folder);
    // Lists the page's folder afresh: the names at once, the thumbnails from the cache or the
    // workers. A folder that cannot be read is told with the system's text and the list keeps
    // its items. A listing supersedes the page's running one, whose late thumbnails are dropped.
    bool ListPictures(int page);
    // The thumbnails made since the last call, as (page, item); the ready notice asks for it.
    std::vector<std::pair<int, size_t>> TakeThumbnails();
    bool ThumbnailsPending() const;
    // Ends the workers (a thumbnail not made yet stays blank); a later listing starts them again.
    void StopThumbnails();
    // Called on a worker thread whenever thumbnails wait; the taker runs TakeThumbnails on its
    // own. Set it while no workers run (before the first listing, or after StopThumbnails).
    std::function<void()> ThumbnailsReady;
    // Panel 0 of the frame's status bar: how many pictures a listing found.
    std::function<void(const QString&)> ShowStatus;

    // --- Choosing --------------------------------------------------------------------------------
    // A click on a picture page: the selected item becomes the page's file and the current one,
    // shows on the button and its name goes to [File] Bmp1DataFile or Bmp2DataFile. False with
    // "選択されていません" told when nothing is selected.
    bool PictureClicked(int page);
    // The selected picture shows on the button and becomes the current file; without one the
    // colour shows. Nothing is written to the settings.
    void ApplyPatternChoice();
    void ApplyPartChoice();
    // A colour fill: the pattern (or part) choice is forgotten and the colour shows.
    void ApplyColorChoice();
    void ApplyPartColorChoice();
    // The attribute pick on a polygon with a texture: the file (which exists) becomes the current
    // one and shows on the button; its folder and name go to the settings (Bmp2... for a
    // stretched part picture, else Bmp1...). A file that cannot be read changes nothing.
    void PickPicture(const std::string& file, bool part);
    // The attribute pick on a polygon without texture: the drawing's palette and its brush colour.
    void PickColor(const TPalette& palette, int colorIndex);

    // --- The colour page -------------------------------------------------------------------------
    int CellWidth = 0, CellHeight = 0; // 0 until the page is painted
    int HoverCell = -1;                // the framed cell, -1 for none
    // The page's cells painted on an image of the page's size, which sets the cell size.
    void PaintCells(QImage& image);
    // The palette index a click at (x, y) picks, -1 where it is ignored: at or right of 8 cells,
    // at or below 32 rows. Rows 29 to 31 pick entries 232 to 255, which are not painted.
    int CellAt(int x, int y) const;
    // The painted cell under (x, y) to frame, -1 for none.
    int HoverAt(int x, int y) const;
    TRect CellRect(int index) const;
    // A left click on a cell: the colour fill of that entry.
    void ChooseColor(int index);
    // A right click's new colour for an entry, saved with the whole palette at once.
    void EditColor(int index, TColor color);

    void LoadPalette(); // [Pallete] PenColor0..255, the present entries as defaults
    void SavePalette();

    // --- BrushStyleButton ------------------------------------------------------------------------
    TBitmap Glyph{kBrushGlyphSide, kBrushGlyphSide};
    QString Hint = BrushHint(QString());
    std::function<void()> GlyphChanged;

  private:
    void ApplyPictureChoice(int page);
    void ShowPicture(int page, int index);
    void ShowColor(bool partFrame);
    void PaintColor(bool partFrame); // the colour on the glyph, without telling anyone
    void GlyphShown();
    TThumbnailWorkers& WorkersOf(int page);
    TThumbnailCache& cache_;
};

// The frame's choice (installed while the frame lives), else the process's own.
TBmpBrushChoice& BmpBrushChoice();
// Installs `choice` (not owned; nullptr goes back to the process's own) and returns the previous.
TBmpBrushChoice* SetBmpBrushChoice(TBmpBrushChoice* choice);
