#pragma once
// Where a text's lines break, by the rules of the language it is written in, and a measuring
// service that sets texts with the real font as the renderer does (the tests ask it whether a
// text fits its box).
//
// A line may break after a space, and between two characters of Chinese or Japanese (which set
// no spaces), except before a character that must not start a line (closing brackets and
// punctuation, small kana, the long-vowel mark: kinsoku) or after one that must not end a line
// (opening brackets). Korean, which sets spaces, breaks at them. A word too long for a line on
// its own is broken where it fills the line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_ttf.h>

namespace backends {

// The text's lines as they fit `width`, measured by `widthOf` (in the same unit).
std::vector<std::string> breakLines(std::string_view text, int width,
                                    const std::function<int(std::string_view)>& widthOf);

// Texts set in one face of the game's font at pixel sizes, as the renderer sets them.
class TextMeasure {
  public:
    TextMeasure(std::string fontPath, long face);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    bool ok() const { return ok_; }
    int width(std::string_view text, int px);
    int lineHeight(int px);
    std::vector<std::string> lines(std::string_view text, int px, int width);

  private:
    TTF_Font* font(int px);
    std::string path_;
    long face_;
    bool ok_ = true;
    TTF_Font* font_ = nullptr; // sized per use
    int fontPx_ = 0;
};

} // namespace backends
