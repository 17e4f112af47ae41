/*
 * Draws the runtime's scene, its GUI textures and the simulated ads through SDL, one frame for
 * each draw() call. Objects are painted in the runtime's order, then come button outlines, an open
 * option list, the GUI pass, ads and tap rings, so later steps lie over earlier ones. Drawing code
 * works in canvas units, and the small primitives near the end turn them into window pixels
 * through the letterbox kept in box_. Pictures, text images and GUI textures are made at first
 * use, cached and stamped with the frame counter, by which evict() finds the stale ones. Large
 * pictures can be decoded beforehand into surfaces, which the first frame that needs them uploads.
 */
#include "backends/sdl/renderer.h"
#include "backends/sdl/text_layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL_image.h>

#include "engine/gui.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace backends {

namespace {

// The sum counts four bytes a pixel, so a 2048 by 2048 picture takes 16 MiB and 32 of them fill
// the budget. It is no hard limit: evict() drops only pictures that have gone unused, so those in
// use may exceed it.
constexpr std::size_t kPictureBudget = std::size_t{512} << 20; // bytes of uploaded pictures
constexpr std::size_t kTextBudget = 2048;                      // cached text images
// This is both the age limit and the interval between evictions. An entry last used in frame 120
// is exactly 120 frames old in frame 240 and stays; it goes in frame 360.
constexpr std::uint64_t kUnusedFrames = 120;                   // what counts as "a while"
constexpr std::uint64_t kRippleFrames = 22;                    // a tap's ring lasts this long
const engine::Color kOutline{1.f, 0.86f, 0.25f, 1};

const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kPlaceholderEdge{1, 0, 1, 1}; // loud on purpose: art still to come
// The simulated ads' words, looked up in the localisation table.
const std::array<std::string, 3> kAdWords = {"Advertisement \xC2\xB7 top banner",
                                             "Advertisement \xC2\xB7 bottom banner", "Advertisement"};

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first because
// converting a float outside the range of Uint8 is undefined.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// The modulation stays on the texture after the draw, and cached textures are shared by many
// draws, so each user sets it again just before copying.
void tint(SDL_Texture* t, engine::Color c) {
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, byte(c.a));
}

SDL_FRect toSdl(const engine::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The comparisons are strict, so rectangles that merely touch along an edge do not intersect.
bool intersects(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The face of the collection whose glyph shapes suit the language.
long faceFor(const std::string& language) {
    // The result is the face index that font() opens. Names are compared exactly, and every other
    // string gets face 0.
    if (language == "Korean") return 1;
    if (language == "ChineseSimplified") return 2;
    if (language == "ChineseTraditional") return 3;
    return 0; // Japanese shapes; the face holds Latin, kana, hangul and hanzi alike
}

// Whether every pixel of the surface is fully opaque.
bool opaque(SDL_Surface& s) {
    const SDL_PixelFormat& f = *s.format;
    // Indexed formats do not count as alpha formats, yet their palette may hold transparent
    // entries, so they must not pass here. With one byte a pixel they are answered with false on
    // the next line.
    if (!SDL_ISPIXELFORMAT_ALPHA(f.format) && !f.palette) return true;
    // False is the cautious answer: it only means that layers below get painted as well, while a
    // wrong true would leave holes where they should show through.
    if (f.BytesPerPixel != 4 || f.Amask == 0) return false; // not worth a closer look
    if (SDL_LockSurface(&s) != 0) return false;
    bool all = true;
    for (int y = 0; y < s.h && all; ++y) {
        // The pitch is in bytes and may include padding, so the row is found on a byte pointer
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w && all; ++x)
            all = (row[x] & f.Amask) == f.Amask;
    }
    SDL_UnlockSurface(&s);
    return all;
}

// Square is full strength everywhere; the other two take their alpha from the distance to the
// centre.
enum class Shape { Square, Disk, Ring };

// Makes a white texture whose shape lies in its alpha alone, so tint() can give it any colour. The
// result is null if SDL cannot create the texture, and blit() then draws nothing.
TexturePtr solidTexture(SDL_Renderer* r, int size, Shape shape) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(size * size));
    float radius = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float a = 1;
            // Distances are taken from pixel centres, hence the half, which keeps the shape
            // symmetrical.
            float dx = static_cast<float>(x) + 0.5f - radius, dy = static_cast<float>(y) + 0.5f - radius;
            float d = std::sqrt(dx * dx + dy * dy);
            if (shape == Shape::Disk) a = std::clamp(radius - d, 0.f, 1.f); // one pixel of soft edge
            // Alpha peaks at 0.8 of the radius and falls to zero 0.14 of it to either side. At
            // size 128 the radius is 64, so the ring is brightest at 51.2 and gone 8.96 pixels
            // further in or out.
            if (shape == Shape::Ring)
                a = std::clamp(1.f - std::fabs(d - radius * 0.8f) / (radius * 0.14f), 0.f, 1.f);
            // Alpha goes into the top byte, as the ARGB8888 format of the texture below expects.
            pixels[static_cast<std::size_t>(y * size + x)] = 0x00ffffffu | (Uint32{byte(a)} << 24);
        }
    TexturePtr t(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size));
    if (t) {
        SDL_UpdateTexture(t.get(), nullptr, pixels.data(), size * 4);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    }
    return t;
}

// The file of a picture's asset name; a name without an extension may stand for a PNG.
std::string picturePath(const engine::Runtime& rt, const std::string& name) {
    // An empty result means that neither name was found. A name that has an extension gets no
    // second try.
    std::string path = rt.assetPath(name);
    if (path.empty() && std::filesystem::path(name).extension().empty()) path = rt.assetPath(name + ".png");
    return path;
}

// Whether the image is drawn over the whole canvas with a picture of full strength (the
// picture's own pixels aside); or, `anywhere`, would be if it stood there.
bool fillsCanvas(const engine::Object& o, const engine::Image& img, engine::Vec2 canvas,
                 bool anywhere = false) {
    // A translucent or turned image could let something below show. The picture's own transparency
    // is left to the callers, since finding it needs the decoded pixels.
    if (!img.enabled || img.color.a < 1 || o.rotationZ() != 0) return false;
    const engine::Rect r = o.canvasRect();
    // Only the size counts here. On a 1000 by 2000 canvas, an image of that size standing at x =
    // 1000 passes this test but fails the one below.
    if (anywhere) return r.w >= canvas.x && r.h >= canvas.y;
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= canvas.x && r.y + r.h >= canvas.y;
}

} // namespace

// Does the slow file work for large pictures without needing an SDL renderer: the result holds
// surfaces, and picture() turns them into textures later. The position is ignored, so a page
// waiting beside the canvas is decoded too. Images under an inactive parent are left out.
std::unique_ptr<PicturesAhead>
PicturesAhead::decode(const engine::Runtime& rt,
                      const std::vector<std::unique_ptr<engine::Object>>& objects) {
    auto ahead = std::make_unique<PicturesAhead>();
    for (const auto& o : objects) {
        bool shown = true; // not yet live, so its switches are asked one by one
        for (const engine::Object* a = o.get(); a && shown; a = a->parent())
            shown = a->activeSelf();
        if (!shown) continue;
        for (const auto& c : o->components()) {
            const auto* img = dynamic_cast<const engine::Image*>(c.get());
            // The tests run from cheap to dear, and the last one keeps a picture used by several
            // objects from being decoded twice.
            if (!img || img->picture.empty() || !fillsCanvas(*o, *img, rt.canvasSize(), true) ||
                ahead->pictures.count(img->picture))
                continue;
            const std::string path = picturePath(rt, img->picture);
            SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
            if (!loaded) continue; // the frame finds it missing itself
            // Opaque pictures come as 24-bit pixels, which a texture takes only converted.
            Decoded d;
            // Without conversion the entry takes over the loaded surface itself; with it, the
            // entry owns a new surface and the loaded one is still ours to free.
            d.surface.reset(loaded->format->format == SDL_PIXELFORMAT_RGB24
                                ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0)
                                : loaded);
            // This also covers a failed conversion: the entry is then null, which differs from the
            // loaded surface, so that is freed before the picture is skipped.
            if (d.surface.get() != loaded) SDL_FreeSurface(loaded);
            if (!d.surface) continue;
            // The pixel scan is done here so that the frame which first shows the picture need not
            // do it.
            d.opaque = opaque(*d.surface);
            ahead->pictures.emplace(img->picture, std::move(d));
        }
    }
    return ahead;
}

// Hashes the view form of a key, which is what textImage() and fitted() look up with. The numbers
// are mixed in one after another, so swapping size and wrap width normally changes the hash.
std::size_t Renderer::TextHash::operator()(const TextKeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    for (int v : {k.px, k.wrap, k.align})
        h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

// The ad network may be null, in which case drawAds() does nothing. A missing font file is no
// failure either: it is logged once here, font() then returns null and the rest is drawn without
// texts.
Renderer::Renderer(SDL_Renderer* renderer, engine::Runtime& rt, std::string fontPath,
                   const SimulatedAdNetwork* ads)
    : r_(renderer), rt_(rt), fontPath_(std::move(fontPath)), hotspots_(rt), simulatedAds_(ads) {
    // One pixel is enough, because fill() stretches it to the size of a turned rectangle.
    white_ = solidTexture(r_, 1, Shape::Square);
    disk_ = solidTexture(r_, 64, Shape::Disk);
    ring_ = solidTexture(r_, 128, Shape::Ring);
    if (!std::filesystem::is_regular_file(fontPath_)) {
        fontOk_ = false;
        rt_.log("no font at " + fontPath_ + ": texts are not drawn");
    }
}

Renderer::~Renderer() = default;

// ---------------------------------------------------------------- frame

void Renderer::draw(const Letterbox& box) {
    // The counter rises before anything is drawn, so cache stamps carry this frame's number, and a
    // tap registered since the last frame, born at frame_ + 1, starts now at age zero.
    ++frame_;
    box_ = box;
    listShown_ = false;
    checkLanguage(); // texts are rasterised at window size, but keyed by pixel size: a new scale needs no
                     // flush

    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    // The clear reaches the whole window, so this black is also what the letterbox bars show.
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);

    engine::Rect a = box_.area();
    // The clip is in window pixels and keeps objects that reach past the canvas from spilling into
    // the bars.
    SDL_Rect canvasClip{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                        static_cast<int>(std::lround(a.w)), static_cast<int>(std::lround(a.h))};
    SDL_RenderSetClipRect(r_, &canvasClip);
    // What lies under the last opaque layer that fills the canvas is not drawn at all.
    cover_ = nullptr;
    // Each match overwrites the one before, so the last in drawing order wins. With opaque
    // full-canvas pages A, B and C in that order, A and B are skipped and painting starts at C.
    // This asks for the pictures of canvas-filling images, so it may load them.
    rt_.forEachInOrder([this](engine::Object& o) {
        if (o.activeInHierarchy())
            for (auto& c : o.components())
                if (auto* img = dynamic_cast<engine::Image*>(c.get());
                    img && c->alive() && coversCanvas(o, *img))
                    cover_ = &o;
    });
    underCover_ = cover_ != nullptr;
    // Both walks must use the same order. The flag drops before the covering object is drawn, so
    // that object itself is painted; hidden ones are still visited, for the open dropdown's sake.
    rt_.forEachInOrder([this](engine::Object& o) {
        if (&o == cover_) underCover_ = false;
        drawObject(o, underCover_);
    });
    drawOutlines();
    // The list waits until here so that neither later objects nor button outlines cross it. The
    // flag is set only when an active object still holds the open dropdown, so a list whose
    // dropdown has gone is not drawn.
    if (listShown_) drawOptionList(rt_.ui().optionList());

    SDL_RenderSetClipRect(r_, nullptr); // the GUI pass works in screen pixels, bars included
    drawGui();

    // Ads and rings work on the canvas again and lie over the GUI pass.
    SDL_RenderSetClipRect(r_, &canvasClip);
    drawAds();
    drawRipples();
    SDL_RenderSetClipRect(r_, nullptr);

    // Eviction comes after all drawing, when no pointer into the caches is in use any more.
    if (frame_ % kUnusedFrames == 0) evict();
    ahead_.reset(); // what this frame did not show is decoded again when it is
}

// The cheap geometry test comes first, so only images that fill the canvas have their picture
// loaded here. A missing picture is no cover, and what lies below it is painted.
bool Renderer::coversCanvas(const engine::Object& o, const engine::Image& img) {
    if (!fillsCanvas(o, img, box_.canvas())) return false;
    if (img.picture.empty()) return true; // a solid fill
    const Picture* p = picture(img.picture);
    return p->texture && p->opaque;
}

// Paints one object in two passes over its components, pictures first and then the rest. With
// `hidden` set it paints nothing and only notes whether the object holds the open dropdown.
void Renderer::drawObject(engine::Object& o, bool hidden) {
    if (!o.activeInHierarchy()) return;
    engine::Rect r = o.canvasRect();
    if (o.stacked() && !hidden) drawWindowBehind(o);
    // Pictures first, so an object's own text, slider or list caption lies on its card.
    if (!hidden) {
        for (auto& c : o.components())
            if (c->alive())
                if (auto* img = dynamic_cast<engine::Image*>(c.get())) drawImage(o, *img, r);
        // Called between the two passes, so whatever it paints lies over the object's pictures and
        // under its texts.
        if (o.stacked()) drawWindowFrame(o);
    }
    for (auto& c : o.components()) {
        if (!c->alive()) continue;
        if (dynamic_cast<engine::Button*>(c.get())) continue; // outlined, if at all, over everything
        // This must stand before the hidden test: a list can be open although its dropdown lies
        // under the cover.
        if (auto* d = dynamic_cast<engine::Dropdown*>(c.get()); d && d == rt_.ui().openDropdown())
            listShown_ = true;
        if (hidden) continue;
        if (auto* t = dynamic_cast<engine::Text*>(c.get())) {
            // Any word other than left or right centres the text.
            Align align = t->align == "left"    ? Align::Left
                          : t->align == "right" ? Align::Right
                                                : Align::Center;
            // A text without a rectangle centres on its object's position, unwrapped.
            if (visible(r, 0) || (r.w <= 0 && r.h <= 0)) text(t->text, t->fontSize, t->color, r, align);
        } else if (auto* s = dynamic_cast<engine::Slider*>(c.get())) {
            drawSlider(*s, r);
        } else if (auto* d = dynamic_cast<engine::Dropdown*>(c.get())) {
            drawDropdown(*d, r);
        }
    }
}

// A quick test that may say yes too often but does not miss a visible rectangle.
bool Renderer::visible(const engine::Rect& r, float degrees) const {
    if (r.w <= 0 && r.h <= 0) return false;
    engine::Rect bounds = r;
    if (degrees != 0) { // the rotated rectangle stays inside the circle through its corners
        // For a 300 by 400 rectangle the diagonal is 500, so half is 250 and the bounds become a
        // 500 by 500 square about the same centre, whatever the angle.
        float half = std::sqrt(r.w * r.w + r.h * r.h) / 2;
        bounds = {r.x + r.w / 2 - half, r.y + r.h / 2 - half, 2 * half, 2 * half};
    }
    engine::Vec2 c = box_.canvas();
    return intersects(bounds, {0, 0, c.x, c.y});
}

// ---------------------------------------------------------------- objects

void Renderer::drawImage(engine::Object& o, const engine::Image& img, const engine::Rect& r) {
    if (!img.enabled || img.color.a <= 0 || r.w <= 0 || r.h <= 0) return;
    float degrees = o.rotationZ();
    // Returning before picture() is asked means that an image off the canvas costs no decoding or
    // upload.
    if (!visible(r, degrees)) return;
    if (img.picture.empty()) {
        fill(r, img.color, degrees);
        return;
    }
    Picture* p = picture(img.picture);
    if (!p->texture) {
        drawPlaceholder(o, r, img.color);
        return;
    }
    blit(p->texture.get(), r, img.color, degrees);
}

// Stands in for a picture that has no texture, showing the object's name. The image's alpha is
// kept, so a fading object fades here too.
void Renderer::drawPlaceholder(engine::Object& o, const engine::Rect& r, engine::Color c) {
    // Moves each channel halfway towards 0.4: 1 becomes 0.7 and 0 becomes 0.2, so a hint of the
    // tint remains.
    auto grey = [](float v) { return 0.5f * v + 0.5f * 0.4f; };
    fill(r, {grey(c.r), grey(c.g), grey(c.b), c.a});
    // The border is 4 percent of the shorter side but at least 6: a side of 500 gives 20, one of
    // 100 gives 6.
    float edge = std::max(6.f, std::min(r.w, r.h) * 0.04f);
    frame(r, edge, {kPlaceholderEdge.r, kPlaceholderEdge.g, kPlaceholderEdge.b, c.a});
    float pad = edge * 2;
    int size = static_cast<int>(std::clamp(r.h * 0.2f, 18.f, 40.f));
    text(o.name(), size, {1, 1, 1, c.a}, {r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad}, Align::Left,
         VAlign::Top);
}

void Renderer::drawSlider(const engine::Slider& s, const engine::Rect& r) {
    if (r.w <= 0 || r.h <= 0 || !visible(r, 0)) return;
    double span = s.max - s.min;
    // Dividing by the signed span lets a reversed range work: from 10 down to 0, the value 7.5
    // gives -2.5 / -10 = 0.25. An empty range puts the knob at the left end instead of dividing by
    // zero.
    float t = span != 0 ? static_cast<float>(std::clamp((s.value() - s.min) / span, 0.0, 1.0)) : 0.f;
    float trackH = std::max(r.h * 0.22f, 4.f);
    engine::Rect track{r.x, r.y + (r.h - trackH) / 2, r.w, trackH};
    fill(track, {0.25f, 0.25f, 0.3f, 1});
    fill({track.x, track.y, track.w * t, track.h}, {0.35f, 0.65f, 1, 1});
    float d = std::max(r.h * 0.9f, 16.f);
    // The knob is centred on the end of the filled part, so at either end of the range half of it
    // reaches past the rectangle.
    engine::Rect knob{r.x + r.w * t - d / 2, r.y + (r.h - d) / 2, d, d};
    float ring = d * 0.08f;
    // A darker disk, 8 percent of the diameter larger on every side, goes first and shows as a rim
    // round the white one.
    blit(disk_.get(), {knob.x - ring, knob.y - ring, d + 2 * ring, d + 2 * ring}, {0.2f, 0.2f, 0.25f, 1});
    blit(disk_.get(), knob, kWhite);
}

void Renderer::drawDropdown(const engine::Dropdown& d, const engine::Rect& r) {
    if (r.w <= 0 || r.h <= 0 || !visible(r, 0)) return;
    auto& options = d.options();
    if (!d.caption && !options.empty()) { // a caption-less dropdown still says what is chosen
        // The clamp needs at least one option, which the condition above ensures; otherwise its
        // upper bound of -1 would lie below the lower one.
        auto& chosen = options[static_cast<std::size_t>(std::clamp(d.value(), 0, int(options.size()) - 1))];
        // The widths leave a square at the right for the arrow. In a 500 by 100 box the words run
        // from 30 to 400 and the arrow's space from 400 to 480.
        text(chosen.text, static_cast<int>(r.h * 0.45f), kBlack,
             {r.x + r.h * 0.3f, r.y, r.w - r.h * 1.3f, r.h}, Align::Left, VAlign::Middle, false);
    }
    text("\xE2\x96\xBC", static_cast<int>(r.h * 0.35f), {0.2f, 0.2f, 0.2f, 1},
         {r.x + r.w - r.h, r.y, r.h * 0.8f, r.h}, Align::Center, VAlign::Middle,
         false); // U+25BC, the "opens a list" arrow
}

void Renderer::drawOptionList(const engine::OptionList& list) {
    // The pointer is followed unchecked because draw() comes here only after it has met the open
    // dropdown among the live components.
    const engine::Dropdown& d = *list.dropdown();
    engine::Rect area = list.area();
    // The border lies 4 units outside the list, so it must be painted before the clip is narrowed
    // to the list's area.
    fill({area.x - 4, area.y - 4, area.w + 8, area.h + 8}, {0.2f, 0.2f, 0.2f, 1});
    fill(area, {0.97f, 0.97f, 0.97f, 1});

    engine::Rect wa = box_.toWindow(area);
    engine::Rect ca = box_.area();
    // SDL holds one clip rectangle, not a stack, so the list's area and the canvas are intersected
    // by hand. If they lie apart the size would be negative and is held at zero.
    float x0 = std::max(wa.x, ca.x), y0 = std::max(wa.y, ca.y);
    float x1 = std::min(wa.x + wa.w, ca.x + ca.w), y1 = std::min(wa.y + wa.h, ca.y + ca.h);
    SDL_Rect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                  std::max(0, static_cast<int>(std::lround(x1 - x0))),
                  std::max(0, static_cast<int>(std::lround(y1 - y0)))};
    // Saved so that the clip in force before the list can be put back at the end.
    SDL_Rect outer;
    SDL_RenderGetClipRect(r_, &outer);
    SDL_RenderSetClipRect(r_, &clip);

    auto& options = d.options();
    // Limits the range to the options there are, since they are indexed directly below.
    int last = std::min(list.lastVisible(), static_cast<int>(options.size()) - 1);
    for (int i = list.firstVisible(); i <= last; ++i) {
        engine::Rect row = list.rowRect(i);
        if (i == d.value()) fill(row, {0.8f, 0.88f, 1, 1});
        auto& option = options[static_cast<std::size_t>(i)];
        float x = row.x + 24;
        if (!option.picture.empty()) {
            // The picture is shown 4 to 3 at 60 percent of the row's height: a row of 100 gives 80
            // by 60, and the words then start at 24 + 80 + 24 = 128.
            float ph = row.h * 0.6f, pw = ph * 4 / 3;
            engine::Rect pr{x, row.y + (row.h - ph) / 2, pw, ph};
            Picture* p = picture(option.picture);
            if (p->texture)
                blit(p->texture.get(), pr, kWhite);
            else
                fill(pr, {0.7f, 0.7f, 0.7f, 1});
            x += pw + 24;
        }
        const engine::Rect index = list.indexArea();
        // With a letter index at the side, rows end where it begins, so neither the words nor the
        // separator run beneath it.
        const float right = index.w > 0 ? index.x : row.x + row.w;
        const float room = right - x - 24;
        text(fitted(option.text, list.fontSize(), room), list.fontSize(), kBlack, {x, row.y, room, row.h},
             Align::Left, VAlign::Middle, false);
        fill({row.x, row.y + row.h - 2, right - row.x, 2}, {0.85f, 0.85f, 0.85f, 1});
    }
    if (engine::Rect index = list.indexArea(); index.w > 0) {
        static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        fill(index, {0.9f, 0.87f, 0.8f, 1});
        fill({index.x, index.y, 2, index.h}, {0.7f, 0.66f, 0.58f, 1});
        for (int i = 0; i < static_cast<int>(kLetters.size()); ++i) {
            engine::Rect cell = list.letterRect(i);
            text(kLetters.substr(static_cast<std::size_t>(i), 1),
                 static_cast<int>(std::min(cell.h * 0.7f, 40.f)), {0.3f, 0.22f, 0.12f, 1}, cell,
                 Align::Center, VAlign::Middle, false);
        }
    }
    SDL_RenderSetClipRect(r_, &outer);
}

// Returns the text itself if it fits the width on one line, otherwise a shortened form with an
// ellipsis. Results are cached by text, pixel size and room; the last key field is not needed here
// and is -1 throughout. The reference points into the cache, which checkLanguage() may clear.
const std::string& Renderer::fitted(std::string_view s, int fontSize, float width) {
    // Measuring is done in window pixels, as the text will be rasterised: at scale 0.5, size 40
    // and width 300 become 20 and 150.
    const int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * box_.scale()));
    const int room = static_cast<int>(width * box_.scale());
    if (auto it = fitted_.find(TextKeyView{s, px, room, -1}); it != fitted_.end()) return it->second;
    TTF_Font* f = font(px);
    const auto widthOf = [&](const std::string& t) {
        int w = 0, h = 0;
        return f && TTF_SizeUTF8(f, t.c_str(), &w, &h) == 0 ? w : 0;
    };
    std::string out(s);
    // Without a font nothing can be measured, and the text is kept whole.
    if (f && widthOf(out) > room) {
        // Cut at a word and mark the cut; a single word too long for the room is cut in it.
        std::string head(s);
        // "Red apple, green pear" is tried as "Red apple, green" and then as "Red apple", its
        // comma removed too. Each round takes away at least one byte, so the loop ends; if nothing
        // fits, the ellipsis stands alone.
        while (!head.empty()) {
            std::size_t cut = head.find_last_of(' ');
            cut = cut == std::string::npos || cut == 0 ? head.size() - 1 : cut;
            // Bytes of the form 10xxxxxx continue a character. For a three-byte kana at the end,
            // the cut moves back two bytes to its first, so the whole character goes.
            while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80)
                --cut; // not inside a UTF-8 character
            head.erase(cut);
            while (!head.empty() && (head.back() == ' ' || head.back() == ','))
                head.pop_back();
            if (widthOf(head + "\u2026") <= room) break;
        }
        out = head + "\u2026";
    }
    return fitted_.emplace(TextKey{std::string(s), px, room, -1}, std::move(out)).first->second;
}

// ---------------------------------------------------------------- aids

// Every button a tap can reach, outlined, and then the labels on their dark tags, so that no
// outline runs across a label. The tags are laid out when what shows changes, not every frame.
void Renderer::drawOutlines() {
    if (!rt_.outlineButtons()) return;
    const engine::Vec2 canvas = box_.canvas();
    // Tags stay clear of the banners the ads draw over the canvas (as of the last frame).
    const float top = ads_.topBanner ? ad_layout::topBanner(canvas).h : 0;
    // ads_ is refilled later in draw(), by drawAds(), so the values read here are one frame old.
    const float bottom = ads_.bottomBanner ? ad_layout::bottomBanner(canvas).y : canvas.y;
    const float scale = box_.scale();
    hotspots_.update(canvas, {0, top, canvas.x, bottom - top}, scale,
                     [this, scale](const std::string& label, int size, float wrap) {
                         // Size and wrap width are worked out just as text() does it, so the image
                         // measured here is the very one drawn later, found in the cache. The size
                         // is divided by the scale again because tags are laid out in canvas
                         // units.
                         const int px = static_cast<int>(std::lround(static_cast<float>(size) * scale));
                         // A narrow but positive width must not round down to 0, which stands for
                         // no wrapping.
                         const int wrapPx = wrap > 0 ? std::max(1, static_cast<int>(wrap * scale)) : 0;
                         const TextImage* set = textImage(label, px, wrapPx, Align::Left);
                         return set ? engine::Vec2{static_cast<float>(set->w) / scale,
                                                   static_cast<float>(set->h) / scale}
                                    : engine::Vec2{0, 0};
                     });
    for (const HotspotTag& o : hotspots_.tags()) {
        // The shape is a list of x and y pairs, so six numbers are the three points a polygon
        // needs at least.
        if (o.shape->size() >= 6) { // the drawn thing's outline
            // The dark line is 6 wide and the bright one over it 3, which leaves 1.5 of dark on
            // either side to set it off from any background.
            polygon(o.outline, *o.shape, 6, {0, 0, 0, 0.6f});
            polygon(o.outline, *o.shape, 3, kOutline);
        } else {
            // The dark frame covers 0 to 4 units in from the edge and the bright one 2 to 5, so a
            // dark rim of 2 stays outside.
            frame(o.outline, 4, {0, 0, 0, 0.6f});
            frame({o.outline.x + 2, o.outline.y + 2, o.outline.w - 4, o.outline.h - 4}, 3, kOutline);
        }
    }
    for (const HotspotTag& o : hotspots_.tags()) {
        fill(o.tag, {0.05f, 0.04f, 0.03f, 0.78f});
        const float room = o.wrap > 0 ? o.wrap : o.tag.w - 2 * kTagPad;
        text(*o.label, o.fontSize, kOutline, {o.tag.x + kTagPad, o.tag.y, room, o.tag.h}, Align::Left,
             VAlign::Middle, o.wrap > 0);
    }
}

// The slots are used in turn, so when there are more taps than slots the oldest ring gives way.
void Renderer::ripple(engine::Vec2 at) {
    ripples_[nextRipple_] = {at, frame_ + 1};
    nextRipple_ = (nextRipple_ + 1) % ripples_.size();
}

// Tells whether another frame is needed for the rings. One born in frame 101 is drawn up to frame
// 122; after that frame its age is 21, still under 22, so frame 123 is asked for and removes it.
// The min() keeps the unsigned difference from wrapping for a ring that is born in the next frame.
bool Renderer::animating() const {
    return std::any_of(ripples_.begin(), ripples_.end(), [&](const Ripple& rp) {
        return rp.born != 0 && frame_ - std::min(frame_, rp.born) < kRippleFrames; // and one to clear it
    });
}

void Renderer::drawRipples() {
    for (const Ripple& rp : ripples_) {
        // The birth frame is compared before subtracting, because the counters are unsigned.
        if (rp.born == 0 || frame_ < rp.born || frame_ - rp.born >= kRippleFrames) continue;
        float t = static_cast<float>(frame_ - rp.born) / static_cast<float>(kRippleFrames);
        // The ring grows from 28 towards 100 while it fades: at age 11, t is 0.5, the radius 64
        // and the alpha 0.375.
        float radius = 28 + 72 * t;
        blit(ring_.get(), {rp.at.x - radius, rp.at.y - radius, 2 * radius, 2 * radius},
             {1, 0.95f, 0.8f, 0.75f * (1 - t)});
    }
}

// ---------------------------------------------------------------- GUI pass and ads

void Renderer::drawGui() {
    engine::Vec2 screen = rt_.device().screenSize;
    if (screen.x <= 0 || screen.y <= 0) return;
    // GUI rectangles are in pixels of the device's screen, not of the canvas. With a screen 1000
    // wide in a window 500 wide, x = 200 lands at 100. The two axes scale separately, and the test
    // above prevents a division by zero.
    float sx = box_.window().x / screen.x, sy = box_.window().y / screen.y;
    for (const engine::GuiDraw& d : rt_.gui().draws()) {
        if (!d.texture) continue;
        SDL_Texture* t = guiTexture(*d.texture);
        if (!t) continue;
        SDL_FRect dst{d.screen.x * sx, d.screen.y * sy, d.screen.w * sx, d.screen.h * sy};
        tint(t, d.tint);
        SDL_RenderCopyF(r_, t, nullptr, &dst);
    }
}

void Renderer::drawAds() {
    if (!simulatedAds_) return;
    // Kept in a member because drawOutlines() reads it in the next frame.
    simulatedAds_->view(ads_);
    engine::Vec2 canvas = box_.canvas();
    auto banner = [&](const engine::Rect& r, std::string_view label) {
        fill(r, {0.98f, 0.85f, 0.3f, 1});
        frame(r, 5, {0.35f, 0.28f, 0.1f, 1});
        text(label, 44, {0.2f, 0.15f, 0, 1}, r, Align::Center);
    };
    // The word pointers are filled by checkLanguage() at the start of draw(), so they must not be
    // followed before that has run.
    if (ads_.topBanner) banner(ad_layout::topBanner(canvas), *adWords_[0]);
    if (ads_.bottomBanner) banner(ad_layout::bottomBanner(canvas), *adWords_[1]);
    // This string is both the switch and the words shown: when empty there is no full-screen ad.
    // Otherwise the fill below also covers the banners just drawn.
    if (ads_.fullScreen.empty()) return;

    fill({0, 0, canvas.x, canvas.y}, {0.08f, 0.08f, 0.12f, 1});
    text(*adWords_[2], 96, kWhite, {0, canvas.y * 0.36f, canvas.x, 160}, Align::Center);
    text(ads_.fullScreen, 52, {0.75f, 0.75f, 0.8f, 1}, {80, canvas.y * 0.36f + 180, canvas.x - 160, 240},
         Align::Center);
    engine::Rect close = ad_layout::closeButton(canvas);
    blit(disk_.get(), close, {0.9f, 0.9f, 0.9f, 1});
    text("\xC3\x97", 96, kBlack, close, Align::Center, VAlign::Middle, false); // U+00D7
}

// ---------------------------------------------------------------- primitives

void Renderer::blit(SDL_Texture* t, const engine::Rect& r, engine::Color c, float degrees) {
    if (!t) return;
    SDL_FRect dst = toSdl(box_.toWindow(r));
    tint(t, c);
    if (degrees == 0)
        SDL_RenderCopyF(r_, t, nullptr, &dst);
    else // the canvas turns counter-clockwise for positive degrees, SDL clockwise
        SDL_RenderCopyExF(r_, t, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
}

void Renderer::fill(const engine::Rect& r, engine::Color c, float degrees) {
    if (degrees != 0) { // SDL fills only upright rectangles; a turned one is a stretched pixel
        blit(white_.get(), r, c, degrees);
        return;
    }
    SDL_FRect dst = toSdl(box_.toWindow(r));
    // The blend mode is state of the renderer, so it is set for each fill; a fully opaque colour
    // needs no blending.
    SDL_SetRenderDrawBlendMode(r_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_RenderFillRectF(r_, &dst);
}

// The border lies inside the rectangle. The upright bars leave out the top and bottom thickness,
// so that a translucent colour is not laid twice on the corners.
void Renderer::frame(const engine::Rect& r, float t, engine::Color c) {
    fill({r.x, r.y, r.w, t}, c);
    fill({r.x, r.y + r.h - t, r.w, t}, c);
    fill({r.x, r.y + t, t, r.h - 2 * t}, c);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

// Draws a closed outline whose points are fractions of the rectangle: 0.5, 0.5 is its centre. The
// width `t` is in canvas units, and each edge becomes a band of two triangles.
void Renderer::polygon(const engine::Rect& r, const std::vector<double>& points, float t, engine::Color c) {
    const SDL_Color col{
        static_cast<Uint8>(std::lround(c.r * 255)), static_cast<Uint8>(std::lround(c.g * 255)),
        static_cast<Uint8>(std::lround(c.b * 255)), static_cast<Uint8>(std::lround(c.a * 255))};
    const float half = t * box_.scale() / 2;
    auto at = [&](std::size_t i) {
        return box_.toWindow(engine::Vec2{r.x + static_cast<float>(points[2 * i]) * r.w,
                                          r.y + static_cast<float>(points[2 * i + 1]) * r.h});
    };
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    const std::size_t n = points.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // The remainder leads from the last point back to the first and closes the outline.
        const engine::Vec2 a = at(i), b = at((i + 1) % n);
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // Two equal points have no direction, and the division below would be by zero.
        if (len <= 0) continue;
        // The edge as a band: its ends pushed out by half the width, so the corners close.
        const float ux = (b.x - a.x) / len * half, uy = (b.y - a.y) / len * half;
        // One pair of terms runs along the edge and the other across it. From (0,0) to (10,0) with
        // half = 2, ux is 2 and uy 0, and the corners are (-2,2), (12,2), (12,-2) and (-2,-2).
        const SDL_FPoint p[4] = {{a.x - ux - uy, a.y - uy + ux},
                                 {b.x + ux - uy, b.y + uy + ux},
                                 {b.x + ux + uy, b.y + uy - ux},
                                 {a.x - ux + uy, a.y - uy - ux}};
        const SDL_Vertex v[6] = {{p[0], col, {}}, {p[1], col, {}}, {p[2], col, {}},
                                 {p[0], col, {}}, {p[2], col, {}}, {p[3], col, {}}};
        SDL_RenderGeometry(r_, nullptr, v, 6, nullptr, 0);
    }
}

// Draws a text at window resolution, placing the cached image by its own size instead of
// stretching it to the rectangle. A text larger than the rectangle is therefore not cut: centred,
// an image 140 wide in a space of 100 begins 20 pixels to its left.
void Renderer::text(std::string_view s, int fontSize, engine::Color c, const engine::Rect& r, Align align,
                    VAlign valign, bool wrap) {
    if (s.empty() || c.a <= 0 || fontSize <= 0) return;
    int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * box_.scale()));
    // Very small text can round to a size of zero, which cannot be rasterised.
    if (px < 1) return;
    int wrapPx = wrap && r.w > 0 ? std::max(1, static_cast<int>(r.w * box_.scale())) : 0;
    TextImage* img = textImage(s, px, wrapPx, align);
    if (!img || !img->texture) return;
    engine::Rect wr = box_.toWindow(r);
    float x = align == Align::Left    ? wr.x
              : align == Align::Right ? wr.x + wr.w - img->w
                                      : wr.x + (wr.w - img->w) / 2;
    float y = valign == VAlign::Top ? wr.y : wr.y + (wr.h - img->h) / 2;
    // Whole pixels keep the glyphs as sharp as they were rasterised.
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(img->w), static_cast<float>(img->h)};
    tint(img->texture.get(), c);
    SDL_RenderCopyF(r_, img->texture.get(), nullptr, &dst);
}

// ---------------------------------------------------------------- caches

Renderer::Picture* Renderer::picture(const std::string& name) {
    // The result is not null even for a missing file; callers test its texture instead.
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // First sight of this name: decode (unless it was decoded ahead) and upload once; a missing
    // file is remembered too.
    PicturesAhead::Decoded d;
    // Takes the surface out of the decoded set, so it is freed once the texture has been made.
    if (ahead_)
        if (auto node = ahead_->pictures.extract(name)) d = std::move(node.mapped());
    if (!d.surface)
        if (std::string path = picturePath(rt_, name); !path.empty()) {
            d.surface.reset(IMG_Load(path.c_str()));
            if (d.surface) d.opaque = opaque(*d.surface);
        }
    Picture p;
    p.lastUsed = frame_;
    if (SDL_Surface* s = d.surface.get()) {
        p.texture.reset(SDL_CreateTextureFromSurface(r_, s));
        p.w = s->w;
        p.h = s->h;
        p.opaque = d.opaque;
        if (p.texture) {
            SDL_SetTextureBlendMode(p.texture.get(), SDL_BLENDMODE_BLEND);
            // Only entries with a texture are counted, and evict() subtracts the same product for
            // the same kind of entry, which keeps the sum true.
            pictureBytes_ += static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 4;
        }
    }
    return &pictures_.emplace(name, std::move(p)).first->second;
}

TTF_Font* Renderer::font(int px) {
    // One face of the (large) font file, opened once and sized for each use.
    if (face_) {
        // If the new size is refused, the remembered one stays, so the next call with a different
        // size tries again.
        if (px != facePx_ && TTF_SetFontSize(face_.get(), px) != 0) return nullptr;
        facePx_ = px;
        return face_.get();
    }
    if (!fontOk_) return nullptr;
    face_.reset(TTF_OpenFontIndex(fontPath_.c_str(), px, faceIndex_));
    if (!face_) {
        // Stops later calls from trying again, so the message is not logged in every frame.
        fontOk_ = false;
        rt_.log("cannot open the font " + fontPath_ + ": " + TTF_GetError());
        return nullptr;
    }
    facePx_ = px;
    return face_.get();
}

// Returns null only when there is no font; a text that could not be rendered yields an entry
// without a texture. Alignment is part of the key because it shapes how several lines lie within
// the image.
Renderer::TextImage* Renderer::textImage(std::string_view s, int px, int wrap, Align align) {
    int a = static_cast<int>(align);
    if (auto it = texts_.find(TextKeyView{s, px, wrap, a}); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(px);
    if (!f) return nullptr;
    std::string str(s);
    // The one face is shared by all texts, so its alignment must be set before each rendering.
    TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
    TextImage img;
    img.lastUsed = frame_;
    // Lines broken by the language's rules (text_layout.h), then set as they are.
    std::string laid;
    if (wrap > 0) {
        const auto lines = breakLines(str, wrap, [f](std::string_view t) {
            int w = 0, h = 0;
            return TTF_SizeUTF8(f, std::string(t).c_str(), &w, &h) == 0 ? w : 0;
        });
        // The lines are joined with line breaks, and the wrap width of 0 given to SDL_ttf below
        // makes it break at those alone.
        for (std::size_t i = 0; i < lines.size(); ++i)
            (laid += i ? "\n" : "") += lines[i];
    }
    // White glyphs, tinted when drawn: one image serves every colour of the same text.
    if (SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, wrap > 0 ? laid.c_str() : str.c_str(),
                                                           SDL_Color{255, 255, 255, 255}, 0)) {
        img.texture.reset(SDL_CreateTextureFromSurface(r_, surf));
        img.w = surf->w;
        img.h = surf->h;
        SDL_FreeSurface(surf);
        if (img.texture) SDL_SetTextureBlendMode(img.texture.get(), SDL_BLENDMODE_BLEND);
    }
    // A text that cannot be rendered (bad UTF-8) is remembered as such, not retried each frame.
    return &texts_.emplace(TextKey{std::move(str), px, wrap, a}, std::move(img)).first->second;
}

// Keeps an uploaded copy for each texture object, found by address. The pixels are compared as
// well, so a texture changed in place, or another one at a reused address, is uploaded again.
SDL_Texture* Renderer::guiTexture(const engine::Texture& t) {
    auto it = gui_.find(&t);
    if (it != gui_.end() && it->second.texture && it->second.w == t.width() && it->second.h == t.height() &&
        it->second.rgb == t.rgb()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    if (t.width() <= 0 || t.height() <= 0) return nullptr;
    GuiImage& g = it != gui_.end() ? it->second : gui_[&t];
    g.lastUsed = frame_;
    // A new SDL texture is made only when the size differs or there is none yet; a mere change of
    // pixels goes into the existing one.
    if (!g.texture || g.w != t.width() || g.h != t.height()) {
        g.texture.reset(
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, t.width(), t.height()));
        g.w = t.width();
        g.h = t.height();
        if (!g.texture) return nullptr;
        SDL_SetTextureBlendMode(g.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(g.texture.get(), SDL_ScaleModeNearest); // pixels stay pixels when stretched
    }
    // Rows are packed at three bytes a pixel, so a texture 100 wide has a pitch of 300.
    SDL_UpdateTexture(g.texture.get(), nullptr, t.rgb().data(), t.width() * 3);
    g.rgb = t.rgb();
    return g.texture.get();
}

// Runs at the start of each frame, before any text is drawn, since it may empty the caches that
// drawing takes its pointers from.
void Renderer::checkLanguage() {
    const std::string& language = rt_.device().language;
    // The simulated ads speak the player's language, once the table has been read.
    if (!adWords_[0] || language != language_ || rt_.texts().entries().size() != adWordsFrom_) {
        // The entry count shows when the table has been read or has grown. Addresses of the
        // looked-up words are kept, not copies, so they are taken anew then.
        adWordsFrom_ = rt_.texts().entries().size();
        for (std::size_t i = 0; i < kAdWords.size(); ++i)
            adWords_[i] = &rt_.localised(kAdWords[i]);
    }
    if (language == language_ && !language_.empty()) return;
    language_ = language;
    long face = faceFor(language_);
    // Languages that share a face keep the caches: from one face 0 language to another nothing is
    // dropped. A change to Korean closes the face, and font() opens face 1 when a text next needs
    // it.
    if (face == faceIndex_ && face_) return;
    faceIndex_ = face;
    face_.reset();
    // Cut texts and text images depend on the face's glyphs and widths, but their keys do not name
    // it, so they must go along with it.
    fitted_.clear();
    texts_.clear();
    hotspots_.forget(); // its labels were measured in the other face
}

void Renderer::evict() {
    auto stale = [&](std::uint64_t lastUsed) { return frame_ - lastUsed > kUnusedFrames; };
    if (pictureBytes_ > kPictureBudget)
        std::erase_if(pictures_, [&](auto& entry) {
            // Entries without a texture stay: they hold no counted bytes, and they spare a search
            // for the missing file in later frames.
            if (!entry.second.texture || !stale(entry.second.lastUsed)) return false;
            pictureBytes_ -=
                static_cast<std::size_t>(entry.second.w) * static_cast<std::size_t>(entry.second.h) * 4;
            return true;
        });
    if (texts_.size() > kTextBudget)
        std::erase_if(texts_, [&](auto& entry) { return stale(entry.second.lastUsed); });
    // An entry is keyed by a texture's address, which a later texture may reuse.
    std::erase_if(gui_, [&](auto& entry) { return stale(entry.second.lastUsed); });
}

} // namespace backends
