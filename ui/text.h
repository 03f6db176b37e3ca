// Fonts and the layout of captions. Faces are found through fontconfig, so
// "Arial" becomes its metric twin Liberation Sans; text is drawn by SDL_ttf.
#pragma once

#include "ui/description.h"
#include "ui/platform.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace dl::ui {

// Raised when a face the game needs is not installed.
class FontMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The face the game's default user-interface font uses, and its pixel size.
inline constexpr std::string_view default_font_face = "Liberation Sans";
inline constexpr int default_font_pixels = 11;

// Points to pixels at 96 dots per inch: 9.75 pt is 13 px, 15.75 pt is 21 px.
int font_pixels(float points);

class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font a caption is drawn in; an empty face means the default font.
    TTF_Font& font(const FontDescription& description);
    TTF_Font& default_font();

    // Fails with FontMissing unless every face the game names can be had.
    void check_installed();

  private:
    TTF_Font& open(std::string_view face, int pixels, bool bold);
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> open_fonts_;
    std::map<std::pair<std::string, bool>, std::string> files_;
};

int text_width(TTF_Font& font, std::string_view text);
int line_height(TTF_Font& font);

// Breaks a caption into the lines a label shows: a line feed starts a new
// line, and a line wider than `width` wraps at the last space that fits (a
// single word wider than the label stays whole on its line).
std::vector<std::string> layout_lines(TTF_Font& font, std::string_view caption, int width);

} // namespace dl::ui
