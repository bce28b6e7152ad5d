// Finds a block of one colour in a picture of the screen, for the end-to-end tests that click a
// control whose place the fonts decide: the first block, top to bottom and left to right, of
// exactly the given width (in pixels, within two) and at least the given height, above a limit.
// Prints "x y" of its top left corner; exits 1 when there is none.
// Usage: ks_find_block picture.png rrggbb width height below-y
#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: ks_find_block picture.png rrggbb width height below-y\n");
        return 2;
    }
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QRgb colour = QColor(QString("#") + argv[2]).rgb() | 0xFF000000;
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]), below = std::atoi(argv[5]);
    const auto is = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
               (picture.pixel(x, y) | 0xFF000000) == colour;
    };
    for (int y = 0; y + height <= std::min(below, picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!is(x, y) || is(x - 1, y)) continue;
            int run = 0;
            while (is(x + run, y))
                ++run;
            if (run < width - 2 || run > width + 2) continue;
            bool block = true;
            for (int dy = 1; dy < height && block; ++dy)
                for (int dx = 0; dx < run && block; ++dx)
                    block = is(x + dx, y + dy);
            if (block) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
        }
    return 1;
}
