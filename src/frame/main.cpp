// Program entry: until the frame form exists, one empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("KorvelShaper");
    QMainWindow window;
    window.setWindowTitle("Korvel Shaper");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
