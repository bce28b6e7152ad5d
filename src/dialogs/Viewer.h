// TViewForm: the modal thumbnail file browser "ファイルの選択". A thin window over TFileList
// (filters, sort, rename) and the thumbnail workers: one item model shown in a list view (large
// icons with the thumbnails, small icons, list) or in a detail view with the size, date and
// comment columns. Callers go through BrowseForFile, which tests script.
#pragma once

#include "dialogs/FileList.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/Thumbnails.h"

#include <QIcon>
#include <QRect>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class QAbstractItemView;

// The views of the browser, as its view menu numbers them.
enum TBrowserView { bvBigIcon, bvSmallIcon, bvList, bvReport };

class TViewForm : public TModalDialog {
  public:
    // The screen rectangle the form takes when shown, in the system's order.
    TViewForm(QWidget* owner, int top, int left, int bottom, int right);
    ~TViewForm() override;

    TFileList List;       // the filters (List.JwcFilter ...), sort kind, folder and items
    std::string FileName; // the chosen file, once the form ended with mrYes
    TPalette Palette{};   // the drawing colours of the thumbnails

    // The list's background and, as its inverse, its text colour.
    void SetListColor(TColor color);
    void SetFolder(const std::string& path);
    void CmRefreshView();
    void SetView(int view);
    int View() const { return view_; }
    void CmSort(int kind);
    void MenuFoldClick();
    void SpeedButton1Click();
    void SpeedButton2Click() { SetModalResult(mrCancel); }
    // The model row of a file name, -1 when not listed.
    int RowOf(const std::string& name) const;
    void SelectRow(int row);
    // True until every thumbnail of the current listing is made and shown in the list.
    bool ThumbnailsPending() const;
    // Takes the thumbnails made so far into the list (the workers' notice runs it too).
    void TakeThumbnails();
    // Whether the row shows its thumbnail (in the large-icon view only).
    bool HasThumbnail(int row) const;

    // Published components, found by name in tests.
    QToolButton* ToolButton1 = nullptr; // 参照
    QToolButton* ToolButton2 = nullptr; // 表示
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QListView* ListView = nullptr;
    QTreeView* ReportView = nullptr;
    QMenu* ViewPopup = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ListFolder(const std::string& path);
    void FillModel();
    void StartThumbnails();
    void PrioritiseVisible();
    void ShowIcon(int row);
    QIcon IconOf(const TListedFile& file) const;
    void ItemEdited(QStandardItem* item);
    QAbstractItemView* CurrentView() const;
    // True while the editor of a rename has the keys.
    bool Renaming() const;
    void BuildMenu();

    QRect showRect_;
    int view_ = bvBigIcon;
    QStandardItemModel* model_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QActionGroup* viewGroup_ = nullptr;
    QActionGroup* sortGroup_ = nullptr;
    bool filling_ = false;
    TThumbnailCache* cache_ = nullptr; // shared by the browsers of the run
    std::unique_ptr<TThumbnailWorkers> workers_;
    std::atomic<bool> noticePosted_{false};
    unsigned listing_ = 0;
    std::deque<TThumbnailResult> arrived_;              // taken from the workers, not shown yet
    std::unordered_map<std::string, QIcon> thumbnails_; // by file name, of the current listing
    QIcon fileIcon_, folderIcon_;                       // the stand-ins of the shell's icons
};

// One entry for every caller: the types to list, the folder, the view and the palette in; the
// chosen path and the folder the browser ended in out.
struct TFileBrowserRequest {
    bool Bmp = false, Jpg = false, Jwc = false, Jwk = false, Kst = false, Abl = false;
    std::string Folder;
    bool Detail = false;
    TPalette Palette{};
    QRect Area; // the frame window's rectangle
};
struct TFileBrowserResult {
    bool Chosen = false;
    std::string FileName;
    std::string Folder;
};
using TFileBrowserRunner = std::function<TFileBrowserResult(const TFileBrowserRequest&)>;

TFileBrowserResult BrowseForFile(const TFileBrowserRequest& request);
// Installs the runner BrowseForFile uses (tests script it); an empty one goes back to the form.
// Gives the previous one.
TFileBrowserRunner SetFileBrowserRunner(TFileBrowserRunner runner);
