// Loading a scene in the background: progress rises over frames to 1, then the new scene replaces the
// running one; a scene that can't load leaves the running one as it was.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Polls its load once per frame, as the loader scene's routine does, and notes each progress it saw.
class LoadWatcher : public Component {
public:
    std::shared_ptr<const SceneLoad> load;
    std::vector<float>* seen = nullptr;
    void OnFrame() override {
        if (load && !load->isDone()) seen->push_back(load->progress());
    }
};

struct SceneLoadTest : ::testing::Test {
    test::TestEngine eng;
    void SetUp() override {
        eng.content().Write("scenes/build.json", R"({ "scenes": ["scenes/Loader.json", "scenes/Game.json"] })");
        eng.content().Write("scenes/Loader.json", R"({ "name": "Loader", "objects": [ { "name": "SceneChanger" } ] })");
        eng.content().Write("templates/A.json", R"({ "name": "A" })");
        eng.content().Write("templates/B.json", R"({ "name": "B", "children": [ { "template": "templates/A.json" } ] })");
        eng.content().Write("scenes/Game.json", R"({ "name": "Game", "objects": [
            { "name": "Managers", "children": [ { "template": "templates/A.json" } ] }, { "template": "templates/B.json" } ] })");
        eng->LoadScene(0);
    }
};

}  // namespace

TEST_F(SceneLoadTest, ProgressRisesOverFramesToOneAndThenTheGameSceneRuns) {
    std::vector<float> seen;
    auto* watcher = eng.scene().FindRoot("SceneChanger")->AddComponent<LoadWatcher>();
    watcher->seen = &seen;
    watcher->load = eng->LoadSceneAsync(1);
    EXPECT_EQ(eng->LoadSceneAsync(1), watcher->load) << "asking again joins the running load";
    EXPECT_EQ(watcher->load->buildIndex(), 1);
    EXPECT_EQ(watcher->load->progress(), 0);

    std::shared_ptr<const SceneLoad> load = watcher->load;
    int frames = 0;
    while (!load->isDone() && frames < 100) {
        ASSERT_NE(eng.scene().FindRoot("SceneChanger"), nullptr) << "the old scene runs until the switch";
        eng.Frames(1);
        ++frames;
    }
    // Read the file, two templates, build, switch: five frames, one step each.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(load->progress(), 1);
    EXPECT_TRUE(load->error().empty());
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.front(), 0);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LT(seen.back(), 1);
    EXPECT_EQ(eng->activeSceneIndex(), 1);
    EXPECT_EQ(eng.scene().FindRoot("SceneChanger"), nullptr);
    ASSERT_NE(eng.scene().FindRoot("Managers"), nullptr);
    EXPECT_NE(eng.scene().FindRoot("B"), nullptr);
}

TEST_F(SceneLoadTest, ASceneThatCannotLoadFailsWithItsMessageAndTheRunningSceneStays) {
    eng.content().Write("templates/B.json", R"({ "name": "B", "components": [ { "type": "NoSuchComponent" } ] })");
    auto load = eng->LoadSceneAsync(1);
    try {
        eng.Frames(10);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/Game.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("NoSuchComponent"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->error().empty());
    EXPECT_EQ(eng->activeSceneIndex(), 0);
    EXPECT_NE(eng.scene().FindRoot("SceneChanger"), nullptr);
    eng.Frames(1);  // nothing left to step
}
