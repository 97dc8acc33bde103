#pragma once

// TrueType faces found at run time and text drawn with them (stb_truetype).
// The records name a face ("MS Serif"); a host without that face uses the
// closest serif face it finds in its font folders.

#include <array>
#include <bitset>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image.h"
#include "text_layout.h"

namespace host {

class FontFace;

// One face at one pixel height, with the glyphs it has drawn kept for reuse.
class SizedFont : public FontMetrics {
public:
    SizedFont(const FontFace& face, double pixel_height);
    ~SizedFont() override;
    double ascent() const override { return ascent_; }
    double descent() const override { return descent_; }
    double line_gap() const override { return line_gap_; }
    double advance(unsigned char c) const override;
    double kerning(unsigned char a, unsigned char b) const override;

    struct Glyph {
        int x0 = 0;  // offset of the coverage bitmap from the pen, pixels
        int y0 = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;
    };
    const Glyph& glyph(unsigned char c) const;

private:
    const FontFace& face_;
    float scale_;
    double ascent_, descent_, line_gap_;
    // Each character's glyph and advance once worked out: a text is laid out
    // and drawn every time it changes, and the font file's tables are slow to
    // search (a character's glyph, its pair kerning).
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
    mutable std::array<double, 256> advances_{};
    mutable std::bitset<256> advance_known_;
};

class FontFace {
public:
    // Null when the file cannot be read or is not a usable font.
    static std::unique_ptr<FontFace> open(const std::string& path);
    // The same, but a file that is not a usable font throws Error saying why
    // ("FILE: broken font file: the table 'loca' reaches past the end of the file").
    static std::unique_ptr<FontFace> load(const std::string& path);
    ~FontFace();
    const std::string& path() const { return path_; }
    const SizedFont& at_height(double pixel_height) const;
    const void* info() const { return info_.get(); }
    // The kerning between two characters in the font's own units, looked up
    // once for each pair and kept.
    int kerning_units(unsigned char a, unsigned char b) const;

private:
    FontFace() = default;
    std::string path_;
    std::vector<unsigned char> bytes_;
    std::shared_ptr<void> info_;                               // stbtt_fontinfo
    mutable std::map<int, std::unique_ptr<SizedFont>> sizes_;  // by height in 1/64 pixels
    // By first character, a row for every second one; a row is made when its
    // first character is first looked up.
    static constexpr int UNKNOWN_KERNING = INT_MIN;
    mutable std::array<std::unique_ptr<std::array<int, 256>>, 256> kerning_rows_;
};

// The folders searched for font files, in order: those given by the user, then
// Debian's (reached as /usr/share/fonts/... natively and Z:/usr/share/fonts/...
// under Wine), then Windows' own font folder.
std::vector<std::string> default_font_dirs();

class FontLibrary {
public:
    explicit FontLibrary(std::vector<std::string> dirs);
    // The face used for a record's font name, or null when no face is found.
    const FontFace* face_for(const std::string& font_name);
    // The file a name resolves to (for messages), or "" when none.
    std::string file_for(const std::string& font_name);
    const std::vector<std::string>& dirs() const { return dirs_; }
    // The broken font files met while looking (passed over for the next candidate).
    const std::vector<std::string>& broken_files() const { return broken_; }

private:
    std::optional<std::string> find_file(const std::vector<std::string>& names);
    std::vector<std::string> broken_;
    std::vector<std::string> dirs_;
    std::map<std::string, std::string> resolved_;             // lower-case name -> file ("" none)
    std::map<std::string, std::unique_ptr<FontFace>> faces_;  // by file
};

// The file names tried for a font name: the face's own files first, then the
// serif faces, in order of closeness to the classic proportional serif screen face.
std::vector<std::string> candidate_files(const std::string& font_name);

// Draws the laid-out text in the box at (x, y) of `dst`: the box is filled with
// `background` first unless it is transparent, then the glyphs are blended in
// `foreground`. Nothing is drawn outside the box or `clip`.
void draw_text(Image& dst, const Rect& box, const std::vector<TextLine>& lines,
               const SizedFont& font, Pixel foreground, Pixel background, const Rect& clip);

}  // namespace host
