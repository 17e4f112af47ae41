// Every picture a scene names is there after the build, so no scene falls back to placeholder
// cards for art the build makes (dials, flags).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> picturesNamedIn(const fs::path& scene) {
    std::ifstream in(scene);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::set<std::string> out;
    static const std::regex png("\"([A-Za-z0-9_./-]+\\.png)\"");
    for (std::sregex_iterator it(s.begin(), s.end(), png), end; it != end; ++it)
        out.insert((*it)[1]);
    return out;
}

TEST(ScenePictures, EveryPictureASceneNamesExistsInTheContentOrTheGeneratedFolder) {
    int scenes = 0, pictures = 0;
    for (const fs::path& dir : {fs::path(ESCAPE_CONTENT_DIR), fs::path(ESCAPE_CONTENT_DIR) / "parts"})
        for (auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".toml") continue;
            ++scenes;
            for (auto& p : picturesNamedIn(entry.path())) {
                ++pictures;
                bool found = fs::is_regular_file(fs::path(ESCAPE_GENERATED_DIR) / p) ||
                             fs::is_regular_file(fs::path(ESCAPE_CONTENT_DIR) / p);
                EXPECT_TRUE(found) << entry.path().filename() << " names " << p
                                   << ", which no build step makes";
            }
        }
    EXPECT_GT(scenes, 5);
    EXPECT_GT(pictures, 10); // the dial faces at least
}

} // namespace
