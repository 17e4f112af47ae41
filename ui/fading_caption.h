#pragma once
// A caption that shows at once, holds a moment and fades out by itself: the picture of one object
// and the words of another, both made as clear as the caption is opaque. It comes and goes by
// opacity alone (the picture is also switched off while unseen), so nothing of it is traced.
// Its owner decides when it shows and what it says, and steps it each frame.

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

namespace game {

class FadingCaption {
  public:
    // The picture on `pictureOn` and the words on `wordsOn` (either may be missing); unseen.
    void attach(engine::Object& pictureOn, engine::Object* wordsOn);

    void show(double now); // fully shown from `now`
    void hide();           // unseen at once
    // Steps the caption to `now`: fully shown for holdSeconds, then fading over fadeSeconds.
    // True on the step that faded it out.
    bool fade(double now, double holdSeconds, double fadeSeconds);

    bool shown() const { return shownAt_ >= 0; }
    float opacity() const { return opacity_; }
    engine::Text* words() const { return words_; }

  private:
    void setOpacity(float a);

    engine::Image* picture_ = nullptr;
    engine::Text* words_ = nullptr;
    double shownAt_ = -1;
    float opacity_ = 0;
};

} // namespace game
