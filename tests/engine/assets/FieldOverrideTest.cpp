// Field overrides given for a run: applied to every component of the type in their file (nested copies
// included) and to data assets, before anything is created; a misfit is a FieldOverrideError even when it
// surfaces while another file is parsed.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

std::vector<int> g_createdWith;

class OverrideProbe : public Component {
public:
    int value = 0;
    void OnCreate() override { g_createdWith.push_back(value); }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("_value", &OverrideProbe::value);
    }
};
SWARM_REGISTER_TYPE(OverrideProbe);

class OverrideProbeChild : public OverrideProbe {};
SWARM_REGISTER_TYPE(OverrideProbeChild);

class OverrideAsset : public DataAsset {
public:
    float speed = 0;
    std::string label;
    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("_speed", &OverrideAsset::speed).Field("_label", &OverrideAsset::label);
    }
};
SWARM_REGISTER_TYPE(OverrideAsset);

struct FieldOverrideTest : ::testing::Test {
    test::TestEngine eng;
    Resources& res() { return eng->resources(); }
    void SetUp() override {
        g_createdWith.clear();
        // A piece with one probe; a scene with a probe of its own, a derived one and two copies of the
        // piece, one of which sets its own value.
        eng.content().Write("templates/Piece.json", R"({ "name": "Piece", "components": [ { "type": "OverrideProbe", "_value": 1 } ] })");
        eng.content().Write("scenes/Game.json", R"({ "name": "Game", "objects": [
            { "name": "A", "components": [ { "type": "OverrideProbe", "_value": 10 } ] },
            { "name": "B", "components": [ { "type": "OverrideProbeChild", "_value": 20 } ] },
            { "name": "P1", "template": "templates/Piece.json" },
            { "name": "P2", "template": "templates/Piece.json", "set": { "OverrideProbe._value": 2 } } ] })");
        eng.content().Write("data/Tuning.json", R"({ "type": "OverrideAsset", "_speed": 1.5, "_label": "Easy" })");
    }
};

TEST_F(FieldOverrideTest, ReplaceTheFileValuesBeforeCreationOnEveryComponentOfTheType) {
    // On the piece's own file: every copy of it changes, unless the scene sets its copy's value itself.
    res().AddFieldOverride("templates/Piece.json", "OverrideProbe", "_value", 7);
    eng->LoadScene("scenes/Game.json");
    EXPECT_EQ(g_createdWith, (std::vector<int>{10, 20, 7, 2}));

    // On the scene: every probe in it, derived types and nested copies included, over the copy's own set.
    test::TestEngine second;
    second.content().Write("templates/Piece.json", R"({ "name": "Piece", "components": [ { "type": "OverrideProbe", "_value": 1 } ] })");
    second.content().Write("scenes/Game.json", R"({ "name": "Game", "objects": [
        { "name": "A", "components": [ { "type": "OverrideProbeChild", "_value": 10 } ] },
        { "name": "P2", "template": "templates/Piece.json", "set": { "OverrideProbe._value": 2 } } ] })");
    second->resources().AddFieldOverride("scenes/Game.json", "OverrideProbe", "_value", 5);
    second->resources().CheckFieldOverrides();
    g_createdWith.clear();
    second->LoadScene("scenes/Game.json");
    EXPECT_EQ(g_createdWith, (std::vector<int>{5, 5}));
}

TEST_F(FieldOverrideTest, ReplaceDataAssetFields) {
    res().AddFieldOverride("data/Tuning.json", "OverrideAsset", "_label", "Hard");
    auto tuning = res().LoadAs<OverrideAsset>("data/Tuning.json");
    EXPECT_EQ(tuning->label, "Hard");
    EXPECT_FLOAT_EQ(tuning->speed, 1.5f);
}

TEST_F(FieldOverrideTest, MisfitsAreFieldOverrideErrorsNamingTheProblem) {
    struct Case {
        const char* file;
        const char* type;
        const char* field;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"templates/Nope.json", "OverrideProbe", "_value", 1, "no content file \"templates/Nope.json\""},
        {"scenes/Game.json", "NoSuchType", "_value", 1, "unknown type \"NoSuchType\""},
        {"scenes/Game.json", "OverrideProbe", "_nope", 1, "OverrideProbe has no field \"_nope\" (it has _value)"},
        // Checked when the files load: the kind, and whether the type is there at all.
        {"templates/Piece.json", "OverrideProbe", "_value", "seven", "OverrideProbe._value: expected an integer"},
        {"templates/Piece.json", "OverrideProbeChild", "_value", 1, "the file has no OverrideProbeChild"},
        {"data/Tuning.json", "OverrideAsset", "_speed", true, "data/Tuning.json: OverrideAsset._speed: expected a number"},
    };
    for (const Case& c : cases) {
        test::TestEngine fresh;
        fresh.content().Write("templates/Piece.json", R"({ "name": "Piece", "components": [ { "type": "OverrideProbe" } ] })");
        fresh.content().Write("scenes/Game.json", R"({ "name": "Game", "objects": [ { "name": "P", "template": "templates/Piece.json" } ] })");
        fresh.content().Write("data/Tuning.json", R"({ "type": "OverrideAsset", "_speed": 1.5 })");
        try {
            fresh->resources().AddFieldOverride(c.file, c.type, c.field, c.value);
            // The scene loads first: a bad value for the piece surfaces inside it, and must stay an override error.
            fresh->resources().Load("scenes/Game.json");
            fresh->resources().CheckFieldOverrides();
            ADD_FAILURE() << c.message << ": no error";
        } catch (const FieldOverrideError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const ContentError& e) {
            ADD_FAILURE() << "a plain content error: " << e.what();
        }
    }
}

}  // namespace
