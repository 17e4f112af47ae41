/*
 * Splits UTF-8 text into lines that fit a width, and measures text with a real font to do so.
 * breakLines decodes each paragraph, marks where a line may end, then fills lines greedily, asking
 * a callback for widths. TextMeasure supplies that callback from a single font handle, opened on
 * first use and resized on demand, so a call at one pixel size changes the state the next call
 * finds.
 */
#include "backends/sdl/text_layout.h"

#include <algorithm>

namespace backends {

namespace {

// Byte offset and length within the paragraph, kept beside the code point so that lines are cut
// from the original bytes.
struct Char {
    std::size_t at, size;
    char32_t code;
};

std::vector<Char> decode(std::string_view s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and each following byte adds six bits: E3 81 82 starts
        // as 3, becomes 0xC1, then 0x3042. A sequence cut off by the end of the text has its size
        // clipped to the bytes left.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({i, std::min(n, s.size() - i), c});
        i += n;
    }
    return out;
}

// Chinese and Japanese characters, set without spaces: any two may part at a line's end.
bool unspaced(char32_t c) {
    // Hangul syllables lie outside these ranges, which is why Korean breaks at its spaces.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Kinsoku: what must not begin a line, and what must not end one.
constexpr std::u32string_view kNoStart = U"、。，．：；？！）」』】〕〉》〙〗〟’”ゝゞ々ー・ぁぃぅぇぉっゃゅょ"
                                         U"ゎァィゥェォッャュョヮヵヶ…‥,.:;?!)]}%";
constexpr std::u32string_view kNoEnd = U"（「『【〔〈《〘〖〝‘“([{";

bool in(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

} // namespace

std::vector<std::string> breakLines(std::string_view text, int width,
                                    const std::function<int(std::string_view)>& widthOf) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) { // paragraph by paragraph
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view para = text.substr(start, end - start);
        const std::vector<Char> cs = decode(para);
        // breakAfter[i]: the line may end after character i (a space there is dropped).
        std::vector<bool> breakAfter(cs.size(), false);
        // One unspaced neighbour is enough, so a line may also end between a Chinese character and
        // a Latin letter. Before a space no break is marked, because the space itself carries it.
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
            const char32_t a = cs[i].code, b = cs[i + 1].code;
            if (a == ' ')
                breakAfter[i] = true;
            else if ((unspaced(a) || unspaced(b)) && b != ' ' && !in(kNoStart, b) && !in(kNoEnd, a))
                breakAfter[i] = true;
        }
        std::size_t from = 0;
        while (from < cs.size()) {
            auto piece = [&](std::size_t last) { // characters from..last, trailing spaces off
                std::size_t e = last;
                // Stops at the line's first character, so a piece is never empty.
                while (e > from && cs[e].code == ' ')
                    --e;
                return para.substr(cs[from].at, cs[e].at + cs[e].size - cs[from].at);
            };
            std::size_t fit = cs.size(), lastFitting = from;
            // Each candidate is measured whole rather than summed by character. With one unit per
            // character and width 5, "ab cdef" first overflows at 'e'; the search back from 'd'
            // finds the space, giving "ab" and then "cdef".
            for (std::size_t i = from; i < cs.size(); ++i) {
                // The first character is accepted at any width, so every line takes at least one
                // and the loop moves on.
                if (widthOf(piece(i)) > width && i > from) {
                    fit = i; // character i no longer fits
                    break;
                }
                lastFitting = i;
            }
            std::size_t last = cs.size() - 1;
            if (fit < cs.size()) {
                last = lastFitting; // a word too long for a line breaks where it fills it
                for (std::size_t i = lastFitting + 1; i-- > from;)
                    if (breakAfter[i]) {
                        last = i;
                        break;
                    }
            }
            lines.emplace_back(piece(last));
            from = last + 1;
            while (from < cs.size() && cs[from].code == ' ')
                ++from;
        }
        // A blank paragraph still makes a line: empty text gives one empty line, and a final
        // newline adds one.
        if (cs.empty()) lines.emplace_back();
        start = end + 1;
    }
    return lines;
}

TextMeasure::TextMeasure(std::string fontPath, long face) : path_(std::move(fontPath)), face_(face) {
    if (!TTF_WasInit() && TTF_Init() != 0) ok_ = false;
}

TextMeasure::~TextMeasure() {
    if (font_) TTF_CloseFont(font_);
}

// A failed open clears ok_, so later calls return null without trying the file again. A failed
// resize affects only that call.
TTF_Font* TextMeasure::font(int px) {
    // One face of the (large) font file, opened once and sized for each use.
    if (font_) {
        if (px != fontPx_ && TTF_SetFontSize(font_, px) != 0) return nullptr;
        fontPx_ = px;
        return font_;
    }
    font_ = ok_ ? TTF_OpenFontIndex(path_.c_str(), px, face_) : nullptr;
    if (!font_) {
        ok_ = false;
        return nullptr;
    }
    fontPx_ = px;
    return font_;
}

// Yields 0 when the font or the measurement fails; if the font never opens, lines() therefore
// breaks only at newlines, given a width of 0 or more.
int TextMeasure::width(std::string_view text, int px) {
    TTF_Font* f = font(px);
    int w = 0, h = 0;
    const std::string s(text);
    return f && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
}

int TextMeasure::lineHeight(int px) {
    TTF_Font* f = font(px);
    return f ? TTF_FontLineSkip(f) : 0;
}

std::vector<std::string> TextMeasure::lines(std::string_view text, int px, int width) {
    return breakLines(text, width, [&](std::string_view s) { return this->width(s, px); });
}

} // namespace backends
