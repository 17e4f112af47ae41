#pragma once
// Draws the runtime's state into an SDL renderer: every active object in hierarchy order,
// the dropdown's option list, the immediate-mode GUI pass, then the simulated ads.
//
// Pictures, texts and GUI textures are uploaded once and kept, so a frame that shows what the
// last one showed allocates nothing. Texts are cached by (string, pixel size, wrap width,
// alignment) as white glyphs and tinted when drawn, so a colour change costs nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/headless/simulated_ads.h"
#include "backends/sdl/hotspot_tags.h"
#include "backends/sdl/letterbox.h"
#include "backends/sdl/overlays.h"
#include "engine/option_list.h"
#include "engine/types.h"

namespace engine {
class Runtime;
class Object;
class Texture;
class Image;
class Slider;
class Dropdown;
} // namespace engine

namespace backends {

struct SdlTextureFree {
    void operator()(SDL_Texture* t) const {
        if (t) SDL_DestroyTexture(t);
    }
};
using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureFree>;

struct SdlSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Pictures decoded ahead of their first draw, on another thread, by asset name: the first
// scene's backdrops, decoded while the window opens so that its first frame only uploads them.
class PicturesAhead {
  public:
    // The pictures of the staged scene's shown images that fill the canvas: those the first
    // frame decodes to learn whether they hide what lies beneath. Reads the runtime and the
    // files only; SDL_image must be set up (IMG_Init) before, and not be in use elsewhere.
    static std::unique_ptr<PicturesAhead> decode(const engine::Runtime& rt,
                                                 const std::vector<std::unique_ptr<engine::Object>>& objects);

    struct Decoded {
        std::unique_ptr<SDL_Surface, SdlSurfaceFree> surface; // in a format a texture takes as it is
        bool opaque = false;                                  // every pixel fully opaque
    };
    std::unordered_map<std::string, Decoded> pictures;
};

class Renderer {
  public:
    // Draws the simulated network's banners and full-screen ads when there is one.
    Renderer(SDL_Renderer* renderer, engine::Runtime& rt, std::string fontPath,
             const SimulatedAdNetwork* ads);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the scene, the toolkit's open option list over it, the GUI pass and the ads.
    void draw(const Letterbox& box);
    // Pictures for the next frame to take instead of decoding them; what it does not take goes.
    void adopt(std::unique_ptr<PicturesAhead> pictures) { ahead_ = std::move(pictures); }

    bool fontLoaded() const { return fontOk_; }
    // A short ring where a tap landed (canvas point), drawn over everything for a moment.
    void ripple(engine::Vec2 canvasPoint);
    // Whether the next draws differ from this one though the game stands still (a ripple fading).
    bool animating() const;
    std::size_t cachedTexts() const { return texts_.size(); }

  private:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle };

    struct Picture {
        TexturePtr texture; // null: no such file
        int w = 0, h = 0;
        bool opaque = false; // every pixel fully opaque
        std::uint64_t lastUsed = 0;
    };
    struct TextKey {
        std::string text;
        int px, wrap, align;
    };
    struct TextKeyView {
        std::string_view text;
        int px, wrap, align;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(const TextKeyView& k) const;
        std::size_t operator()(const TextKey& k) const {
            return (*this)(TextKeyView{k.text, k.px, k.wrap, k.align});
        }
    };
    struct TextEq {
        using is_transparent = void;
        static TextKeyView view(const TextKey& k) { return {k.text, k.px, k.wrap, k.align}; }
        static TextKeyView view(const TextKeyView& k) { return k; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            auto x = view(a), y = view(b);
            return x.px == y.px && x.wrap == y.wrap && x.align == y.align && x.text == y.text;
        }
    };
    struct TextImage {
        TexturePtr texture;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    struct GuiImage {
        TexturePtr texture;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb; // what was uploaded, to notice any change
        std::uint64_t lastUsed = 0;
    };

    // Hidden: under a later opaque layer that fills the canvas, so only its outline is kept.
    void drawObject(engine::Object& o, bool hidden);
    // Whether the picture covers the whole canvas with opaque pixels.
    bool coversCanvas(const engine::Object& o, const engine::Image& img);
    // The window stack's look (renderer_windows.cpp): the dimmed backdrop under a modal window,
    // its shadow and its frame.
    void drawWindowBehind(const engine::Object& root);
    void drawWindowFrame(const engine::Object& root);
    void drawImage(engine::Object& o, const engine::Image& img, const engine::Rect& r);
    void drawPlaceholder(engine::Object& o, const engine::Rect& r, engine::Color tint);
    void drawSlider(const engine::Slider& s, const engine::Rect& r);
    void drawDropdown(const engine::Dropdown& d, const engine::Rect& r);
    void drawOptionList(const engine::OptionList& list);
    void drawGui();
    void drawAds();
    void drawOutlines();
    void drawRipples();

    // Canvas-space drawing.
    void fill(const engine::Rect& canvasRect, engine::Color c, float degrees = 0);
    void frame(const engine::Rect& canvasRect, float thickness, engine::Color c);
    // The closed polygon of points (x, y pairs in fractions of canvasRect), its edges as bands.
    void polygon(const engine::Rect& canvasRect, const std::vector<double>& points, float thickness,
                 engine::Color c);
    void blit(SDL_Texture* t, const engine::Rect& canvasRect, engine::Color tint, float degrees = 0);
    void text(std::string_view s, int fontSize, engine::Color c, const engine::Rect& canvasRect, Align align,
              VAlign valign = VAlign::Middle, bool wrap = true);
    bool visible(const engine::Rect& canvasRect, float degrees) const;

    Picture* picture(const std::string& name);
    TextImage* textImage(std::string_view s, int px, int wrap, Align align);
    TTF_Font* font(int px);
    // `s` as it fits `width` canvas pixels at `fontSize`: whole, or cut at a word with an ellipsis.
    const std::string& fitted(std::string_view s, int fontSize, float width);
    SDL_Texture* guiTexture(const engine::Texture& t);
    void checkLanguage();
    void evict();

    SDL_Renderer* r_;
    engine::Runtime& rt_;
    std::string fontPath_;
    bool fontOk_ = true;
    long faceIndex_ = 0;
    std::string language_;

    Letterbox box_;
    bool listShown_ = false;                // the open list's dropdown was drawn this frame
    const engine::Object* cover_ = nullptr; // the last object of this frame that hides all before it
    bool underCover_ = false;
    std::uint64_t frame_ = 0;

    TexturePtr white_;       // 1 x 1, tinted for cards
    TexturePtr disk_;        // a soft-edged circle, for the slider knob
    TexturePtr ring_;        // a soft ring, for the tap ripple
    HotspotLayout hotspots_; // the labelled buttons outlined, when they are, and their tags
    struct Ripple {
        engine::Vec2 at;
        std::uint64_t born = 0;
    };
    std::array<Ripple, 8> ripples_{};
    std::size_t nextRipple_ = 0;
    std::unordered_map<std::string, Picture> pictures_;
    std::unique_ptr<PicturesAhead> ahead_;
    std::size_t pictureBytes_ = 0;
    std::unordered_map<TextKey, TextImage, TextHash, TextEq> texts_;
    struct FontClose {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    std::unique_ptr<TTF_Font, FontClose> face_; // sized per use
    int facePx_ = 0;
    std::unordered_map<TextKey, std::string, TextHash, TextEq> fitted_; // keyed by text, size, room

    std::unordered_map<const engine::Texture*, GuiImage> gui_;
    const SimulatedAdNetwork* simulatedAds_;
    std::array<const std::string*, 3> adWords_{}; // the simulated ads' words in the player's language
    std::size_t adWordsFrom_ = 0;                 // the size of the table they were looked up in
    SimulatedAdView ads_;
};

} // namespace backends
