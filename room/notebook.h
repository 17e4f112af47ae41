#pragma once
// The notebook: every clue and inscription the player has seen, kept as a small picture of the
// view where it was found with a short line. The clues are the note.NAME entries of
// room1/texts.toml, each with the view that shows it (a stage setter or an item view) and, where
// something on that view can hide it, the object that must be gone (unless); where it is drawn
// apart from the view (the mural's stars), the objects that must be shown (shows), whose pictures
// its thumbnail lays over the view's. A clue is noted the first time its view is shown; the pages
// live in game::NotebookPages (kept with the save).
//
// The window slides in over the menu: four clues a page, first found first, with page arrows; a
// tap on a clue shows it large with the words read there. Noting a clue changes nothing on the
// screen, so play traces nothing of the notebook until the player opens it.

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

namespace room {

class Notebook : public engine::Component {
  public:
    static constexpr int kCellsPerPage = 4;
    static constexpr int kLayersPerPicture = 2; // pictures laid over a clue's view, at most

    engine::Object* PanelRooms = nullptr;
    engine::Object* PanelItems = nullptr;
    std::vector<engine::Object*> Cells;        // one a clue, in page order, each a button
    std::vector<engine::Object*> CellPictures; // the Image of each cell
    std::vector<engine::Object*> CellLines;    // the Text of each cell
    std::vector<engine::Object*> CellLayers;   // kLayersPerPicture images a cell, over its picture
    engine::Object* Title = nullptr;
    engine::Object* Empty = nullptr;     // shown while nothing is noted
    engine::Object* PageLabel = nullptr; // "2 / 5"
    engine::Object* Previous = nullptr;
    engine::Object* Next = nullptr;
    engine::Object* Large = nullptr; // one clue, large
    engine::Object* LargePicture = nullptr;
    engine::Object* LargeLine = nullptr;
    engine::Object* LargeWords = nullptr;
    std::vector<engine::Object*> LargeLayers; // over the large picture

    void onStart() override;
    void onUpdate() override;

    void Open();
    void Close();
    void PreviousPage();
    void NextPage();
    void Look(int cell); // 1 .. kCellsPerPage
    void LookAway();

    int page() const { return page_; }
    int pageCount() const;

  private:
    struct Clue {
        std::string name;
        int stage = 0; // or
        int view = -1; // an item view
        const engine::Image* picture = nullptr;
        const engine::Text* words = nullptr;
        const engine::Object* unless = nullptr;
        std::vector<const engine::Object*> shows;
        std::string line;
    };
    // The clue's picture into `picture`, with its shown objects' pictures on `layers`.
    void showPicture(const Clue& c, engine::Object* picture, const std::vector<engine::Object*>& layers,
                     std::size_t firstLayer) const;
    void readClues();
    int clueShown() const; // the unnoted clue of the view now shown, or -1
    bool noted(const std::string& name) const;
    const Clue* clue(const std::string& name) const;
    void fill();

    std::vector<Clue> clues_;
    std::vector<int> byStage_, byView_; // clue index, or -1
    float roomsAt_ = 1, itemsAt_ = 1;   // strip places when last looked (1: never)
    int pending_ = -1;
    int page_ = 0;
    float closedX_ = 0;
};

} // namespace room
