// TListSortDlg: the choice and order of the documents printed in one job. The caller adds one
// item per document with its check state; after modal result 1 it reads the items in their
// final order. The list starts in alphabetical order; "上へ" and "下へ" move the selected item,
// "全選択(&S)" and "全解除(&N)" check or uncheck every item, "ﾃﾞﾌｫﾙﾄ(&D)" sorts it again.
#pragma once

#include "dialogs/ModalDialog.h"

#include <QString>
#include <utility>
#include <vector>

class QFrame;
class QListWidget;
class QPushButton;

class TListSortDlg : public TModalDialog {
  public:
    explicit TListSortDlg(QWidget* owner);

    // Inserts an item at its alphabetical place.
    void AddItem(const QString& text, bool checked);
    // The items in their present order with their check states.
    std::vector<std::pair<QString, bool>> Items() const;

    void MoveUp();          // "上へ"
    void MoveDown();        // "下へ"
    void CheckAll(bool on); // "全選択(&S)" / "全解除(&N)"
    void SortDefault();     // "ﾃﾞﾌｫﾙﾄ(&D)"

    QListWidget* CheckListBox1;
    QPushButton* SpeedButton1; // 上へ
    QPushButton* SpeedButton2; // 下へ
    QPushButton* Button4;      // 全選択
    QPushButton* Button5;      // 全解除
    QPushButton* Button3;      // ﾃﾞﾌｫﾙﾄ
    QPushButton* Button1;      // OK, 1
    QPushButton* Button2;      // ｷｬﾝｾﾙ, 2
    QFrame* Panel1;

  private:
    // The selected row; with none, the first item becomes selected first (-1 when empty).
    int SelectedRow();
    void MoveSelected(int by);
};
