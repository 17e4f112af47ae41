#include "room/moves.h"

#include "core/notebook_pages.h"
#include "core/save_data.h"

namespace room {

void Moves::Save() {
    game::keepNotebook(runtime()); // committed with the flags
    game::saveGameFlags(runtime());
}

} // namespace room
