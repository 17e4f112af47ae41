// The room's own words: the column of the device's language, English where that column is
// missing or the language has none, and a broken file refused naming its file and line.

#include <gtest/gtest.h>

#include <string>

#include "room/room_model.h"
#include "room/room_texts.h"
#include "tests/common/files.h"

namespace room::test {
namespace {

// The file uses both ways of writing an entry, a table of its own and an inline table. Each entry
// lacks one language, so one load shows a column being read next to a fallback: Japanese finds
// locked but not inHand. The zh column serves ChineseTraditional only, and ChineseSimplified gets
// English.
TEST(RoomTexts, EachLanguageReadsItsColumnAndFallsBackToEnglish) {
    testsupport::TempDir dir;
    dir.write("texts.toml", "[answer.locked]\nen = \"It's locked.\"\nja = \"鍵がかかっている。\"\n"
                            "[bar]\ninHand = { en = \"In hand: \", zh = \"手上拿著：\" }\n");
    const std::string path = dir.file("texts.toml");
    struct Case {
        const char* language;
        const char *locked, *inHand;
    } cases[] = {
        {"English", "It's locked.", "In hand: "},
        {"Japanese", "鍵がかかっている。", "In hand: "},
        {"ChineseTraditional", "It's locked.", "手上拿著："},
        {"ChineseSimplified", "It's locked.", "In hand: "},
    };
    for (const Case& c : cases) {
        const RoomTexts texts = RoomTexts::load(path, c.language);
        EXPECT_EQ(texts.text("answer.locked"), c.locked) << c.language;
        EXPECT_EQ(texts.text("bar.inHand"), c.inHand) << c.language;
        // An unknown key gives empty text and does not throw.
        EXPECT_EQ(texts.text("answer.none"), "");
        // "answer" only groups entries and is not one itself.
        EXPECT_FALSE(texts.has("answer"));
    }
}

TEST(RoomTexts, ABrokenFileIsRefusedNamingWhere) {
    testsupport::TempDir dir;
    struct Case {
        const char *text, *language, *where;
    } cases[] = {
        {"[answer.locked]\nen = \"It's locked.\"\nja = \n", "English", "texts.toml:3:"},
        {"[answer.locked]\nja = \"鍵\"\n", "English", "texts.toml:1: answer.locked has no English line"},
        {"[answer]\nlocked = \"It's locked.\"\n", "English",
         "texts.toml:2: answer.locked must be a table of languages"},
        {"[answer.locked]\nen = \"x\"\nko = 3\n", "Korean", "texts.toml:3: answer.locked.ko must be text"},
    };
    for (const Case& c : cases) {
        dir.write("texts.toml", c.text);
        try {
            RoomTexts::load(dir.file("texts.toml"), c.language);
            ADD_FAILURE() << c.text << " was read";
        } catch (const RoomModelError& e) {
            // Searches within the message because the temporary folder's path comes before the
            // file name.
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace room::test
