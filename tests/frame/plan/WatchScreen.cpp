// Watches a rectangle of the X screen for the end-to-end tests of large drawings and pictures.
//   ks_watch_screen paint x y w h limit-ms command...  runs the command (a key sent by xdotool),
//       then waits until the rectangle has changed and stayed still for a while; prints the
//       milliseconds from the command to its last change. Fails when nothing changed in time.
//   ks_watch_screen still x y w h limit-ms [still-ms]  waits until the rectangle has stood still
//       for a while (still-ms when given); fails when it did not within the limit.
//   ks_watch_screen text x y w h  succeeds when the rectangle is not of one colour (it shows text).
//   ks_watch_screen square rrggbb side x y w h  succeeds when the rectangle holds a square of
//       side x side pixels of that colour (a picture shows, which no control of the frame draws).
// The limits are no speeds: the scripts give the time left to the test's deadline (x-session.sh's
// ms_left), so only a paint that never comes fails, and the times printed are information.
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// A paint may come in parts (the pumps of a long redraw show what is drawn so far): the last
// change counts once the rectangle stood still this long, or as long as KS_WATCH_STILL_MS says.
qint64 StillMs() {
    const qint64 given = qEnvironmentVariableIntValue("KS_WATCH_STILL_MS");
    return given > 0 ? given : 400;
}

QImage Grab(QScreen& screen, const int* box) {
    return screen.grabWindow(0, box[0], box[1], box[2], box[3]).toImage();
}

bool OfOneColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

// Whether the image holds a side x side square of the colour: the colour's runs up each column,
// and along each row a run of side columns whose runs reach side.
bool HoldsSquare(const QImage& image, QRgb colour, int side) {
    std::vector<int> up(size_t(image.width()), 0);
    for (int y = 0; y < image.height(); ++y) {
        int across = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool same = (image.pixel(x, y) | 0xFF000000) == (colour | 0xFF000000);
            up[size_t(x)] = same ? up[size_t(x)] + 1 : 0;
            across = up[size_t(x)] >= side ? across + 1 : 0;
            if (across >= side) return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool paint = argc > 7 && std::string_view(argv[1]) == "paint";
    const bool still = (argc == 7 || argc == 8) && std::string_view(argv[1]) == "still";
    const bool text = argc == 6 && std::string_view(argv[1]) == "text";
    const bool square = argc == 8 && std::string_view(argv[1]) == "square";
    if (!paint && !still && !text && !square) {
        std::fprintf(stderr, "usage: ks_watch_screen paint x y w h limit-ms command...\n"
                             "       ks_watch_screen still x y w h limit-ms [still-ms]\n"
                             "       ks_watch_screen text x y w h\n"
                             "       ks_watch_screen square rrggbb side x y w h\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    if (square) {
        const int box[4] = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                            std::atoi(argv[7])};
        const QRgb colour = QColor(QString("#") + argv[2]).rgb();
        return HoldsSquare(Grab(*screen, box), colour, std::atoi(argv[3])) ? 0 : 1;
    }
    const int box[4] = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                        std::atoi(argv[5])};
    if (text) return OfOneColour(Grab(*screen, box)) ? 1 : 0;

    const qint64 limit = std::atoll(argv[6]);
    const qint64 stillMs = still && argc == 8 ? std::atoll(argv[7]) : StillMs();
    QStringList arguments;
    for (int i = 8; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QImage last = Grab(*screen, box);
    QElapsedTimer clock;
    clock.start();
    qint64 changedAt = -1;
    if (still)
        changedAt = 0;
    else if (QProcess::execute(QString::fromLocal8Bit(argv[7]), arguments) != 0)
        return 1;
    while (clock.elapsed() < limit + stillMs) {
        QThread::msleep(5);
        QImage now = Grab(*screen, box);
        if (now != last) {
            changedAt = clock.elapsed();
            last = std::move(now);
        } else if (changedAt >= 0 && clock.elapsed() - changedAt >= stillMs) {
            break;
        }
    }
    if (changedAt < 0) {
        std::fprintf(stderr, "nothing painted within %lld ms\n", limit);
        return 1;
    }
    std::printf("%lld\n", changedAt);
    return changedAt <= limit ? 0 : 1;
}
