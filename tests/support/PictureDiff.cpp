// Compares a screenshot with its reference picture, with a tolerance for rasteriser noise: a pixel
// differs when one of its colour channels is more than --threshold levels off; the pictures match when
// the share of differing pixels stays within --max-share, no square of --tile × --tile pixels, wherever
// it lies, holds more than --max-tile of them (a change in one place, a moved label or a missing piece,
// crowds a square; noise is thin and scattered along edges), and the pixels even --faint levels off (a
// colour or light a little changed, over a whole piece or a small label) keep within --max-faint-share
// and --max-faint-tile the same way.
//   picture_diff REFERENCE.png ACTUAL.png [--threshold N] [--max-share PERCENT] [--tile N] [--max-tile N]
//                [--faint N] [--max-faint-share PERCENT] [--max-faint-tile N] [--diff OUT.png]
// Prints the histogram of per-pixel differences and the verdict; exit code 0 when they match, 1 when
// not (or a picture is missing or of another size), 2 on bad usage. --diff writes the actual picture
// greyed, with the differing pixels in magenta and the faintly different ones in orange.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Debian's libstb holds the compiled implementations: only the declarations here.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Load(const char* file) {
        int channels = 0;
        unsigned char* p = stbi_load(file, &width, &height, &channels, 4);
        if (!p) return false;
        rgba.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        stbi_image_free(p);
        return true;
    }
};

struct Count {
    long all = 0;
    /// The most in one square, and that square's top-left corner.
    long worst = 0;
    int x = 0, y = 0;
};

// The marked pixels in all, and in the square of side × side pixels, wherever it lies, that holds most.
Count Counted(const std::vector<unsigned char>& marked, int w, int h, int side) {
    // Marked pixels above and left of each corner (one row and column more than the picture), to count
    // any square in four look-ups.
    std::vector<long> sums(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1), 0);
    auto sum = [&](int x, int y) -> long& { return sums[static_cast<size_t>(y) * static_cast<size_t>(w + 1) + static_cast<size_t>(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum(x + 1, y + 1) = sum(x, y + 1) + sum(x + 1, y) - sum(x, y) + marked[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    Count c;
    c.all = sum(w, h);
    for (int y = side; y <= h; ++y)
        for (int x = side; x <= w; ++x) {
            long n = sum(x, y) - sum(x - side, y) - sum(x, y - side) + sum(x - side, y - side);
            if (n > c.worst) c.worst = n, c.x = x - side, c.y = y - side;
        }
    return c;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: picture_diff REFERENCE.png ACTUAL.png [--threshold N] [--max-share PERCENT] [--tile N] "
                 "[--max-tile N] [--faint N] [--max-faint-share PERCENT] [--max-faint-tile N] [--diff OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    int threshold = 16, tile = 24, maxTile = 20, faint = 4, maxFaintTile = 60;
    double maxShare = 0.05, maxFaintShare = 0.5;  // percent
    const char* diffFile = nullptr;
    for (int i = 3; i < argc; ++i) {
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--threshold") && (v = value())) threshold = std::atoi(v);
        else if (!std::strcmp(argv[i], "--max-share") && (v = value())) maxShare = std::atof(v);
        else if (!std::strcmp(argv[i], "--tile") && (v = value())) tile = std::max(1, std::atoi(v));
        else if (!std::strcmp(argv[i], "--max-tile") && (v = value())) maxTile = std::atoi(v);
        else if (!std::strcmp(argv[i], "--faint") && (v = value())) faint = std::atoi(v);
        else if (!std::strcmp(argv[i], "--max-faint-share") && (v = value())) maxFaintShare = std::atof(v);
        else if (!std::strcmp(argv[i], "--max-faint-tile") && (v = value())) maxFaintTile = std::atoi(v);
        else if (!std::strcmp(argv[i], "--diff") && (v = value())) diffFile = v;
        else return Usage();
    }
    Picture reference, actual;
    if (!reference.Load(argv[1])) {
        std::fprintf(stderr, "FAIL: the reference %s is not a picture\n", argv[1]);
        return 1;
    }
    if (!actual.Load(argv[2])) {
        std::fprintf(stderr, "FAIL: %s is not a picture\n", argv[2]);
        return 1;
    }
    if (reference.width != actual.width || reference.height != actual.height) {
        std::fprintf(stderr, "FAIL: %s is %dx%d, its reference %dx%d\n", argv[2], actual.width, actual.height, reference.width,
                     reference.height);
        return 1;
    }
    const int w = actual.width, h = actual.height;
    // Buckets of the largest channel difference: 0, 1-3, 4-15, 16-63, 64-255.
    const int edges[] = {0, 1, 4, 16, 64, 256};
    long histogram[5] = {0, 0, 0, 0, 0};
    std::vector<unsigned char> strong(static_cast<size_t>(w) * static_cast<size_t>(h)), weak(strong.size());
    std::vector<unsigned char> diff = actual.rgba;
    for (size_t p = 0; p < strong.size(); ++p) {
        size_t i = p * 4;
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(reference.rgba[i + k] - actual.rgba[i + k]));
        int b = 0;
        while (d >= edges[b + 1]) ++b;
        ++histogram[b];
        strong[p] = d > threshold;
        weak[p] = d > faint;
        unsigned char grey = static_cast<unsigned char>((actual.rgba[i] * 3 + actual.rgba[i + 1] * 6 + actual.rgba[i + 2]) / 30 + 170);
        diff[i] = weak[p] ? 255 : grey;
        diff[i + 1] = strong[p] ? 0 : weak[p] ? 160 : grey;
        diff[i + 2] = strong[p] ? 255 : weak[p] ? 0 : grey;
        diff[i + 3] = 255;
    }
    const int side = std::min({tile, w, h});
    const Count off = Counted(strong, w, h, side), faintly = Counted(weak, w, h, side);
    const double all = static_cast<double>(w) * h;
    std::printf("%s: differences 0: %.3f%%  1-3: %.3f%%  4-15: %.3f%%  16-63: %.3f%%  64+: %.3f%%\n", argv[2],
                100.0 * histogram[0] / all, 100.0 * histogram[1] / all, 100.0 * histogram[2] / all, 100.0 * histogram[3] / all,
                100.0 * histogram[4] / all);
    auto report = [&](const char* what, int by, const Count& c, double shareLimit, int squareLimit) {
        double share = 100.0 * static_cast<double>(c.all) / all;
        std::printf("%s: %ld pixels (%.3f%%, limit %.3f%%) differ by more than %d; %s, the worst %dx%d square, at %d,%d from the "
                    "top left, holds %ld (limit %d)\n",
                    argv[2], c.all, share, shareLimit, by, what, side, side, c.x, c.y, c.worst, squareLimit);
        return share <= shareLimit && c.worst <= squareLimit;
    };
    bool match = report("of those", threshold, off, maxShare, maxTile);
    match = report("of those", faint, faintly, maxFaintShare, maxFaintTile) && match;
    if (diffFile && !stbi_write_png(diffFile, w, h, 4, diff.data(), w * 4))
        std::fprintf(stderr, "picture_diff: can't write %s\n", diffFile);
    if (!match) std::fprintf(stderr, "FAIL: %s does not match its reference %s\n", argv[2], argv[1]);
    return match ? 0 : 1;
}
