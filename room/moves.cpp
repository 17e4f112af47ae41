#include "room/moves.h"

#include "core/save_data.h"

namespace room {

void Moves::Save() {
    game::saveGameFlags(runtime());
}

} // namespace room
