// The game's sounds: the two pitch ramps with their limits and resets, and the one-shot sounds that set
// their own pitch. Read from what the audio service recorded, with the real device (null driver) open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "game/presentation/AudioManager.h"
#include "game/shell/Managers.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Wav.h"

using namespace engine;

namespace {

// Each test calls Load first, as audio is null until then. The pointer is borrowed from the loaded
// scene, so a further Load replaces it. The expected ramps and frame counts repeat the game's own
// float arithmetic, which lets the tests compare pitches exactly.
struct AudioManagerTest : ::testing::Test {
    test::TestEngine eng;
    AudioManager* audio = nullptr;

    // An AudioManager with its three sources and four sounds, with this pitch step and these limits.
    void Load(float step, float fireMax, float stackMax) {
        // OpenAL reads this variable when it starts up, so it must be set before the device opens.
        // The null driver needs no sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        ASSERT_TRUE(eng->audio().OpenDevice());
        for (const char* clip : {"pop", "tick", "win", "lose", "boing", "splat"})
            eng.content().Write(std::string("sounds/") + clip + ".wav", test::Wav());
        // Writes one sound data file. std::to_string prints six decimals, so 1.25 goes through the
        // file as 1.250000 and is parsed back, which is why the one-shot test compares with float
        // tolerance.
        auto sound = [&](const char* file, const char* clip, float vol, float pitch) {
            eng.content().Write(std::string("sounds/") + file + ".json",
                                std::string(R"({ "type": "S_SoundData", "_clip": "sounds/)") + clip + R"(.wav", "_vol": )" +
                                    std::to_string(vol) + R"(, "_pitch": )" + std::to_string(pitch) + " }");
        };
        // Every pitch and volume differs from the others, so a sound wired to the wrong field
        // shows up in the recorded values.
        sound("Win", "win", 0.9f, 1.25f);
        sound("Lose", "lose", 0.7f, 0.8f);
        sound("Jump", "boing", 0.5f, 1.1f);
        sound("Die", "splat", 0.4f, 0.9f);
        // The "#id/AudioSource" references point at the child objects below. The fire and end
        // collision sources carry their own clip; the GamePlay source has none, since its clips
        // come from the sound data.
        eng.content().Write("scenes/Audio.json", R"({ "name": "S", "objects": [ { "name": "Audio",
          "components": [ { "type": "AudioManager", "_gamePlay": "#play/AudioSource", "_fire_Pitch": "#fire/AudioSource",
            "_endCollision_Pitch": "#end/AudioSource", "_pitchChangeFactor": )" + std::to_string(step) +
                                                        R"(, "_fireMaxPitch": )" + std::to_string(fireMax) +
                                                        R"(, "_stackCollisionMaxLimit": )" + std::to_string(stackMax) + R"(,
            "_WinSoundData": "sounds/Win.json", "_loseSoundData": "sounds/Lose.json",
            "_jump": "sounds/Jump.json", "_die": "sounds/Die.json" } ],
          "children": [
            { "name": "GamePlay", "id": "play", "components": [ { "type": "AudioSource" } ] },
            { "name": "Fire", "id": "fire", "components": [ { "type": "AudioSource", "clip": "sounds/pop.wav" } ] },
            { "name": "EndCollision", "id": "end", "components": [ { "type": "AudioSource", "clip": "sounds/tick.wav" } ] } ] } ] })");
        eng->LoadScene("scenes/Audio.json");
        audio = eng.scene().FindRoot("Audio")->GetComponent<AudioManager>();
        audio->Initialize();
    }
    AudioSource& Source(const char* name) { return *eng.scene().FindRoot("Audio")->FindChild(name)->GetComponent<AudioSource>(); }
    /// Pitches of the plays recorded on one source, in order.
    std::vector<float> Pitches(const char* source) {
        std::vector<float> out;
        for (auto& r : eng->audio().requests())
            if (r.sourceName == source) out.push_back(r.pitch);
        return out;
    }
    /// The ramp as the rules give it, in the game's float arithmetic: n plays from pitch 1.
    static std::vector<float> Ramp(float step, float limit, int n) {
        std::vector<float> out;
        float p = 1;
        for (int i = 0; i < n; ++i) {
            p = p + step;
            if (p > limit) p = limit;
            out.push_back(p);
        }
        return out;
    }
    /// Frames until game time has moved on by at least this much.
    int FramesFor(float seconds) {
        float t = eng->time().time, end = t + seconds;
        int n = 0;
        while (t < end) {
            t += Time::kHeadlessFrameTime;
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(AudioManagerTest, ALongBurstOfShotsClimbsToTheLimitStaysThereAndStartsOverAfterRelease) {
    Load(0.05f, 1.3f, 2.0f);
    // About six steps of 0.05 lead from 1 to 1.3, so twelve plays also cover a stretch held at the
    // limit.
    for (int i = 0; i < 12; ++i) audio->PlayFire();
    std::vector<float> expected = Ramp(0.05f, 1.3f, 12);
    EXPECT_EQ(Pitches("Fire"), expected);
    EXPECT_EQ(expected.back(), 1.3f) << "capped at the limit";
    EXPECT_EQ(Source("Fire").pitch(), 1.3f);
    EXPECT_TRUE(Source("Fire").isPlaying());

    audio->ResetFirePitch();  // the press is released
    EXPECT_EQ(Source("Fire").pitch(), 1.0f);
    // Drops the burst from the record, so the next check sees one play. That play is at 1.05 and
    // not 1, because the step is added before the sound starts.
    eng->audio().ClearRequests();
    audio->PlayFire();
    EXPECT_EQ(Pitches("Fire"), (std::vector<float>{1.0f + 0.05f}));
    EXPECT_TRUE(Pitches("EndCollision").empty()) << "the ramps are apart";
}

TEST_F(AudioManagerTest, ArrivalsKeepRisingWhileCloseAndFallBackOneSecondAfterTheLast) {
    struct Case {
        float gap;
        std::vector<float> pitches;
    };
    // With 0.5 s gaps, five arrivals span 2 s and climb from 1.05 to 1.25. A reset still pending
    // from the first arrival would break the climb at 1 s. With 1.2 s gaps the pitch is back at 1
    // before each arrival, so all four play at 1.05.
    const Case cases[] = {
        {0.5f, Ramp(0.05f, 1.4f, 5)},                     // each arrival replaces the pending reset
        {1.2f, std::vector<float>(4, 1.0f + 0.05f)},      // each reset ran before the next arrival
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Load(0.05f, 2.0f, 1.4f);
        for (size_t i = 0; i < c.pitches.size(); ++i) {
            // The wait comes before each arrival but the first, so no time has passed since the
            // last one when the fall back is timed below.
            if (i) eng.Frames(FramesFor(c.gap));
            audio->PlayEndCollision();
        }
        EXPECT_EQ(Pitches("EndCollision"), c.pitches);

        // The fall back comes on the frame the game time reaches 1 s after the last arrival, not before.
        int frames = FramesFor(1.0f);
        eng.Frames(frames - 1);
        EXPECT_EQ(Source("EndCollision").pitch(), c.pitches.back());
        eng.Frames(1);
        EXPECT_EQ(Source("EndCollision").pitch(), 1.0f);
        // The engine is shared by both cases, so the first case's plays must not be counted in the
        // second.
        eng->audio().ClearRequests();
    }
}

TEST_F(AudioManagerTest, ALimitBelowOneStepUpPlaysEveryTimeAtTheLimit) {
    // The first step would reach 1.05, above both limits. The limits differ so that a ramp using
    // the other's limit would be noticed.
    Load(0.05f, 1.02f, 1.03f);
    // Two rounds of three plays make the six expected values; the second round shows that a reset
    // doesn't let one play through above the limit.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            audio->PlayFire();
            audio->PlayEndCollision();
        }
        audio->Initialize();  // both ramps reset
    }
    EXPECT_EQ(Pitches("Fire"), std::vector<float>(6, 1.02f));
    EXPECT_EQ(Pitches("EndCollision"), std::vector<float>(6, 1.03f));
}

TEST_F(AudioManagerTest, OneShotSoundsSetTheirOwnPitchAndVolumeAndADeflectionIsSilent) {
    Load(0.05f, 2.0f, 2.0f);
    // The calls follow the order of the want table below, which is matched to the requests by
    // index.
    audio->PlaySound(audio->_WinSoundData);
    audio->PlayJump();
    audio->PlayDie();
    audio->PlaySound(audio->_loseSoundData);
    audio->PlayDeflect();
    const auto& r = eng->audio().requests();
    ASSERT_EQ(r.size(), 4u) << "the deflection plays nothing";
    struct Want {
        const char* clip;
        float pitch, volume;
    };
    const Want want[] = {{"sounds/win.wav", 1.25f, 0.9f}, {"sounds/boing.wav", 1.1f, 0.5f}, {"sounds/splat.wav", 0.9f, 0.4f},
                         {"sounds/lose.wav", 0.8f, 0.7f}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].clip);
        EXPECT_EQ(r[i].sourceName, "GamePlay");
        EXPECT_TRUE(r[i].oneShot);
        EXPECT_EQ(r[i].clip, want[i].clip);
        EXPECT_FLOAT_EQ(r[i].pitch, want[i].pitch);
        EXPECT_FLOAT_EQ(r[i].volume, want[i].volume);
    }
    // No frame runs between the calls, so all four one-shots must still be sounding on the one
    // source: a new one doesn't cut off the last.
    EXPECT_EQ(eng->audio().SoundingVoices(Source("GamePlay")), 4) << "they overlap";
    EXPECT_FLOAT_EQ(Source("GamePlay").pitch(), 0.8f) << "the last sound's pitch stays on the source";
}

TEST(AudioManagerContent, TheShippedSoundsLoadAndTheGameSceneWiresThem) {
    test::TestEngine eng(SWARMSHOT_CONTENT_DIR);
    int clips = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SWARMSHOT_CONTENT_DIR) / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        std::string path = "sounds/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        auto clip = eng->resources().LoadAs<AudioClip>(path);
        // A lower bound as well as an upper one, so a clip that loads but holds next to no samples
        // fails.
        EXPECT_GT(clip->duration(), 0.02f);
        EXPECT_LE(clip->duration(), 1.0f) << "short sounds";
        ++clips;
    }
    // Without a minimum, a folder with no clips would pass, as the loop would check nothing.
    EXPECT_GE(clips, 7);

    eng->LoadScene("scenes/Game.json");
    ASSERT_NE(Managers::Audio, nullptr);
    Managers::Audio->PlayFire();
    Managers::Audio->PlayEndCollision();
    Managers::Audio->PlaySound(Managers::Audio->_WinSoundData);
    Managers::Audio->PlayJump();
    Managers::Audio->PlayDie();
    std::vector<std::string> played;
    for (auto& r : eng->audio().requests()) played.push_back(r.clip);
    // The exact paths in call order prove the wiring of the shipped scene: a swapped source or
    // sound reference changes this list.
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/Pop.wav", "sounds/Tick.wav", "sounds/WinJingle.wav", "sounds/Boing.wav",
                                                "sounds/Splat.wav"}));
}
