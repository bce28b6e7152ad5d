// TLayerBar: the bar of the group and layer band in a document window: scale, group name, the
// all-groups button and G0..GF, layer name, the all-layers button and L0..LF. It shows the
// window's TLayerBand and hands every press to it; the frame builds it into each window's band
// (TMDIChild::LayerBarFactory), since the window's own layer may not know the controls.
#pragma once

#include <QWidget>
#include <array>

class QToolButton;
class TLayarButton;
class TMDIChild;

class TLayerBar : public QWidget {
  public:
    TLayerBar(TMDIChild& window, QWidget* parent);

    // Every control from the band's state.
    void Refresh();

    QToolButton* ScaleText = nullptr;
    QToolButton* GroupText = nullptr;
    QToolButton* LayarText = nullptr;
    TLayarButton* GAll = nullptr;
    TLayarButton* LAll = nullptr;
    std::array<TLayarButton*, 16> G{};
    std::array<TLayarButton*, 16> L{};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <class F> void Then(F&& change);
    void ButtonUp();

    TMDIChild& window_;
};
