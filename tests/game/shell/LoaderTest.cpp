// The loader scene: the SDK set-up, the background load of the game scene and its progress bar.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "game/shell/PublisherSdk.h"
#include "game/shell/SceneChanger.h"
#include "tests/game/support/GameSession.h"

TEST(Loader, AnSdkReadyDuringInitialisationStillLoadsTheGameSceneWithProgressShown) {
    test::GameSession g({}, false);
    g.eng->LoadScene(0);
    // The stand-in reports ready inside its initialisation; the listener was registered first.
    EXPECT_TRUE(PublisherSdk::isInitialized());
    EXPECT_EQ(g.eng->time().targetFrameRate, 60);
    std::vector<float> shown;
    for (int i = 0; i < 120 && g.eng->activeSceneIndex() == 0; ++i) {
        shown.push_back(SceneChanger::instance()->loadingSlider->value());
        g.eng.Frames(1);
    }
    EXPECT_EQ(g.eng->activeSceneIndex(), SceneChanger::kGameSceneIndex);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(*std::max_element(shown.begin(), shown.end()), 0.0f) << "the bar moved while loading";
    for (float v : shown) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    EXPECT_EQ(g.Count("level_loaded"), 1u);
}

TEST(Loader, ASecondRequestForTheGameSceneIsIgnoredAndLogged) {
    engine::LogCapture log;
    test::GameSession g({}, false);
    g.eng->LoadScene(0);
    SceneChanger::instance()->ChangeScene();
    g.eng.Frames(120);
    EXPECT_EQ(g.eng->activeSceneIndex(), SceneChanger::kGameSceneIndex);
    EXPECT_TRUE(log.Contains("already being loaded")) << log.Text();
    EXPECT_EQ(g.Count("level_loaded"), 1u) << "the game scene started once";
}
