// Finds a picture panelhost wrote on a screenshot of the live window, pixel for
// pixel: the window draws the panel at zoom 1 exactly as `run` snapshots it,
// over its own background where the panel is transparent.
//   screen_check find SHOT.png PANEL.png        prints "X Y", where PANEL lies on SHOT
//   screen_check match SHOT.png PANEL.png X Y   exit 0 when PANEL lies at (X, Y)
// Only the panel's opaque pixels are compared.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stb_image.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

bool read(const char* file, Picture& p) {
    int channels = 0;
    unsigned char* data = stbi_load(file, &p.width, &p.height, &channels, 4);
    if (data == nullptr) {
        std::fprintf(stderr, "screen_check: cannot read %s\n", file);
        return false;
    }
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return true;
}

struct Spot {
    int x;
    int y;
};

// The opaque pixels of the panel, every `step`th of them.
std::vector<Spot> opaque_spots(const Picture& panel, int step) {
    std::vector<Spot> out;
    int n = 0;
    for (int y = 0; y < panel.height; ++y) {
        for (int x = 0; x < panel.width; ++x) {
            if (panel.at(x, y)[3] == 255 && n++ % step == 0) out.push_back({x, y});
        }
    }
    return out;
}

bool same(const Picture& shot, const Picture& panel, Spot s, int ox, int oy) {
    const unsigned char* a = shot.at(ox + s.x, oy + s.y);
    const unsigned char* b = panel.at(s.x, s.y);
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

size_t mismatches(const Picture& shot, const Picture& panel, const std::vector<Spot>& spots, int ox,
                  int oy, size_t enough) {
    size_t bad = 0;
    for (const Spot& s : spots) {
        if (!same(shot, panel, s, ox, oy) && ++bad >= enough) break;
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Picture shot;
    Picture panel;
    if ((mode != "find" || argc != 4) && (mode != "match" || argc != 6)) {
        std::fprintf(stderr, "usage: screen_check find SHOT PANEL | match SHOT PANEL X Y\n");
        return 2;
    }
    if (!read(argv[2], shot) || !read(argv[3], panel)) return 2;
    const std::vector<Spot> all = opaque_spots(panel, 1);
    if (all.empty() || panel.width > shot.width || panel.height > shot.height) return 1;
    if (mode == "match") {
        const int ox = std::atoi(argv[4]);
        const int oy = std::atoi(argv[5]);
        if (ox < 0 || oy < 0 || ox + panel.width > shot.width || oy + panel.height > shot.height)
            return 1;
        const size_t bad = mismatches(shot, panel, all, ox, oy, all.size());
        if (bad > 0) std::printf("%zu of %zu pixels differ\n", bad, all.size());
        return bad == 0 ? 0 : 1;
    }
    const std::vector<Spot> few = opaque_spots(panel, static_cast<int>(all.size() / 200 + 1));
    for (int oy = 0; oy + panel.height <= shot.height; ++oy) {
        for (int ox = 0; ox + panel.width <= shot.width; ++ox) {
            if (mismatches(shot, panel, few, ox, oy, 1) != 0) continue;
            if (mismatches(shot, panel, all, ox, oy, 1) == 0) {
                std::printf("%d %d\n", ox, oy);
                return 0;
            }
        }
    }
    return 1;
}
