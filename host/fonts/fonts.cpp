/*
 * Turns a font name into a usable face and laid-out text into blended pixels. A name becomes a
 * list of candidate files, the first that loads is kept with its bytes, and the face hands out one
 * sized font for each height. Loading checks the tables before the font library parses them, as
 * the library reads without bounds. Sized fonts, advances, kerning and glyph bitmaps are made when
 * first asked for and kept, so what is handed out lives as long as the face or library that owns
 * it.
 */
#include "fonts.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "error.h"
#include "font_check.h"
#include "stb_truetype.h"

namespace host {
namespace {

const stbtt_fontinfo* as_info(const void* p) { return static_cast<const stbtt_fontinfo*>(p); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool readable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

}  // namespace

// The scale makes ascent less descent equal the pixel height: with 800 and -200 units at 20 pixels
// it is 0.02, giving an ascent of 16 and a descent of 4, its sign turned. The face is held by
// reference and must outlive this object.
SizedFont::SizedFont(const FontFace& face, double pixel_height)
    : face_(face),
      scale_(stbtt_ScaleForPixelHeight(as_info(face.info()), static_cast<float>(pixel_height))) {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(as_info(face.info()), &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = -d * scale_;
    line_gap_ = g * scale_;
}

SizedFont::~SizedFont() = default;

double SizedFont::advance(unsigned char c) const {
    // A separate bit marks the known entries, since 0 is a valid advance.
    if (!advance_known_[c]) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(as_info(face_.info()), c, &adv, &lsb);
        advances_[c] = adv * scale_;
        advance_known_[c] = true;
    }
    return advances_[c];
}

double SizedFont::kerning(unsigned char a, unsigned char b) const {
    return face_.kerning_units(a, b) * scale_;
}

// Works in font units so that all sizes of the face share one table; SizedFont::kerning scales the
// result. UNKNOWN_KERNING marks a pair not yet looked up, since 0 is a valid answer.
int FontFace::kerning_units(unsigned char a, unsigned char b) const {
    std::unique_ptr<std::array<int, 256>>& row = kerning_rows_[a];
    if (!row) {
        row = std::make_unique<std::array<int, 256>>();
        row->fill(UNKNOWN_KERNING);
    }
    int& k = (*row)[b];
    if (k == UNKNOWN_KERNING) k = stbtt_GetCodepointKernAdvance(as_info(info()), a, b);
    return k;
}

// A character without ink, such as a space, is stored as a glyph of zero size, so it too is worked
// out once. A stored entry is not replaced afterwards, which keeps the returned reference good.
const SizedFont::Glyph& SizedFont::glyph(unsigned char c) const {
    if (glyphs_[c]) return *glyphs_[c];
    Glyph g;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(as_info(face_.info()), c, scale_, scale_, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) {
        g = {x0, y0, x1 - x0, y1 - y0,
             std::vector<uint8_t>(static_cast<size_t>(x1 - x0) * (y1 - y0))};
        stbtt_MakeCodepointBitmap(as_info(face_.info()), g.coverage.data(), g.width, g.height,
                                  g.width, scale_, scale_, c);
    }
    glyphs_[c] = std::make_unique<Glyph>(std::move(g));
    return *glyphs_[c];
}

// Turns an Error into null; other exceptions, such as a failed allocation, pass through.
std::unique_ptr<FontFace> FontFace::open(const std::string& path) {
    try {
        return load(path);
    } catch (const Error&) {
        return nullptr;
    }
}

// The library keeps a pointer into bytes_ instead of a copy, so bytes_ must be complete before
// stbtt_InitFont and must not change while the face lives.
std::unique_ptr<FontFace> FontFace::load(const std::string& path) {
    auto refuse = [&](const std::string& why) {
        throw Error{.file = path, .message = "broken font file: " + why};
    };
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error{.file = path, .message = "cannot be read"};
    std::unique_ptr<FontFace> face(new FontFace);
    face->path_ = path;
    face->bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // The face's header and, in a collection, its first offset lie in the first
    // 16 bytes; stb reads them without knowing the file's size.
    if (face->bytes_.size() < 16) refuse("too short for a font header");
    try {
        check_font_tables(face->bytes_);
    } catch (const Error& e) {
        refuse(e.message);
    }
    auto info = std::make_shared<stbtt_fontinfo>();
    // Index 0 picks the first face of a collection, the one whose tables were checked.
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes_.data(), 0);
    if (offset < 0 || stbtt_InitFont(info.get(), face->bytes_.data(), offset) == 0) {
        refuse("the font library cannot read it");
    }
    face->info_ = info;
    return face;
}

FontFace::~FontFace() = default;

const SizedFont& FontFace::at_height(double pixel_height) const {
    // Heights are rounded to 1/64 pixel and the font is built from the rounded value, so
    // near-equal heights share it: 12.34 * 64 = 789.76 gives key 790, or 12.34375 pixels.
    const int key = static_cast<int>(std::lround(pixel_height * 64));
    auto& slot = sizes_[key];
    if (!slot) slot = std::make_unique<SizedFont>(*this, key / 64.0);
    return *slot;
}

std::vector<std::string> default_font_dirs() {
    std::vector<std::string> dirs = {
        "/usr/share/fonts/truetype/liberation",
        "/usr/share/fonts/truetype/dejavu",
        "Z:/usr/share/fonts/truetype/liberation",
        "Z:/usr/share/fonts/truetype/dejavu",
    };
    if (const char* windir = std::getenv("WINDIR")) dirs.push_back(std::string(windir) + "/Fonts");
    dirs.push_back("C:/Windows/Fonts");
    return dirs;
}

// "DejaVu Serif" gives DejaVuSerif.ttf, DejaVuSerif-Regular.ttf and dejavuserif.ttf, then the
// serif faces. A name such as "../x" adds no file of its own and leaves just the serif faces.
std::vector<std::string> candidate_files(const std::string& font_name) {
    const std::string name = lower(font_name);
    std::vector<std::string> files;
    // A face known by its file, e.g. "DejaVu Serif" or "Liberation Serif".
    std::string squeezed;
    for (char c : font_name) {
        if (c != ' ') squeezed += c;
    }
    // The name comes from a module's records: it becomes a file name only when it
    // is a plain word, so it cannot reach outside the font folders.
    const bool plain = std::all_of(squeezed.begin(), squeezed.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    // all_of holds for an empty string, so emptiness is tested apart; otherwise ".ttf" would be
    // tried.
    if (!squeezed.empty() && plain) {
        files.push_back(squeezed + ".ttf");
        files.push_back(squeezed + "-Regular.ttf");
        files.push_back(lower(squeezed) + ".ttf");
    }
    if (name == "arial" || name == "ms sans serif" || name == "sans serif") {
        files.insert(files.end(), {"LiberationSans-Regular.ttf", "DejaVuSans.ttf", "arial.ttf"});
    }
    // The serif faces, closest first: Liberation Serif has the metrics of the
    // Windows serif face, DejaVu Serif is the wide fallback, times.ttf is
    // Windows' own.
    files.insert(files.end(), {"LiberationSerif-Regular.ttf", "DejaVuSerif.ttf", "times.ttf"});
    return files;
}

FontLibrary::FontLibrary(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}

// The first candidate that is a usable font: a broken one is noted and the
// next is tried.
std::optional<std::string> FontLibrary::find_file(const std::vector<std::string>& names) {
    // Names are the outer loop, so a closer name in a late folder wins over a more distant one in
    // the first.
    for (const std::string& file : names) {
        for (const std::string& dir : dirs_) {
            const std::string path = dir + "/" + file;
            if (!readable(path)) continue;
            auto& slot = faces_[path];
            if (slot) return path;
            try {
                slot = FontFace::load(path);
                return path;
            } catch (const Error& e) {
                faces_.erase(path);
                const std::string problem = format_error(e);
                if (std::find(broken_.begin(), broken_.end(), problem) == broken_.end())
                    broken_.push_back(problem);
            }
        }
    }
    return std::nullopt;
}

// Misses are kept as well, as "", so a name without a face does not search the folders again.
std::string FontLibrary::file_for(const std::string& font_name) {
    const std::string key = lower(font_name);
    auto it = resolved_.find(key);
    if (it != resolved_.end()) return it->second;
    const std::string file = find_file(candidate_files(font_name)).value_or("");
    resolved_[key] = file;
    return file;
}

const FontFace* FontLibrary::face_for(const std::string& font_name) {
    const std::string file = file_for(font_name);
    if (file.empty()) return nullptr;
    auto& slot = faces_[file];
    if (!slot) {
        slot = FontFace::open(file);
        if (!slot) {
            resolved_[lower(font_name)] = "";
            faces_.erase(file);
            return nullptr;
        }
    }
    return slot.get();
}

namespace {

// std::lround without the library call that every character of a text paid
// for: the same result, as a number less its truncation is exact.
long rounded(double x) {
    // Written as a negation so that NaN goes to lround too; the range keeps the cast below within
    // a 32-bit long.
    if (!(x > -1e9 && x < 1e9)) return std::lround(x);
    const long whole = static_cast<long>(x);
    const double part = x - static_cast<double>(whole);
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
    return part >= 0.5 ? whole + 1 : (part <= -0.5 ? whole - 1 : whole);
}

}  // namespace

void draw_text(Image& dst, const Rect& box, const std::vector<TextLine>& lines,
               const SizedFont& font, Pixel foreground, Pixel background, const Rect& clip) {
    // The fill and the glyphs stay inside this area, so the pixel loops need no further bounds
    // test.
    const Rect area = intersect(intersect(box, clip), dst.bounds());
    if (area.empty()) return;
    if (background.a != 0) fill(dst, area, background);
    // The foreground at each coverage, worked out when first met.
    Pixel tinted[256];
    std::bitset<256> tinted_known;
    for (const TextLine& line : lines) {
        // The pen stays fractional and is rounded for each glyph, so rounding errors do not add up
        // along the line.
        double pen = box.x + line.x;
        const int baseline = box.y + static_cast<int>(rounded(line.baseline));
        for (size_t i = 0; i < line.text.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.text[i]);
            const SizedFont::Glyph& g = font.glyph(c);
            const int gx = static_cast<int>(rounded(pen)) + g.x0;
            const int gy = baseline + g.y0;
            // Clips the glyph; the loops then subtract gx and gy to find the matching coverage of
            // a partly visible one.
            const Rect glyph_area = intersect({gx, gy, g.width, g.height}, area);
            for (int y = glyph_area.y; y < glyph_area.y + glyph_area.height; ++y) {
                const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
                Pixel* row = &dst.pixels[static_cast<size_t>(y) * static_cast<size_t>(dst.width)];
                for (int x = glyph_area.x; x < glyph_area.x + glyph_area.width; ++x) {
                    const unsigned cov = coverage[x - gx];
                    if (cov == 0) continue;
                    if (!tinted_known[cov]) {
                        auto mul = [cov](uint8_t v) {
                            // Adding 127 rounds to the nearest value: 200 at coverage 128 gives
                            // 25727 / 255 = 100, and coverage 255 leaves the value as it is.
                            return static_cast<uint8_t>((v * cov + 127u) / 255u);
                        };
                        tinted[cov] = {mul(foreground.r), mul(foreground.g), mul(foreground.b),
                                       mul(foreground.a)};
                        tinted_known[cov] = true;
                    }
                    blend_over(row[x], tinted[cov]);
                }
            }
            pen += font.advance(c);
            if (i + 1 < line.text.size()) {
                pen += font.kerning(c, static_cast<unsigned char>(line.text[i + 1]));
            }
        }
    }
}

}  // namespace host
