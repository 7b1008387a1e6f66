// The command line driving a play session: scripted input through the engine's input queue, --hold with
// the result panel's button clicked by a real press and release, --until-end and --levels, --timeout,
// the trace file, --set overrides and the summary line. A fixture stands in for the gameplay: it emits
// the trace events a level run emits and restarts from its panel's button.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameTrace.h"
#include "game/shell/InputScript.h"
#include "game/shell/RunRecorder.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using json = nlohmann::json;

namespace {

long FrameNow() { return Engine::Get().time().frameCount; }

struct RunLog {
    std::vector<long> presses, releases, restarts, soundClicks;
    std::vector<int> createdHealth;
};
RunLog g_log;

// A level run: it starts before its first frame and on every restart, fires one shot per held frame,
// decides after _holdFrames of them (a loss on the levels in _losing) and shows its panel _panelDelay
// seconds later. The panel's button restarts it: the next level after a win, the same after a loss.
class RunFixture : public Component {
public:
    int _number = 1;
    int _holdFrames = 30;
    int _health = 5;
    float _panelDelay = 0.1f;
    std::vector<int> _losing;
    Object* _panel = nullptr;

    void OnCreate() override { g_log.createdHealth.push_back(_health); }
    void OnBeforeFirstFrame() override { Begin(); }
    void OnFrame() override {
        if (Input::ButtonPressed(0)) g_log.presses.push_back(FrameNow());
        if (Input::ButtonReleased(0)) g_log.releases.push_back(FrameNow());
        if (_decided || !Input::ButtonHeld(0)) return;
        ++_shots;
        GameTrace::Event("shot", {{"loaded", _holdFrames - _shots}, {"in_play", _shots}});
        if (_shots < _holdFrames) return;
        _decided = true;
        _won = std::find(_losing.begin(), _losing.end(), _number) == _losing.end();
        GameTrace::Event("decision", {{"win", _won}, {"count", _won ? _health : _health - 1}, {"health", _health}});
        StartRoutine(ShowPanel());
    }
    void Restart() {
        g_log.restarts.push_back(FrameNow());
        if (_won) ++_number;
        Begin();
    }
    void Sound() { g_log.soundClicks.push_back(FrameNow()); }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("_number", &RunFixture::_number)
            .Field("_holdFrames", &RunFixture::_holdFrames)
            .Field("_health", &RunFixture::_health)
            .Field("_panelDelay", &RunFixture::_panelDelay)
            .Field("_losing", &RunFixture::_losing)
            .Field("_panel", &RunFixture::_panel).Required()
            .Method("Restart", &RunFixture::Restart)
            .Method("Sound", &RunFixture::Sound);
    }

private:
    Routine ShowPanel() {
        co_await WaitForSeconds{_panelDelay};
        _panel->SetActive(true);
        GameTrace::Event("panel", {{"which", _won ? "victory" : "lose"}});
    }
    void Begin() {
        _panel->SetActive(false);
        _shots = 0;
        _decided = false;
        GameTrace::Event("level_loaded", {{"number", _number}, {"counter", _number - 1}, {"path", "fixture"}});
    }
    int _shots = 0;
    bool _decided = false, _won = false;
};
SWARM_REGISTER_TYPE(RunFixture);

// Every frame's input facts, for the script test.
struct Facts {
    long frame;
    float dt;
    bool pressed, released, held;
    Vec2 pointer;
    std::vector<Touch> touches;
    bool rightHeld;
    Vec2 screen, delta;
};
std::vector<Facts> g_facts;
class InputRecorder : public Component {
public:
    void OnFrame() override {
        auto t = Input::touches();
        g_facts.push_back({FrameNow(), Engine::Get().time().deltaTime, Input::ButtonPressed(0), Input::ButtonReleased(0),
                           Input::ButtonHeld(0), Input::pointerPosition(), std::vector<Touch>(t.begin(), t.end()),
                           Input::ButtonHeld(1), Engine::Get().ui().screenSize(), Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"))});
    }
};
SWARM_REGISTER_TYPE(InputRecorder);

// The panel's button sits in the middle; the HUD's sound button, reachable all along, is drawn after it.
const char* kGameScene = R"({ "name": "Game", "objects": [
  { "name": "Run", "id": "run", "components": [ { "type": "RunFixture", "_panel": "#panel", "_losing": [2] },
                                                { "type": "InputRecorder" } ] },
  { "name": "Probe", "template": "templates/Probe.json" },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "id": "panel", "components": [ { "type": "RectTransform", "size": [300, 200] }, { "type": "Panel" } ],
      "children": [ { "name": "Next", "components": [ { "type": "RectTransform", "size": [200, 80] }, { "type": "Image" },
                        { "type": "Button", "onClick": [ { "target": "#run/RunFixture", "method": "Restart" } ] } ] } ] },
    { "name": "Sound", "components": [
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [80, 80] },
        { "type": "Image" }, { "type": "Button", "onClick": [ { "target": "#run/RunFixture", "method": "Sound" } ] } ] } ] } ] })";

struct CommandLineRunTest : ::testing::Test {
    test::TempDir content, data, work;
    std::string out;  // summary lines

    void SetUp() override {
        g_log = {};
        g_facts.clear();
        content.Write("scenes/build.json", R"({ "scenes": ["scenes/Game.json"] })");
        content.Write("scenes/Game.json", kGameScene);
        content.Write("templates/Probe.json", R"({ "name": "Probe", "components": [ { "type": "RunFixture", "_health": 1,
            "_panel": "#probe" } ], "id": "probe", "active": false })");
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--headless", "--content", content.path().string(), "--data-dir", data.path().string()});
        std::string error;
        auto cl = CommandLine::Parse(args, error);
        EXPECT_TRUE(cl) << error;
        if (!cl) return -1;
        std::FILE* f = std::tmpfile();
        int code = RunGame(*cl, "swarmshot", f);
        std::rewind(f);
        out.clear();
        for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
        std::fclose(f);
        return code;
    }
    std::vector<json> Trace(const std::string& name) {
        std::vector<json> lines;
        std::ifstream in(work.path() / name);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(text.substr(start, nl - start));
    return lines;
}

TEST_F(CommandLineRunTest, HoldPlaysEachRunAndClicksThePanelButtonUntilTheLevelCountIsReached) {
    std::string trace = (work.path() / "trace.jsonl").string();
    ASSERT_EQ(Run({"--hold", "0.2,0.8", "--until-end", "--levels", "3", "--trace", trace}), ExitCode::Done);

    // 30 held frames of 1/60 s from the load to the decision; after the loss of level 2 the same level again.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"level=1 result=win arrivals=5 health=5 shots=30 t=0.50",
                                                    "level=2 result=lose arrivals=4 health=5 shots=30 t=0.50",
                                                    "level=2 result=lose arrivals=4 health=5 shots=30 t=0.50"}));

    // Every event, in order, with its frame and time; the moments of each run.
    std::vector<json> events = Trace("trace.jsonl");
    std::vector<long> loaded, decided, panels;
    long lastFrame = -1;
    int shots = 0;
    for (const json& e : events) {
        ASSERT_TRUE(e["frame"].is_number_integer() && e["t"].is_number() && e["event"].is_string()) << e;
        EXPECT_GE(e["frame"].get<long>(), lastFrame);
        lastFrame = e["frame"].get<long>();
        std::string name = e["event"];
        if (name == "level_loaded") loaded.push_back(lastFrame);
        if (name == "decision") decided.push_back(lastFrame);
        if (name == "panel") panels.push_back(lastFrame);
        if (name == "shot") ++shots;
    }
    EXPECT_EQ(shots, 90);
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_EQ(decided.size(), 3u);
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(events.back()["event"], "panel") << "the run stops once the last panel is shown";

    // Hold press on the frame after the load, release on the frame after the decision; the button gets a
    // press on the frame after its panel shows and the release (the click) on the next one. The last panel
    // is left alone, and the HUD button drawn over everything is never clicked.
    std::vector<long> presses, releases;
    for (size_t i = 0; i < 3; ++i) {
        presses.push_back(loaded[i] + 1);
        releases.push_back(decided[i] + 1);
        if (i < 2) {
            presses.push_back(panels[i] + 1);
            releases.push_back(panels[i] + 2);
            EXPECT_EQ(loaded[i + 1], panels[i] + 2);
        }
    }
    EXPECT_EQ(g_log.presses, presses);
    EXPECT_EQ(g_log.releases, releases);
    EXPECT_EQ(g_log.restarts, (std::vector<long>{panels[0] + 2, panels[1] + 2}));
    EXPECT_TRUE(g_log.soundClicks.empty());
}

TEST_F(CommandLineRunTest, UntilEndStopsAtTheFirstPanelWithoutClickingIt) {
    work.Write("press.jsonl", R"({"frame": 3, "type": "press", "x": 0.5, "y": 0.9})");
    ASSERT_EQ(Run({"--until-end", "--script", (work.path() / "press.jsonl").string(), "--set", "RunFixture._holdFrames=10"}),
              ExitCode::Done);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"level=1 result=win arrivals=5 health=5 shots=10 t=0.20"}));
    EXPECT_TRUE(g_log.restarts.empty());
    EXPECT_TRUE(g_log.releases.empty());
}

TEST_F(CommandLineRunTest, ARunNotDecidedWithinTheTimeoutExitsWithCode3) {
    // Nobody presses: the run is never decided. The limit counts from the load (frame 0's time).
    ASSERT_EQ(Run({"--until-end", "--timeout", "0.5"}), ExitCode::Unfinished);
    float loadedAt = Time::kHeadlessFrameTime, t = 0;
    long lastFrame = -1;
    while (t - loadedAt < 0.5f) {
        t += Time::kHeadlessFrameTime;
        ++lastFrame;
    }
    EXPECT_EQ(g_facts.back().frame, lastFrame);
    EXPECT_TRUE(out.empty());

    // --frames first: the run stops there, as asked.
    g_facts.clear();
    EXPECT_EQ(Run({"--until-end", "--frames", "10"}), ExitCode::Done);
    EXPECT_EQ(g_facts.back().frame, 9);
}

TEST_F(CommandLineRunTest, FrameTimeSetsEveryFrameButTheScriptsDtLines) {
    work.Write("dt.jsonl", R"({"frame": 1, "dt": 0.3})");
    ASSERT_EQ(Run({"--frame-time", "0.05", "--script", (work.path() / "dt.jsonl").string(), "--frames", "3"}), ExitCode::Done);
    ASSERT_EQ(g_facts.size(), 3u);
    EXPECT_FLOAT_EQ(g_facts[0].dt, 0.05f);
    EXPECT_FLOAT_EQ(g_facts[1].dt, 0.3f);
    EXPECT_FLOAT_EQ(g_facts[2].dt, 0.05f);
}

TEST_F(CommandLineRunTest, ScriptedInputReachesTheFrameFactsAtItsFramesAndTimes) {
    work.Write("input.jsonl", R"({"frame": 0, "dt": 0.5}
{"frame": 1, "type": "press", "x": 0.25, "y": 0.25}
{"frame": 1, "type": "release"}

{"frame": 3, "dt": 0.3}
{"t": 0.68, "type": "press", "id": 2, "x": 1, "y": 0}
{"frame": 6, "type": "move", "id": 2, "x": 0.5, "y": 0.5}
{"frame": 7, "type": "release", "id": 2}
{"frame": 10, "type": "press", "x": 0, "y": 1}
{"frame": 9, "type": "release"}
)");
    ASSERT_EQ(Run({"--script", (work.path() / "input.jsonl").string(), "--frames", "12"}), ExitCode::Done);
    ASSERT_EQ(g_facts.size(), 12u);
    // Frame times: dt lines, capped as the engine caps them.
    EXPECT_FLOAT_EQ(g_facts[0].dt, Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(g_facts[3].dt, 0.3f);
    EXPECT_FLOAT_EQ(g_facts[2].dt, Time::kHeadlessFrameTime);
    // A mouse press and release in one frame are both reported there, at the point from the top left.
    EXPECT_TRUE(g_facts[1].pressed && g_facts[1].released && !g_facts[1].held);
    EXPECT_EQ(g_facts[1].pointer, Vec2(135, 720));
    // The "t" line lands in the first frame whose game time reaches it, counted as the engine counts.
    float t = 0;
    long touchFrame = -1;
    for (long f = 0; f < 12 && touchFrame < 0; ++f) {
        t += g_facts[static_cast<size_t>(f)].dt;
        if (t >= 0.68f) touchFrame = f;
    }
    ASSERT_EQ(touchFrame, 4);
    const Facts& down = g_facts[4];
    ASSERT_EQ(down.touches.size(), 1u);
    EXPECT_EQ(down.touches[0].finger, 2);
    EXPECT_EQ(down.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(down.touches[0].position, Vec2(540, 960));
    EXPECT_TRUE(down.pressed) << "the first finger acts as button 0";
    ASSERT_EQ(g_facts[6].touches.size(), 1u);
    EXPECT_EQ(g_facts[6].touches[0].position, Vec2(270, 480));
    ASSERT_EQ(g_facts[7].touches.size(), 1u);
    EXPECT_EQ(g_facts[7].touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(g_facts[7].released);
    // In file order: the release written for frame 9 waits for the press of frame 10.
    EXPECT_FALSE(g_facts[9].released);
    EXPECT_TRUE(g_facts[10].pressed && g_facts[10].released);
    EXPECT_EQ(g_facts[10].pointer, Vec2(0, 0));
}

TEST_F(CommandLineRunTest, ARecordedRunReplaysTheSameInputFactsFromItsStart) {
    // Mouse buttons, two fingers (one cancelled), a frame of no time and a change of screen, from a player
    // who has played before.
    work.Write("source.jsonl", R"({"frame": 0, "dt": 0.05}
{"frame": 1, "type": "press", "x": 0.3, "y": 0.3}
{"frame": 2, "type": "move", "x": 0.31, "y": 0.33}
{"frame": 2, "type": "press", "button": 1, "x": 0.9, "y": 0.1}
{"frame": 3, "dt": 0}
{"frame": 3, "type": "release", "button": 1}
{"frame": 4, "type": "press", "id": 0, "x": 0.5, "y": 0.5}
{"frame": 4, "type": "press", "id": 1, "x": 0.6, "y": 0.6}
{"frame": 5, "screen": [600, 800]}
{"frame": 5, "type": "move", "id": 1, "x": 0.7, "y": 0.2}
{"frame": 6, "type": "cancel", "id": 0}
{"frame": 7, "type": "release", "id": 1, "x": 0.1, "y": 0.9}
{"frame": 8, "type": "release"}
)");
    data.Write("settings.json", R"({"LevelCount": 4})");
    std::string rec = (work.path() / "rec.jsonl").string();
    ASSERT_EQ(Run({"--script", (work.path() / "source.jsonl").string(), "--record", rec, "--frames", "10", "--seed", "42"}),
              ExitCode::Done);
    std::vector<Facts> played = g_facts;
    ASSERT_EQ(played.size(), 10u);
    EXPECT_TRUE(played[2].rightHeld && !played[3].rightHeld);
    EXPECT_EQ(played[6].screen, Vec2(600, 800));

    // What it started from first, where it stopped last; a headless run writes only its unusual frame times.
    std::vector<std::string> lines;
    for (std::string line : Lines(std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(rec)), {})))
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines.front()),
              json::parse(R"({"start": {"seed": 42, "settings": {"LevelCount": 4}, "screen": [540, 960]}})"));
    EXPECT_EQ(json::parse(lines.back()), json::parse(R"({"end": {"frames": 10}})"));
    std::vector<long> timed;
    for (const std::string& line : lines)
        if (json j = json::parse(line); j.contains("dt")) timed.push_back(j["frame"]);
    EXPECT_EQ(timed, (std::vector<long>{0, 3}));

    // The replay, from a data folder with other settings and without --frames or --seed: the same facts in
    // every frame, the recorded settings in the folder and the recorded seed in the generator.
    data.Write("settings.json", R"({"LevelCount": 9, "Coins": 3})");
    g_facts.clear();
    engine::Random::Seed(7);
    ASSERT_EQ(Run({"--script", rec}), ExitCode::Done) << std::ifstream(rec).rdbuf();
    float drawn = engine::Random::Range(0, 1);
    engine::Random::Seed(42);
    EXPECT_EQ(drawn, engine::Random::Range(0, 1)) << "the replay seeds the generator as the run was seeded";
    EXPECT_EQ(json::parse(std::ifstream(data.path() / "settings.json")), json::parse(R"({"LevelCount": 4})"));
    ASSERT_EQ(g_facts.size(), played.size()) << "the replay stops where the run stopped";
    for (size_t i = 0; i < played.size(); ++i) {
        const Facts &a = played[i], &b = g_facts[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(a.dt, b.dt);
        EXPECT_EQ(std::tie(a.pressed, a.released, a.held, a.rightHeld), std::tie(b.pressed, b.released, b.held, b.rightHeld));
        EXPECT_EQ(a.pointer, b.pointer);
        EXPECT_EQ(a.delta, b.delta);
        EXPECT_EQ(a.screen, b.screen);
        ASSERT_EQ(a.touches.size(), b.touches.size());
        for (size_t k = 0; k < a.touches.size(); ++k) {
            EXPECT_EQ(a.touches[k].finger, b.touches[k].finger);
            EXPECT_EQ(a.touches[k].position, b.touches[k].position);
            EXPECT_EQ(a.touches[k].deltaPosition, b.touches[k].deltaPosition);
            EXPECT_EQ(a.touches[k].phase, b.touches[k].phase);
        }
    }
}

TEST(RunRecorder, EveryPointOfTheScreenReadsBackExactly) {
    // A recorded point must land on the very pixel it was, or the replayed rays and drags drift: whole
    // pixels (a mouse) and the odd floats of touches and of points given in [0, 1], through the script's
    // own reading (the line's text, then the event posted).
    for (auto [w, h] : {std::pair{540, 960}, {489, 870}, {1080, 2340}, {601, 1003}}) {
        Vec2 screen(static_cast<float>(w), static_cast<float>(h));
        std::vector<Vec2> points;
        for (int i = 0; i <= std::max(w, h); ++i) {
            Vec2 whole(std::min<float>(i, screen.x), std::min<float>(i, screen.y));
            points.push_back(whole);
            points.push_back(ScreenFromNormalized(whole / screen, screen));
            points.push_back(Vec2(std::nextafter(whole.x, 0.0f), std::nextafter(whole.y, 0.0f)));
        }
        int misses = 0;
        for (Vec2 p : points) {
            auto [x, y] = RunRecorder::PixelsFromTop(p, screen.y);
            std::string line = json{{"frame", 0}, {"type", "move"}, {"px", {x, y}}}.dump();
            std::string error;
            auto script = InputScript::Parse(line, "s", error);
            ASSERT_TRUE(script) << error;
            InputState input;
            script->PostDue(0, 0, input, screen);
            input.BeginFrame();
            misses += input.pointerPosition() != p;
        }
        EXPECT_EQ(misses, 0) << w << "x" << h;
    }
}

TEST(InputScript, BadLinesAreRefusedNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"frame\": 1, \"type\": \"press\", \"x\": 0.5, \"y\": 0.5}\nnot json", "s.jsonl:2: not a JSON object"},
        {"\n\n{\"frame\": 1}", "s.jsonl:3: \"type\" must be"},
        {R"({"frame": 1, "t": 0.5, "type": "move", "x": 0, "y": 0})", "exactly one of \"frame\" and \"t\""},
        {R"({"type": "move", "x": 0, "y": 0})", "exactly one of \"frame\" and \"t\""},
        {R"({"frame": -1, "type": "move", "x": 0, "y": 0})", "\"frame\" must be a whole number"},
        {R"({"frame": 1.5, "type": "move", "x": 0, "y": 0})", "\"frame\" must be a whole number"},
        {R"({"t": "soon", "type": "move", "x": 0, "y": 0})", "\"t\" must be a number"},
        {R"({"frame": 1, "type": "tap", "x": 0, "y": 0})", "got \"tap\""},
        {R"({"frame": 1, "type": "press", "x": 1.5, "y": 0})", "\"x\" must be a number in [0, 1]"},
        {R"({"frame": 1, "type": "press", "x": 0.5})", "give both \"x\" and \"y\""},
        {R"({"frame": 1, "type": "press"})", "a press needs \"x\" and \"y\""},
        {R"({"frame": 1, "type": "press", "px": [10]})", "\"px\" must be [x, y] in pixels"},
        {R"({"frame": 1, "type": "press", "px": [10, "top"]})", "\"px\" must be [x, y] in pixels"},
        {R"({"frame": 1, "type": "press", "px": [10, 10], "x": 0, "y": 0})", "not both"},
        {R"({"frame": 1, "type": "press", "x": 0, "y": 0, "button": 3})", "\"button\" must be 0, 1 or 2"},
        {R"({"frame": 1, "type": "press", "x": 0, "y": 0, "finger": 1})", "unknown key \"finger\""},
        {R"({"frame": 1, "type": "press", "x": 0, "y": 0, "id": 1, "button": 1})", "\"button\" is the mouse's"},
        {R"({"frame": 1, "type": "release", "button": 2})", "mouse button 2 is not down"},
        {R"({"frame": 1, "type": "cancel"})", "a cancel takes a finger's \"id\""},
        {R"({"frame": 1, "type": "cancel", "id": 4})", "finger 4 is not down"},
        {R"({"frame": 1, "screen": [540]})", "\"screen\" must be [width, height]"},
        {R"({"t": 1, "screen": [540, 960]})", "\"screen\" belongs to a \"frame\""},
        {"{\"frame\": 1, \"dt\": 0.1}\n{\"start\": {\"seed\": 1}}", "s.jsonl:2: the \"start\" line must come first"},
        {R"({"start": {"seed": -1}})", "\"seed\" must be a whole number"},
        {R"({"start": {"settings": {"LevelCount": 1.5}}})", "the setting \"LevelCount\" must be a whole number"},
        {R"({"start": {"screen": [0, 960]}})", "\"screen\" must be [width, height]"},
        {R"({"start": {"fps": 60}})", "unknown key \"fps\" in \"start\""},
        {R"({"start": {}, "frame": 1})", "a \"start\" line holds nothing else"},
        {R"({"end": {"frames": "all"}})", "\"end\" must be {\"frames\": n}"},
        {"{\"end\": {\"frames\": 3}}\n{\"end\": {\"frames\": 4}}", "s.jsonl:2: the script already has an \"end\""},
        {R"({"frame": 1, "type": "press", "x": 0, "y": 0, "id": -1})", "\"id\" must be a finger number"},
        {R"({"t": 1, "dt": 0.1})", "\"dt\" belongs to a \"frame\""},
        {R"({"frame": 1, "dt": -0.1})", "\"dt\" must be a number of seconds from 0"},
        {"{\"frame\": 1, \"dt\": 0.1}\n{\"frame\": 1, \"dt\": 0.2}", "s.jsonl:2: frame 1 already has a \"dt\""},
        {R"({"frame": 1, "type": "release", "id": 3})", "finger 3 is not down"},
        {R"({"frame": 1, "type": "release"})", "the mouse is not down"},
        {"{\"frame\": 1, \"type\": \"press\", \"x\": 0, \"y\": 0}\n{\"frame\": 2, \"type\": \"press\", \"x\": 0, \"y\": 0}",
         "s.jsonl:2: the mouse is already down"},
    };
    for (auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, "s.jsonl", error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << "\n -> " << error;
    }
}

TEST_F(CommandLineRunTest, SetOverridesFieldsBeforeCreationAndRefusesWhatDoesNotFit) {
    // The game scene's fixture, and the one in the nested file through that file.
    ASSERT_EQ(Run({"--frames", "1", "--set", "RunFixture._health=9", "--set", "templates/Probe.json:RunFixture._health=4"}),
              ExitCode::Done);
    EXPECT_EQ(g_log.createdHealth, (std::vector<int>{9}));  // the probe is inactive: not created
    g_log.createdHealth.clear();
    content.Write("templates/Probe.json", R"({ "name": "Probe", "components": [ { "type": "RunFixture", "_health": 1,
            "_panel": "#probe" } ], "id": "probe" })");
    ASSERT_EQ(Run({"--frames", "1", "--set", "templates/Probe.json:RunFixture._health=4"}), ExitCode::Done);
    EXPECT_EQ(g_log.createdHealth, (std::vector<int>{5, 4}));

    for (const char* bad : {"templates/Nope.json:RunFixture._health=1", "NoSuchType._health=1", "RunFixture._nope=1",
                            "RunFixture._health=\"many\"", "RunFixture._losing=3", "InputRecorder._health=1",
                            "templates/Probe.json:InputRecorder.x=1", "Canvas.sortOrder=0.5"}) {
        g_log.createdHealth.clear();
        EXPECT_EQ(Run({"--frames", "1", "--set", bad}), ExitCode::Usage) << bad;
        EXPECT_TRUE(g_log.createdHealth.empty()) << bad << ": nothing is created before the usage error";
    }
}

}  // namespace
