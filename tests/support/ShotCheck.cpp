// Checks a screenshot for what its scene shows. Regions are fractions of the picture, so a window of any
// portrait size passes.
//   shot_check FILE.png fixture|game [--size WxH | --portrait]
// fixture (tests/fixtures/render): the sky, the red crate, the title label's white text with its dark
// outline on its blue card, the progress bar filled to its value, and a blue picture on the floor tinted
// where a see-through yellow pane stands in front of it.
// game (the shipped first level while the stream flows): the sky, the level label's white text and the
// projectiles' yellow (bodies and their darker edges) down the middle of the track.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

// Debian's libstb holds the compiled implementation: only the declarations here.
#include <stb/stb_image.h>

namespace {

struct Picture {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
};

using Test = std::function<bool(int r, int g, int b)>;

// The share of pixels in a region (fractions from the top left) that pass a test.
double Share(const Picture& p, double x0, double y0, double x1, double y1, const Test& test) {
    long hits = 0, all = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            const unsigned char* px = p.pixels + (static_cast<long>(y) * p.width + x) * 4;
            ++all;
            if (test(px[0], px[1], px[2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "fixture") && std::strcmp(argv[2], "game"))) {
        std::fprintf(stderr, "usage: shot_check FILE.png fixture|game [--size WxH | --portrait]\n");
        return 2;
    }
    bool game = !std::strcmp(argv[2], "game");
    Picture p;
    int channels = 0;
    p.pixels = stbi_load(argv[1], &p.width, &p.height, &channels, 4);
    if (!p.pixels) {
        std::fprintf(stderr, "FAIL: %s is not a picture\n", argv[1]);
        return 1;
    }
    int failures = 0;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "FAIL: %s\n", what.c_str());
            ++failures;
        }
    };
    std::printf("%s: %dx%d\n", argv[1], p.width, p.height);
    for (int i = 3; i < argc; ++i) {
        int w = 0, h = 0;
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &w, &h) == 2)
            expect(p.width == w && p.height == h, "the picture is " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                                                      ", expected " + std::to_string(w) + "x" + std::to_string(h));
        else if (!std::strcmp(argv[i], "--portrait"))
            expect(p.height * 10 > p.width * 17 && p.height * 10 < p.width * 18, "the picture is not a 9:16 portrait");
    }
    auto sky = [](int r, int, int b) { return b > 200 && b > r + 40; };
    auto red = [](int r, int g, int b) { return r > 140 && g < 90 && b < 90; };
    auto white = [](int r, int g, int b) { return r > 225 && g > 225 && b > 225; };
    auto outline = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
    auto card = [](int r, int g, int b) { return b > 100 && r < 60 && g < 90; };
    auto green = [](int r, int g, int b) { return g > 150 && r < 100 && b < 120; };

    expect(Share(p, 0.0, 0.0, 0.05, 0.03, sky) > 0.9, "no sky gradient in the top-left corner");
    if (game) {
        // The projectiles' warm yellow, lit or in the darker edge of their outline.
        auto yellow = [](int r, int g, int b) { return r > 100 && g > 0.65 * r && g < 0.95 * r && b < 0.5 * g; };
        double label = Share(p, 0.3, 0.04, 0.7, 0.09, white);
        double stream = Share(p, 0.45, 0.3, 0.55, 0.7, yellow);
        expect(label > 0.1, "the level label's white text covers " + std::to_string(label * 100) + "% of its band, expected over 10%");
        expect(stream > 0.15, "projectiles cover " + std::to_string(stream * 100) + "% of the track's middle, expected over 15%");
    } else {
        double crate = Share(p, 0.3, 0.25, 0.7, 0.5, red);
        expect(crate > 0.3, "the red crate covers " + std::to_string(crate * 100) + "% of the middle, expected over 30%");
        double text = Share(p, 0.25, 0.07, 0.75, 0.13, white);
        double edge = Share(p, 0.25, 0.07, 0.75, 0.13, outline);
        double blue = Share(p, 0.25, 0.07, 0.75, 0.13, card);
        expect(text > 0.08, "the title's white text covers " + std::to_string(text * 100) + "% of its band, expected over 8%");
        expect(edge > 0.01, "the title's text has no dark outline");
        expect(blue > 0.3, "the title's blue card covers " + std::to_string(blue * 100) + "% of its band, expected over 30%");
        // A picture on the floor (a world canvas of negative sort order) goes down before see-through
        // meshes: the yellow pane standing in front of its near half tints it.
        auto blueDecal = [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; };
        auto tinted = [](int r, int g, int b) { return r > 100 && g > 100 && b < 120; };
        expect(Share(p, 0.35, 0.70, 0.65, 0.73, blueDecal) > 0.9, "the blue floor picture is not drawn");
        double shows = Share(p, 0.35, 0.75, 0.65, 0.77, blueDecal);
        expect(shows < 0.01 && Share(p, 0.35, 0.75, 0.65, 0.77, tinted) > 0.9,
               "the floor picture shows through the see-through pane in front of it (" + std::to_string(shows * 100) + "% pure blue)");
        expect(Share(p, 0.15, 0.91, 0.45, 0.925, green) > 0.9, "the progress bar's left half is not filled");
        expect(Share(p, 0.55, 0.91, 0.85, 0.925, green) < 0.01, "the progress bar is filled past its value");
    }
    stbi_image_free(p.pixels);
    if (!failures) std::printf("the picture shows what its scene holds\n");
    return failures ? 1 : 0;
}
