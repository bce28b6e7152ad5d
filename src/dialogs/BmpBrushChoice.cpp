// The brush choice: page logic, the picture lists on the thumbnail workers and cache, the button's
// glyph and hint, the palette cells and the settings keys.
#include "dialogs/BmpBrushChoice.h"

#include "dialogs/ColorSelectDlg.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RasterCanvas.h"
#include "platform/UserQuestions.h"

#include <QPainter>
#include <QThread>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Holds what new polygons are filled with, a picture or a palette colour, and paints the button
// glyph that shows it. Folder calls end in ListPictures, which fills a page's list and queues the
// thumbnails the cache lacks; TakeThumbnails later merges what the workers made. A choice runs
// through ShowPicture or ShowColor, which both use PaintColor and finish with GlyphShown. Page
// numbers 0 and 1 double as indexes into the lists and the settings keys. On the colour page,
// PaintCells has to run before CellAt can find a cell.
constexpr char kFileSection[] = "File";
// Indexed by page, so the order must follow TBrushPage; PickPicture indexes both key arrays with
// its part flag in the same way.
constexpr std::array<const char*, 2> kFileKeys = {"Bmp1DataFile", "Bmp2DataFile"};
constexpr std::array<const char*, 2> kFolderKeys = {"Bmp1DataIn", "Bmp2DataIn"};

// The chip of a chosen picture on the glyph: from this corner to the glyph's last pixel but one,
// inside a frame that sets it off from the colour around it.
constexpr int kChipCorner = 9;
constexpr TColor kChipFrame = 0x404040;

// Handing out a reference to the static pointer lets SetBmpBrushChoice swap it in place, and a
// local static is ready however early it is first asked for.
TBmpBrushChoice*& InstalledChoice() {
    static TBmpBrushChoice* installed = nullptr;
    return installed;
}

// Guards the two-element arrays: bpColor is a valid page but has no list and no settings key, so
// the public operations that take a page test it before indexing.
bool IsPicturePage(int page) {
    return page == bpPattern || page == bpPart;
}

std::string WithoutExtension(const std::string& name) {
    const std::string_view extension = NameExtension(name);
    return name.substr(0, name.size() - extension.size());
}

// The file name and its folder (ending in "/") of a file-system path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // "a/b.bmp" gives "a/" and "b.bmp"; without a slash the folder is empty and the whole path is
    // the name.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

QString BrushHint(const QString& pictureName) {
    return QStringLiteral("ブラシ色･種類|【道具】ポリコン内部の塗色・種又はﾃｸｽﾁｬを設定する。-") +
           (pictureName.isEmpty() ? QStringLiteral("なし") : pictureName);
}

// The cache is held by reference, so one passed in must outlive this object.
TBmpBrushChoice::TBmpBrushChoice(TThumbnailCache* cache)
    : cache_(cache ? *cache : SharedThumbnailCache()) {
    Palette.fill(0xFFFFFF);
    Glyph.Fill(0xFFFFFF);
    for (TBrushPictureList& list : Lists)
        list.Files.BmpFilter = list.Files.EmfFilter = list.Files.JpgFilter = 0;
}

// Stopping explicitly matters because members are destroyed in reverse order: ThumbnailsReady is
// declared after Lists and would go first, while worker threads could still call it.
TBmpBrushChoice::~TBmpBrushChoice() {
    StopThumbnails(); // the threads end before the lists go
}

// Results not yet collected go with the workers, as TakeThumbnails skips a list that has none.
void TBmpBrushChoice::StopThumbnails() {
    for (TBrushPictureList& list : Lists)
        list.Workers.reset();
}

// --- Pages ---------------------------------------------------------------------------------------

bool TBmpBrushChoice::SelectPage(int page) {
    // Compared with the last page selected here, not with the page shown: after SelectPage(1) and
    // a user's turn to page 2, SelectPage(1) returns false and page 2 stays.
    if (page == PageIndex) return false;
    PageIndex = page;
    // An unknown number is still recorded in PageIndex, but the shown page does not move.
    if (page < bpPattern || page > bpColor) return false;
    ActivePage = page;
    return true;
}

// PatternFile and PartFile are left alone, so turning back to a picture page brings its file back
// as the current one.
void TBmpBrushChoice::PageChanged(int page) {
    ActivePage = page;
    if (page == bpPattern)
        CurrentFile = PatternFile;
    else if (page == bpPart)
        CurrentFile = PartFile;
    else
        CurrentFile.clear();
}

// --- Listing -------------------------------------------------------------------------------------

void TBmpBrushChoice::LoadFolders(const std::string& patternFolder, const std::string& partFolder) {
    const std::array<const std::string*, 2> folders = {&patternFolder, &partFolder};
    for (int page : {bpPattern, bpPart}) {
        TBrushPictureList& list = Lists[size_t(page)];
        if (list.Loaded) continue;
        // The folder has to be set first, since ListPictures reads it from the list.
        list.Files.Folder = WithTrailingSlash(*folders[size_t(page)]);
        ListPictures(page);
        // Set whatever ListPictures returned, so a folder that cannot be read is reported once and
        // not again at each call.
        list.Loaded = true;
    }
}

void TBmpBrushChoice::ChangeFolder(int page, const std::string& folder) {
    if (!IsPicturePage(page)) return;
    TBrushPictureList& list = Lists[size_t(page)];
    // The slash is added before comparing, so "a/b" and "a/b/" count as the same folder and cause
    // no new listing.
    const std::string taken = WithTrailingSlash(folder);
    if (taken == list.Files.Folder) return;
    list.Files.Folder = taken;
    ListPictures(page);
    list.Loaded = true;
}

void TBmpBrushChoice::FolderPicked(int page, const std::string& folder) {
    if (!IsPicturePage(page)) return;
    ChangeFolder(page, folder);
    // Stored even when the folder was unchanged or its listing failed. The missing final slash
    // does no harm, because LoadFolders adds it.
    TIniFile(SettingsFilePath()).WriteString(kFileSection, kFolderKeys[size_t(page)], folder);
}

// Makes the page's workers on first need, so a page whose thumbnails all come from the cache
// starts no threads.
TThumbnailWorkers& TBmpBrushChoice::WorkersOf(int page) {
    TBrushPictureList& list = Lists[size_t(page)];
    if (!list.Workers) {
        // Between one and four threads: a machine reporting 16 gets 4, and a result below 1 still
        // gives one thread.
        const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
        // The notice captures this, which holds because the class cannot be copied and its
        // destructor stops the workers first.
        list.Workers = std::make_unique<TThumbnailWorkers>(cache_, threads, [this] {
            if (ThumbnailsReady) ThumbnailsReady();
        });
    }
    return *list.Workers;
}

bool TBmpBrushChoice::ListPictures(int page) {
    if (!IsPicturePage(page)) return false;
    TBrushPictureList& list = Lists[size_t(page)];
    std::string error;
    // The listing is made on a copy, so a failure leaves the items, thumbnails, selection and
    // version as they were.
    TFileList listed = list.Files;
    if (!listed.List(list.Files.Folder, error)) {
        UserQuestions().ShowMessage(QStringLiteral("ブラシの選択"), Cp932ToQString(error),
                                    TMessageKind::Error);
        return false;
    }
    // A folder named like a picture is no picture.
    std::erase_if(listed.Items, [](const TListedFile& f) { return f.Data.IsFolder(); });
    list.Files = std::move(listed);
    // The old index would point at an unrelated file in the new listing.
    list.Selected = -1;
    // One entry per item, blank at first. ShowPicture indexes this by item and TakeThumbnails
    // checks its bounds against it, so the two sizes must stay equal.
    list.Thumbnails.assign(list.Files.Items.size(), TThumbnail{});
    std::vector<TThumbnailJob> jobs;
    for (size_t i = 0; i < list.Files.Items.size(); ++i) {
        const TListedFile& f = list.Files.Items[i];
        // Size and date are part of the key, so a file changed on disk under the same name is not
        // served its old thumbnail.
        TThumbnailJob job{i,
                          TThumbnailKind::Picture,
                          {list.Files.PathOf(i), f.Data.Size, f.Data.Date, 0, kBrushThumbSide}};
        if (const TThumbnail* cached = cache_.Find(job.Key))
            list.Thumbnails[i] = *cached;
        else
            jobs.push_back(std::move(job));
    }
    // Starting the page's workers supersedes its running listing, even with no jobs left.
    if (!jobs.empty() || list.Workers)
        list.Listing = WorkersOf(page).Start(std::move(jobs), Palette);
    // Raised only after a successful listing; thumbnails that arrive later do not change it.
    ++list.Version;
    if (ShowStatus && !list.Files.Items.empty())
        ShowStatus(QStringLiteral("データを %1 個読み込みました。しばらくお待ちください。")
                       .arg(list.Files.Items.size()));
    return true;
}

std::vector<std::pair<int, size_t>> TBmpBrushChoice::TakeThumbnails() {
    std::vector<std::pair<int, size_t>> shown;
    for (int page : {bpPattern, bpPart}) {
        TBrushPictureList& list = Lists[size_t(page)];
        if (!list.Workers) continue;
        for (TThumbnailResult& r : list.Workers->TakeResults()) {
            // Kept before the checks below, so a thumbnail from a superseded listing still serves
            // a later one. It must also come before the move, which empties r.Thumbnail.
            cache_.Keep(r.Key, r.Thumbnail);
            // A result counts only if it belongs to the current listing and its item still has the
            // same path. The bounds test comes before PathOf, which needs a valid index.
            if (r.Listing != list.Listing || r.Index >= list.Thumbnails.size() ||
                list.PathOf(int(r.Index)) != r.Key.Path)
                continue;
            list.Thumbnails[r.Index] = std::move(r.Thumbnail);
            shown.emplace_back(page, r.Index);
        }
    }
    return shown;
}

bool TBmpBrushChoice::ThumbnailsPending() const {
    for (const TBrushPictureList& list : Lists)
        if (list.Workers && list.Workers->Busy()) return true;
    return false;
}

// --- Choosing ------------------------------------------------------------------------------------

void TBmpBrushChoice::GlyphShown() {
    // Called last by the choosing operations, so a listener finds the finished glyph.
    if (GlyphChanged) GlyphChanged();
}

// The index must be that of a listed item; both callers check it first, as nothing here does.
void TBmpBrushChoice::ShowPicture(int page, int index) {
    TBrushPictureList& list = Lists[size_t(page)];
    const std::string path = list.PathOf(index);
    (page == bpPattern ? PatternFile : PartFile) = path;
    CurrentFile = path;
    // New polygons take the colour, whatever picture is chosen; the picture goes only onto the
    // polygons the picture paints are given. So the glyph stays the colour, and the thumbnail
    // (blank where none was made) is a framed chip in its lower right corner.
    TBitmap thumbnail(kBrushThumbSide, kBrushThumbSide);
    thumbnail.Fill(0xFFFFFF);
    const TThumbnail& made = list.Thumbnails[size_t(index)];
    if (made.Made) thumbnail = made.Image;
    // PaintColor and not ShowColor, which would set the colour hint and notify too early. It comes
    // before the chip because it repaints the area the chip covers.
    PaintColor(false);
    TRasterCanvas chip(Glyph);
    chip.Pen.Color = kChipFrame;
    chip.Brush.Style = bsClear;
    // The outline runs from 8 to 19 and the thumbnail fills 9 to 18, so 48 pixels a side shrink to
    // 10.
    chip.Rectangle(kChipCorner - 1, kChipCorner - 1, kBrushGlyphSide, kBrushGlyphSide);
    chip.StretchDraw({kChipCorner, kChipCorner, kBrushGlyphSide - 1, kBrushGlyphSide - 1},
                     thumbnail);
    Hint = BrushHint(PathToQString(WithoutExtension(list.Files.Items[size_t(index)].Name)));
    GlyphShown();
}

// The colour on the glyph: a rectangle in the chosen entry outlined in entry 0, drawn on a copy
// of the glyph from (0, 0), or from (1, 1) for a part choice without a picture, and stretched back
// onto all but the glyph's last row and column.
void TBmpBrushChoice::ShowColor(bool partFrame) {
    Hint = BrushHint(QString());
    PaintColor(partFrame);
    GlyphShown();
}

void TBmpBrushChoice::PaintColor(bool partFrame) {
    // Drawing on a copy allows the glyph to be the target of the stretch below.
    TBitmap work = Glyph;
    TRasterCanvas canvas(work);
    canvas.Pen.Color = Palette[0];
    // An index outside the palette (none chosen, or a value a drawing brought) shows entry 0.
    canvas.Brush.Color = Palette[size_t(ColorIndex > 0 && ColorIndex < 256 ? ColorIndex : 0)];
    // The plain rectangle is 48 wide on a 20 pixel copy, so its right and bottom edges fall
    // outside and only the left and top outline shows. The part frame ends at the copy's size and
    // shows all four sides.
    if (partFrame)
        canvas.Rectangle(1, 1, work.Width(), work.Height());
    else
        canvas.Rectangle(0, 0, kBrushThumbSide, kBrushThumbSide);
    TRasterCanvas(Glyph).StretchDraw({0, 0, kBrushGlyphSide - 1, kBrushGlyphSide - 1}, work);
}

void TBmpBrushChoice::ApplyPictureChoice(int page) {
    const TBrushPictureList& list = Lists[size_t(page)];
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    if (list.Selected >= 0 && size_t(list.Selected) < list.Files.Items.size())
        ShowPicture(page, list.Selected);
    else
        ShowColor(page == bpPart);
}

void TBmpBrushChoice::ApplyPatternChoice() {
    ApplyPictureChoice(bpPattern);
}

void TBmpBrushChoice::ApplyPartChoice() {
    ApplyPictureChoice(bpPart);
}

// Only the pattern file is cleared. The list's selection stays, so a later ApplyPatternChoice
// brings the picture back.
void TBmpBrushChoice::ApplyColorChoice() {
    PatternFile.clear();
    ShowColor(false);
}

void TBmpBrushChoice::ApplyPartColorChoice() {
    PartFile.clear();
    ShowColor(false);
}

// Unlike the Apply operations, this reports a missing selection instead of falling back to the
// colour, and it stores the choice.
bool TBmpBrushChoice::PictureClicked(int page) {
    if (!IsPicturePage(page)) return false;
    const TBrushPictureList& list = Lists[size_t(page)];
    if (list.Selected < 0 || size_t(list.Selected) >= list.Files.Items.size()) {
        UserQuestions().ShowMessage(QStringLiteral("ブラシの選択"),
                                    QStringLiteral("選択されていません"),
                                    TMessageKind::Information);
        return false;
    }
    ShowPicture(page, list.Selected);
    // Only the name is written here; the folder has its own key, which FolderPicked writes.
    TIniFile(SettingsFilePath())
        .WriteString(kFileSection, kFileKeys[size_t(page)],
                     list.Files.Items[size_t(list.Selected)].Name);
    return true;
}

void TBmpBrushChoice::PickPicture(const std::string& file, bool part) {
    TBitmap picture;
    try {
        // Read before anything is changed, so a failure can simply return.
        picture = ReadPictureFile(file);
    } catch (const std::exception&) {
        return; // not told: the glyph and the settings stay as they were
    }
    // The picture at its longer side 22 in the top-left corner, drawn into (1, 1)-(20, 20).
    constexpr int kSide = 22;
    TBitmap scaled(kSide, kSide);
    // White shows wherever the picture does not cover the square.
    scaled.Fill(0xFFFFFF);
    const TRect filled = PictureThumbRect(picture.Width(), picture.Height(), kSide);
    TRasterCanvas(scaled).StretchDraw(filled, picture);
    TRasterCanvas(Glyph).StretchDraw({1, 1, kBrushGlyphSide, kBrushGlyphSide}, scaled);
    CurrentFile = file;
    // Resolved before splitting, as SplitPath looks only for "/"; CurrentFile keeps the path as it
    // was given.
    const auto [folder, name] = SplitPath(ResolveFilePath(file));
    TIniFile ini(SettingsFilePath());
    ini.WriteString(kFileSection, kFolderKeys[part ? 1 : 0], folder);
    ini.WriteString(kFileSection, kFileKeys[part ? 1 : 0], name);
    GlyphShown();
}

// Palette and index are set before ApplyColorChoice paints with them. The index is not checked
// here because PaintColor shows entry 0 for one out of range, and the palette is not written to
// the settings.
void TBmpBrushChoice::PickColor(const TPalette& palette, int colorIndex) {
    Palette = palette;
    ColorIndex = colorIndex;
    ApplyColorChoice();
}

// --- The colour page -----------------------------------------------------------------------------

void TBmpBrushChoice::PaintCells(QImage& image) {
    // Twice a sixteenth of the width, so always even: an image 330 wide gives 40, where an eighth
    // would give 41.
    CellWidth = 2 * (image.width() / 16);
    // A height of 210 gives 226 / 32 = 7.
    CellHeight = (image.height() + 16) / 32;
    image.fill(Qt::white);
    // An image too small for cells stays white, and CellAt then answers -1.
    if (CellWidth <= 0 || CellHeight <= 0) return;
    QPainter painter(&image);
    painter.setFont(CellNumberFont(painter.font()));
    for (int index = 0; index < kBrushCellCount; ++index) {
        const TRect r = CellRect(index);
        const TColor colour = Palette[size_t(index)];
        painter.setPen(Qt::black);
        painter.setBrush(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
        // An outlined rectangle covers one pixel more than its given size, so one less keeps it
        // inside the cell.
        painter.drawRect(r.Left, r.Top, CellWidth - 1, CellHeight - 1);
        painter.setPen(CellNumberColor(colour));
        painter.drawText(QRect(r.Left + 1, r.Top + 1, CellWidth - 1, CellHeight - 1),
                         Qt::AlignLeft | Qt::AlignTop, QString::number(index));
    }
}

// Right and bottom are where the next cell starts. With cells of 40 x 7, index 10 is column 2, row
// 1, and its corner is (80, 7).
TRect TBmpBrushChoice::CellRect(int index) const {
    const int left = (index % kBrushCellColumns) * CellWidth;
    const int top = (index / kBrushCellColumns) * CellHeight;
    return {left, top, left + CellWidth, top + CellHeight};
}

int TBmpBrushChoice::CellAt(int x, int y) const {
    // Negative positions need their own test: division truncates towards zero, so -3 / 40 would
    // give column 0.
    if (CellWidth <= 0 || CellHeight <= 0 || x < 0 || y < 0) return -1;
    // Without the column limit, x = 325 with cells 40 wide would give column 8, which is the first
    // cell of the next row.
    if (x >= kBrushCellColumns * CellWidth || y >= kBrushCellRows * CellHeight) return -1;
    return x / CellWidth + kBrushCellColumns * (y / CellHeight);
}

int TBmpBrushChoice::HoverAt(int x, int y) const {
    const int index = CellAt(x, y);
    // A -1 from CellAt passes through unchanged, being below the count as well.
    return index < kBrushCellCount ? index : -1;
}

void TBmpBrushChoice::ChooseColor(int index) {
    // Takes CellAt's answer directly, since -1 is ignored here.
    if (index < 0 || index > 255) return;
    ColorIndex = index;
    ApplyColorChoice();
}

void TBmpBrushChoice::EditColor(int index, TColor color) {
    if (index < 0 || index > 255) return;
    Palette[size_t(index)] = color;
    SavePalette();
}

void TBmpBrushChoice::LoadPalette() {
    ReadSettingsPalette(Palette);
}

void TBmpBrushChoice::SavePalette() {
    WriteSettingsPalette(Palette);
}

// --- The run's one
// ---------------------------------------------------------------------------------

TBmpBrushChoice& BmpBrushChoice() {
    // Looked up at each call, so a reference kept by a caller does not follow a later
    // SetBmpBrushChoice.
    if (TBmpBrushChoice* installed = InstalledChoice()) return *installed;
    static TBmpBrushChoice own;
    return own;
}

// The returned pointer lets the caller put the previous choice back. An installed object must be
// taken out before it is destroyed, as BmpBrushChoice would go on returning it.
TBmpBrushChoice* SetBmpBrushChoice(TBmpBrushChoice* choice) {
    return std::exchange(InstalledChoice(), choice);
}
