// Sound: WAV clips read strictly, sources that restart and one-shots that overlap on the real OpenAL
// (its null driver), the silent mode that still records every request, and the saved mute setting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/assets/ContentError.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Wav.h"

using namespace engine;

namespace {

// A real device that makes no sound, so the real library runs everywhere (set before the first open).
bool OpenNullDevice(Engine& eng) {
    // The last argument, 1, overwrites a value already in the environment, so a driver chosen on
    // the machine can't win. It stays set for the rest of the process.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return eng.audio().OpenDevice();
}

// A new fixture is built for each test, so requests, voices and saved settings don't carry over.
// Tests that need real playback open the device themselves as their first step.
struct AudioTest : ::testing::Test {
    test::TestEngine eng;
    // The file has to be written before the load, which reads it back through the same content
    // path; that path is later the clip's name in the requests.
    AssetRef<AudioClip> Clip(const std::string& path, float seconds) {
        test::WavShape shape;
        shape.seconds = seconds;
        eng.content().Write(path, test::Wav(shape));
        return eng->resources().LoadAs<AudioClip>(path);
    }
    // The object in the scene owns the source; the raw pointer is good only while that object
    // lives.
    AudioSource* Source(const char* name, AssetRef<AudioClip> clip) {
        auto* s = eng.scene().CreateObject(name).AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    // Waits (real time) until the device has played some of the source's clip.
    static float WaitUntilPlayedSome(const AudioSource& s) {
        // The deadline keeps a stalled device from hanging the run: the loop gives up after 3 s
        // and the position returned is then still below 0.05, which the caller must check.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (s.playbackPosition() < 0.05f && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return s.playbackPosition();
    }
};

}  // namespace

TEST_F(AudioTest, WavClipsLoadThroughContentPaths) {
    struct Case {
        int channels, bits, rate;
        float seconds;
    };
    // Channels and bits go into the path, giving c1b8, c2b16 and c1b16. Loads are cached by path,
    // so two cases with the same name would get the same clip.
    for (const Case& c : {Case{1, 8, 11025, 0.5f}, Case{2, 16, 44100, 0.25f}, Case{1, 16, 22050, 1.0f}}) {
        std::string path = "sounds/c" + std::to_string(c.channels) + "b" + std::to_string(c.bits) + ".wav";
        eng.content().Write(path, test::Wav({1, c.channels, c.rate, c.bits, c.seconds}));
        auto clip = eng->resources().LoadAs<AudioClip>(path);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->bitsPerSample, c.bits);
        EXPECT_EQ(clip->sampleRate, c.rate);
        // The length can't be exact, as a clip holds whole frames: 0.5 s at 11025 Hz is 5512.5
        // frames, and 5512 of them last 0.49995 s.
        EXPECT_NEAR(clip->duration(), c.seconds, 1e-3f) << path;
        EXPECT_EQ(clip->assetPath(), path);
        EXPECT_EQ(eng->resources().LoadAs<AudioClip>(path), clip) << "loaded once";
    }
    // A chunk the reader doesn't know (metadata, odd length) is skipped.
    std::string extra = "LIST";
    // The size counts only the three letters, not the zero byte after them. RIFF pads odd chunks
    // to an even length, so a reader that steps over 3 bytes instead of 4 would look for the next
    // chunk one byte early.
    test::PutU32(extra, 3);
    extra += "abc";
    extra += '\0';
    test::WavShape shape;
    // The unknown chunk comes first, so the reader must get past it before it finds the format or
    // the samples.
    eng.content().Write("sounds/meta.wav", test::WavFile(extra + test::WavFormatChunk(shape) + test::WavDataChunk(shape)));
    EXPECT_NEAR(eng->resources().LoadAs<AudioClip>("sounds/meta.wav")->duration(), shape.seconds, 1e-3f);
}

TEST_F(AudioTest, ABadWavFileIsAContentErrorNamingItAndWhy) {
    test::WavShape ok;
    std::string good = test::Wav(ok);
    // Changes only the encoding, channels and bits; the rest comes from the good shape, so a case
    // fails for the field it names.
    auto format = [&](int fmt, int channels, int bits) { return test::WavFormatChunk({fmt, channels, ok.sampleRate, bits, ok.seconds}); };
    std::string dataOdd = "data";
    test::PutU32(dataOdd, 3);  // one and a half 16-bit frames
    dataOdd += "abc";
    dataOdd += '\0';
    std::string dataEmpty = "data";
    test::PutU32(dataEmpty, 0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Each entry pairs broken bytes with a fragment of the message expected for them. "cut short"
    // drops the last 100 bytes while the sizes in the headers stay as they were; "data first" has
    // both chunks intact and only their order wrong.
    const Case cases[] = {
        {"text", "hello, not a sound", "no RIFF/WAVE header"},
        {"cut short", good.substr(0, good.size() - 100), "cut short"},
        {"float samples", test::WavFile(format(3, 1, 32) + test::WavDataChunk(ok)), "not plain PCM"},
        {"24 bits", test::WavFile(format(1, 1, 24) + test::WavDataChunk(ok)), "24 bits per sample"},
        {"three channels", test::WavFile(format(1, 3, 16) + test::WavDataChunk(ok)), "3 channels"},
        {"data first", test::WavFile(test::WavDataChunk(ok) + test::WavFormatChunk(ok)), "\"data\" before \"fmt \""},
        {"no data", test::WavFile(test::WavFormatChunk(ok)), "no \"data\" chunk"},
        {"empty data", test::WavFile(test::WavFormatChunk(ok) + dataEmpty), "no samples"},
        {"half a frame", test::WavFile(test::WavFormatChunk(ok) + dataOdd), "middle of a frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.content().Write("sounds/bad.wav", c.bytes);
        // All cases share one path, so the cache is emptied to make each load read the bytes just
        // written.
        eng->resources().ClearCache();
        // Caught by hand because the message is examined too. An exception of another type leaves
        // the test and fails it.
        try {
            eng->resources().Load("sounds/bad.wav");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("sounds/bad.wav"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    EXPECT_THROW(eng->resources().Load("../outside.wav"), ContentError) << "sounds never leave the content folder";
}

TEST_F(AudioTest, SilentRunsSayItOnceAndRecordEveryRequest) {
    // Capturing starts before the silent engine is built, so a message from its start would be
    // counted as well.
    LogCapture log;
    test::TestEngine silent;  // headless: no device is opened
    EXPECT_FALSE(silent->audio().hasDevice());
    silent.content().Write("sounds/half.wav", test::Wav({1, 1, 22050, 16, 0.5f}));
    silent.content().Write("sounds/blip.wav", test::Wav({1, 1, 22050, 16, 0.1f}));
    auto half = silent->resources().LoadAs<AudioClip>("sounds/half.wav");
    auto blip = silent->resources().LoadAs<AudioClip>("sounds/blip.wav");
    auto* s = silent.scene().CreateObject("Player").AddComponent<AudioSource>();
    s->SetClip(half);
    s->SetVolume(0.5f);

    // Moves game time on before the first request, so the time check below compares more than a
    // starting value.
    silent.Frames(3);
    s->SetPitch(2);
    s->Play();
    s->PlayOneShot(blip, 0.5f);
    const auto& r = silent->audio().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sourceId, s->GetInstanceID());
    EXPECT_EQ(r[0].sourceName, "Player");
    EXPECT_EQ(r[0].clip, "sounds/half.wav");
    EXPECT_FLOAT_EQ(r[0].pitch, 2);
    EXPECT_FLOAT_EQ(r[0].volume, 0.5f);
    EXPECT_FALSE(r[0].oneShot);
    // Exact because no frame has run since Play.
    EXPECT_FLOAT_EQ(r[0].time, silent->time().time);
    EXPECT_EQ(r[1].clip, "sounds/blip.wav");
    EXPECT_FLOAT_EQ(r[1].volume, 0.25f) << "the source's volume times the scale";
    EXPECT_TRUE(r[1].oneShot);

    // Playing or not follows game time: 0.5 s at pitch 2 ends after 0.25 s.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(silent->audio().SoundingVoices(*s), 2);
    // Ten frames must outlast the one-shot but not the 0.25 s clip, and the six after them must
    // pass its end. With frames of 1/60 s, for example, that is 0.167 s and then 0.267 s.
    silent.Frames(10);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(silent->audio().SoundingVoices(*s), 1) << "the 0.1 s one-shot is over";
    silent.Frames(6);
    EXPECT_FALSE(s->isPlaying());

    for (int i = 0; i < 3; ++i) s->Play();
    size_t said = 0;
    // Each search resumes one character past the last match, so every occurrence is counted once.
    for (size_t at = log.Text().find("runs silent"); at != std::string::npos; at = log.Text().find("runs silent", at + 1)) ++said;
    EXPECT_EQ(said, 1u) << log.Text();
}

TEST_F(AudioTest, PlayRestartsASoundStillPlaying) {
    ASSERT_TRUE(OpenNullDevice(*eng));
    // Two seconds leave the clip still sounding when the second Play comes, so this is a restart
    // and not a replay after the end.
    auto* s = Source("Fire", Clip("sounds/long.wav", 2.0f));
    s->Play();
    float before = WaitUntilPlayedSome(*s);
    ASSERT_GE(before, 0.05f) << "the device plays";
    ASSERT_TRUE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Holds only if less time passes after the restart than had been played before it, hence the
    // wait for at least 0.05 s.
    EXPECT_LT(s->playbackPosition(), before) << "back at the start";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Both plays are recorded with a device open too; Stop adds no request.
    EXPECT_EQ(eng->audio().requests().size(), 2u);
}

TEST_F(AudioTest, OneShotsOverlapTheSourceAndEachOther) {
    ASSERT_TRUE(OpenNullDevice(*eng));
    auto clip = Clip("sounds/long.wav", 2.0f);
    auto* s = Source("GamePlay", clip);
    auto* other = Source("Other", clip);
    s->Play();
    s->PlayOneShot(clip, 1.0f);
    s->PlayOneShot(clip, 0.5f);
    other->PlayOneShot(clip);
    EXPECT_TRUE(s->isPlaying()) << "one-shots leave the source's own sound alone";
    EXPECT_EQ(eng->audio().SoundingVoices(*s), 3);
    EXPECT_EQ(eng->audio().SoundingVoices(*other), 1);
    EXPECT_FALSE(other->isPlaying()) << "a one-shot is not the source's own clip";

    // More one-shots than voices: the oldest give way, nothing fails.
    for (int i = 0; i < Audio::kMaxOneShotVoices + 4; ++i) s->PlayOneShot(clip);
    // The source's own voice is outside the one-shot limit, hence the 1. With a limit of 8, say,
    // the loop starts 12 one-shots after the 3 above, and only the last 8 remain.
    EXPECT_EQ(eng->audio().SoundingVoices(*s), 1 + Audio::kMaxOneShotVoices);
    // The limit is shared by all sources: the other's one-shot was among the oldest, so this
    // source's later ones pushed it out.
    EXPECT_EQ(eng->audio().SoundingVoices(*other), 0);
}

TEST_F(AudioTest, MuteIsASavedSettingThatSilencesTheDeviceButNotTheGame) {
    ASSERT_TRUE(OpenNullDevice(*eng));
    EXPECT_FALSE(eng->audio().muted());
    EXPECT_FLOAT_EQ(eng->audio().outputGain(), 1);
    eng->audio().SetMuted(true);
    EXPECT_EQ(eng->prefs().GetInt(Audio::kMutedKey), 1);
    EXPECT_FLOAT_EQ(eng->audio().outputGain(), 0) << "read back from the device";
    auto* s = Source("Fire", Clip("sounds/long.wav", 2.0f));
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "a muted sound still runs its course";
    EXPECT_EQ(eng->audio().requests().size(), 1u);

    // The next start of the game, on the same player data, is muted before any sound.
    {
        EngineConfig c;
        c.contentRoot = eng.content().path();
        c.dataDir = eng.data().path();
        Engine next(c);
        // Checked before the device opens: the setting comes from the player data alone.
        EXPECT_TRUE(next.audio().muted());
        // Opening applies the saved mute to the device, with no SetMuted call on this engine.
        ASSERT_TRUE(next.audio().OpenDevice());
        EXPECT_FLOAT_EQ(next.audio().outputGain(), 0);
        next.audio().SetMuted(false);
        EXPECT_FLOAT_EQ(next.audio().outputGain(), 1);
    }
    // The inner engine is gone by now, and the check below reads the fixture's own prefs.
    Engine::Get().audio().SetMuted(false);
    EXPECT_EQ(eng->prefs().GetInt(Audio::kMutedKey), 0);
}
