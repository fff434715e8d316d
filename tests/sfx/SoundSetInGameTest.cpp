// The generated sound set as the game meets it: the real sound manager on the
// OpenAL null device loads the catalogue and the run-time music without a
// single error box or failed load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/SoundManager.h"

namespace {

TEST(SoundSetInGame, CatalogueAndRunTimeMusicLoadWithoutErrors) {
    const char* dist = std::getenv("GRUMLET_DIST");
    ASSERT_NE(dist, nullptr);
    std::vector<std::string> log, boxes;
    grumlet::SoundManagerConfig config;
    config.gameDir = std::string(dist) + "/";
    config.log = [&log](const std::string& line) { log.push_back(line); };
    config.errorBox = [&boxes](const std::string& text, const std::string&) { boxes.push_back(text); };
    grumlet::TVelmoraSoundSystem sounds(config);

    for (const char* name : {"music_level0", "ambient1", "music_level1", "ambient_winter", "splash_music",
                             "end_music"}) {
        sounds.LoadSound(name, true, 1.0f, 1.0f, true);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_GE(sounds.SoundTable().size(), 43u);
    for (const grumlet::TSound* s : sounds.SoundTable()) EXPECT_TRUE(s->Loaded) << s->Path;
    for (const std::string& line : log) EXPECT_EQ(line.find("not loaded"), std::string::npos) << line;

    sounds.PlaySound("music_menu", 1.0f);
    EXPECT_TRUE(sounds.IsSoundPlaying("music_menu"));
    sounds.PlaySound("Bonus", 1.0f);
    EXPECT_TRUE(sounds.IsSoundPlaying("bonus"));
}

}  // namespace
