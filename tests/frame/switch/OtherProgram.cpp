// Another program on the X display, for the tests where the user switches away from the program
// and back: one plain window, named as given, until the program is ended. Each key it gets is
// written as a line of its text on the standard output, so that a test knows the key came here.
// Usage: ks_other_program window-name
#include <QGuiApplication>
#include <QPainter>
#include <QKeyEvent>
#include <QRasterWindow>
#include <cstdio>

namespace {

class TPlainWindow final : public QRasterWindow {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::lightGray);
    }
    void keyPressEvent(QKeyEvent* event) override {
        std::printf("%s\n", event->text().toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ks_other_program window-name\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    TPlainWindow window;
    window.setTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(320, 200);
    window.show();
    return app.exec();
}
