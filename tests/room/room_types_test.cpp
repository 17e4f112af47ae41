// The names the room scene binds: every room type with its fields and operations, exactly, and
// the refusals of a rule file that does not fit the types.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/game.h"
#include "room/register.h"
#include "tests/common/content.h"
#include "tests/common/files.h"
#include "tests/room/room_scene.h"

namespace room::test {
namespace {

using Names = std::vector<std::string>;

// Both ends are included, and first above last gives an empty list. Width 0 adds no padding.
Names numbered(std::string_view stem, int first, int last, int width = 0) {
    Names out;
    for (int n = first; n <= last; ++n) {
        std::string digits = std::to_string(n);
        // With width 3, 7 gets two zeros and becomes 007, while 155 stays as it is. The comparison
        // must come first: the subtraction is unsigned and would wrap for a number longer than
        // width.
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
        out.push_back(std::string(stem) + digits);
    }
    return out;
}

// Takes its own copy, so the caller's list keeps its names.
Names suffixed(Names names, std::string_view suffix) {
    for (auto& n : names)
        n += suffix;
    return names;
}

// Lets the table below join lists in one expression. Order and repeats are kept, which matters for
// the field order and for the count of operations.
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Names itemViews() {
    // The qualifier is needed, since a plain itemViews() would call this function again. The names
    // come from the room code itself, so the test checks that they are registered, not how they
    // are spelled.
    auto views = room::itemViews();
    return Names(views.begin(), views.end());
}

// Spelled out because the endings and counts follow no pattern: Item4get1zelt and Item5get2zelt
// stand among the brask names, and an item has one to three entries.
const Names kPickups = {"Item1get1brask",  "Item1get2brask", "Item1get3brask", "Item2get1brask",
                        "Item3get1brask",  "Item3get2brask", "Item4get1zelt",  "Item5get1brask",
                        "Item5get2zelt",   "Item6get1brask", "Item6get2brask", "Item7get1brask",
                        "Item7get2brask",  "Item8get1brask", "Item8get2brask", "Item9get1brask",
                        "Item10get1brask", "Item10get2brask"};
const Names kUses = {"Item1use1brask",  "Item1use2brask", "Item1use3brask", "Item2use1brask",
                     "Item2use2brask",  "Item2use3brask", "Item2use4brask", "Item3use1brask",
                     "Item3use2brask",  "Item3use3brask", "Item4use1brask", "Item5use1brask",
                     "Item5use2brask",  "Item5use3brask", "Item5use4brask", "Item6use1brask",
                     "Item6use2brask",  "Item6use3brask", "Item7use1brask", "Item7use2brask",
                     "Item8use1brask",  "Item8use2brask", "Item9use1brask", "Item9use2brask",
                     "Item10use1brask", "Item10use2brask"};

// One expected type. A name repeated in ops would fail the count check in the test, so each may
// appear once.
struct TypeCase {
    std::string type;
    Names fields; // in order
    Names ops;    // as a set; Start and Update are the start and per-frame rule handlers
};

std::vector<TypeCase> typeCases() {
    const Names dialFields = {"PanelRooms", "boxButton", "boxPicture"};
    // A lock with three dials has PushBotton1 to PushBotton3 and AnswerButton; extra holds what a
    // single lock has beyond that.
    const auto lock = [&](std::string name, int dials, Names extra = {}) {
        return TypeCase{std::move(name), dialFields,
                        numbered("PushBotton", 1, dials) + Names{"AnswerButton"} + extra};
    };
    // The number of steps counts the delayed ones. BraskAnime3 hides seven objects and then moves
    // the strip, which gives mo1 to mo8 beside Amime1.
    const auto sequence = [](std::string name, Names objects, int steps, Names stages) {
        return TypeCase{std::move(name), Names{"PanelRooms"} + objects,
                        Names{"Amime1"} + numbered("mo", 1, steps) + stages};
    };
    return {
        {"Moves", Names{"PanelRooms", "PanelItems"} + numbered("Waku", 1, 10),
         numbered("STAGE", 1, 155, 3) + itemViews() + Names{"Save", "Start", "LRbox1brask"} +
             suffixed(numbered("Idou", 1, 47, 2), "brask") + kPickups + kUses +
             Names{"GameEnding1", "GameEnding2"}},
        {"ItemWaku", numbered("Waku", 1, 10) + Names{"PanelItems"},
         Names{"Start", "ITEM_CLOSE"} + suffixed(numbered("ITEM", 1, 10, 2), "waku") +
             suffixed(numbered("ITEM", 1, 10, 2), "wakuON") +
             suffixed(numbered("ITEM", 1, 10, 2), "wakuOFF")},
        {"IconShowDel", numbered("Item", 1, 10), Names{"Update"} + suffixed(numbered("Icon", 1, 10), "SD")},
        {"ItemIcon",
         {"Icon1_1", "Icon1_2", "Icon2_1", "Icon2_2", "Icon3_1", "Icon6_1", "Icon7_1", "Icon8_1", "Icon8_2",
          "Icon10_1"},
         {"Update", "ITEM1_1", "ITEM1_2", "ITEM2_1", "ITEM2_2", "ITEM3_1", "ITEM6_1", "ITEM7_1", "ITEM8_1",
          "ITEM8_2", "ITEM10_1"}},
        {"MoveAboutItems", {"PanelItems"}, numbered("OpenItem", 1, 10) + itemViews()},
        {"ImageDel", numbered("Kesi", 1, 32), Names{"Update"} + suffixed(numbered("Del", 1, 21), "Brask")},
        lock("Braskbox1Answer", 3),
        lock("Braskbox2Answer", 3),
        lock("Braskbox3Answer", 4),
        lock("Braskbox4Answer", 4),
        lock("Braskbox5Answer", 12, {"STAGE142"}),
        sequence("BraskAmime1", {"Race1", "Race2"}, 3, {"STAGE027", "STAGE028"}),
        sequence("BraskAnime2", numbered("Bed", 1, 4), 5, {"STAGE046", "STAGE037"}),
        sequence("BraskAnime3", numbered("tika", 1, 7), 8, {"STAGE082", "STAGE083"}),
        sequence("BraskAnime4", numbered("tika", 1, 7), 8, {"STAGE109", "STAGE110"}),
        sequence("BraskAnime5", {"Pic1"}, 2, {"STAGE137", "STAGE136"}),
        sequence("BraskAnime6", numbered("Bed", 1, 3), 4, {"STAGE140", "STAGE139"}),
        sequence("BraskAnime7", numbered("Bed", 1, 4), 5, {"STAGE153"}),
    };
}

TEST(RoomTypes, EveryTypeHasExactlyTheFieldsAndOperationsTheSceneBinds) {
    const auto cases = typeCases();
    // Makes a type added to kRoomTypes fail here until it gets a case in the table.
    ASSERT_EQ(cases.size(), kRoomTypes.size());
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* type = roomRegistry().find(c.type);
        // Must be an ASSERT, as the loops below dereference the pointer.
        ASSERT_NE(type, nullptr);
        Names fields;
        for (const auto& f : type->fields) {
            fields.push_back(f.name);
            // The kind follows from the name: the two box fields are lists, and other fields refer
            // to a single object.
            const auto want = f.name == "boxButton"    ? engine::FieldKind::ObjectList
                              : f.name == "boxPicture" ? engine::FieldKind::TextList
                                                       : engine::FieldKind::ObjectRef;
            EXPECT_EQ(f.kind, want) << f.name;
        }
        EXPECT_EQ(fields, c.fields);
        std::set<std::string> ops;
        for (const auto& op : type->ops) {
            ops.insert(op.name);
            EXPECT_FALSE(op.takesNumber) << op.name;
        }
        // Sets ignore the order of registration but also swallow repeats, so the sizes are
        // compared separately below.
        EXPECT_EQ(ops, std::set<std::string>(c.ops.begin(), c.ops.end()));
        EXPECT_EQ(type->ops.size(), c.ops.size()) << "an operation registered twice";
    }
}

// --- rule files that do not fit

std::string roomRulesText() {
    // The real rule file is the valid base that most refusal cases add a single wrong entry to.
    return testsupport::readFile(testsupport::kRoomRulesPath);
}

// Only rows with "lock " at the very start of the line are dropped; indented lines stay. Every
// kept line ends in a newline, even if the last one had none.
std::string withoutLockRows(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        if (!line.starts_with("lock ")) out += line + "\n";
    return out;
}

class RuleFileRefusal : public ::testing::Test {
  protected:
    // Replaces the file under the same name, so each case is read from an identical path.
    std::string write(const std::string& text) {
        dir_.write("room.rules", text);
        return path_;
    }

    testsupport::TempDir dir_;
    // Must stay below dir_: members are initialised in order of declaration, and this one asks
    // dir_ for the path.
    std::string path_ = dir_.file("room.rules");
};

TEST_F(RuleFileRefusal, StopsRegistrationWithFileLineAndWord) {
    struct Case {
        std::string text;
        std::string message; // after "FILE"
    };
    const std::string room = roomRulesText();
    const Case cases[] = {
        {"Moves.Idou04brask\n    88 : stage 999\n", ":2: stage number '999' outside 1..155"},
        {room + "Moves.Idou04brask\n    always : stage 001\n",
         ":" + std::to_string(std::count(room.begin(), room.end(), '\n') + 1) +
             ": duplicate handler 'Moves.Idou04brask'"},
        {room + "Nobody.Wave\n    always : sound 1\n", ": rules for Nobody, which is no room component"},
        {room + "ImageDel.Del22Brask\n    147 : hide Kesi33\n",
         ": ImageDel has no object field Kesi33 for its rules"},
        {room + "Moves.STAGE001\n    always : sound 1\n",
         ": rule handler Moves.STAGE001 has the name of one of its own operations"},
        {room + "lock Moves dials 1 values 2 solution 1 : sound 4\n",
         ": lock row for Moves, which is no lock"},
        {withoutLockRows(room), ": no lock row for Braskbox1Answer"},
        {room + "Moves.Wave\n    always : ask ads show banners\n",
         ":" + std::to_string(std::count(room.begin(), room.end(), '\n') + 2) +
             ": no service 'ads show banners'"},
        {room + "Moves.Wave\n    always : ask radio hide banners\n",
         ":" + std::to_string(std::count(room.begin(), room.end(), '\n') + 2) +
             ": no service 'radio hide banners'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string path = write(c.text);
        // A new registry for each case, so types left by a refused registration cannot disturb the
        // next one.
        engine::Registry r;
        try {
            registerRoomTypes(r, path);
            ADD_FAILURE() << "accepted";
        } catch (const RuleError& e) {
            // Compares the whole message, so a change of wording, path or line number fails.
            EXPECT_EQ(std::string(e.what()), path + c.message);
        }
    }
}

TEST_F(RuleFileRefusal, TheGameFindsTheRuleFileInItsContentFoldersOrNamesThem) {
    engine::Registry r;
    // The wrong stage number is deliberate: the refusal, with this file's path in it, proves which
    // file was read.
    dir_.write("room1.rules", "Moves.Start\n    always : stage 999\n"); // the folder's file is read
    try {
        // The first folder does not exist, so the search has to go on to the second.
        game::registerRoom(r, engine::ContentFolders({"/nowhere", dir_.path()}));
        ADD_FAILURE() << "accepted";
    } catch (const RuleError& e) {
        EXPECT_EQ(std::string(e.what()), dir_.file("room1.rules") + ":2: stage number '999' outside 1..155");
    }
    try {
        // With the file in neither folder, the message lists both in the order they were given.
        game::registerRoom(r, engine::ContentFolders({"/nowhere", "/nor-here"}));
        ADD_FAILURE() << "accepted";
    } catch (const RuleError& e) {
        EXPECT_EQ(std::string(e.what()), "room1.rules: not in the content folders (/nowhere, /nor-here)");
    }
}

// The fixture only prepares the path; this test never calls write, so no file is there.
TEST_F(RuleFileRefusal, AMissingFileIsRefusedByName) {
    engine::Registry r;
    // EXPECT_THROW checks the type of the exception but not its text. The inner catch compares the
    // message and then throws the error on, because the outer check would otherwise see no
    // exception.
    EXPECT_THROW(
        {
            try {
                registerRoomTypes(r, path_);
            } catch (const RuleError& e) {
                EXPECT_EQ(std::string(e.what()), path_ + ": cannot read rule file");
                throw;
            }
        },
        RuleError);
}

} // namespace
} // namespace room::test
