/*
 * Plays a level of the game without a window, places its draggable pieces, holds a press on the
 * gun and reads the outcome from the game's trace events. One run has PlacePieces set the pieces
 * when the level loads, GunPressPoint choose where to press, and the event callback fill the
 * result until a decision or the time limit. The search repeats such runs over a grid of piece
 * values and keeps the best, which the remaining functions store, read back and tabulate. A
 * Setting is a bare list of numbers matched to pieces by position, so the order in which
 * PlacePieces finds them ties everything together.
 */
#include "tools/levels/Autoplay.h"

#include "tools/levels/AutoplayGrid.h"
#include "tools/levels/RunSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/firing/FireManager.h"
#include "game/firing/Gun.h"
#include "game/interaction/MovementOnLine.h"
#include "game/interaction/Rotators.h"
#include "game/level/Level.h"
#include "game/projectile/Projectile.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"
#include "game/shell/PrefsKeys.h"

namespace fs = std::filesystem;
using engine::Vec3;
using json = nlohmann::json;

namespace levels {

std::string KindName(PieceKind kind) { return kind == PieceKind::Slider ? "slider" : "rotator"; }

// A slider's values are fractions of its track with both ends included: a count of 21 gives 0,
// 0.05 and so on up to 1, and a count of one gives the middle, which also avoids dividing by zero.
// A rotator's values are degrees, and 360 is left out because it repeats 0: a count of 36 gives 0,
// 10 and so on up to 350.
std::vector<float> GridValues(PieceKind kind, int count) {
    std::vector<float> v;
    if (kind == PieceKind::Slider)
        for (int i = 0; i < count; ++i) v.push_back(count < 2 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1));
    else
        for (int i = 0; i < count; ++i) v.push_back(static_cast<float>(i) * 360.0f / static_cast<float>(count));
    return v;
}

std::vector<float> SearchValues(PieceKind kind) { return GridValues(kind, kind == PieceKind::Slider ? 21 : 36); }

// Lists the level's sliders and rotators and, when a setting is given, moves them to it. Each
// authored value is read before its piece is moved, so the list describes the level as written
// whatever setting is applied. A setting shorter than the list leaves the remaining pieces where
// they are.
std::vector<Piece> PlacePieces(engine::Object& levelRoot, const std::optional<Setting>& setting) {
    std::vector<Piece> found;
    std::vector<Interactable*> drag;
    levelRoot.GetComponentsInChildren<Interactable>(drag);
    // Counts recognised pieces only. An Interactable of another type is skipped without using up a
    // value, so k stays equal to the piece's index in the returned list.
    size_t k = 0;
    for (Interactable* piece : drag) {
        Piece p;
        p.object = PathBelow(&piece->transform(), &levelRoot.transform);
        if (auto* slider = dynamic_cast<MovementOnLine*>(piece)) {
            // The two ends of the slider's track; a value is the fraction of the way from a to b.
            // With a at x = -2 and b at x = 2, 0.75 puts the slider at x = 1.
            Vec3 a(0), b(0);
            SliderSegment(*slider, a, b);
            p.kind = PieceKind::Slider;
            p.authored = FractionAlong(slider->transform().position(), a, b);
            if (setting && k < setting->size()) slider->transform().SetPosition(a + (b - a) * (*setting)[k]);
        } else if (dynamic_cast<RotateableOnAxis*>(piece)) {
            p.kind = PieceKind::Rotator;
            // A rotator's value is its turn about y alone; x and z are written back as they were
            // read.
            Vec3 e = piece->transform().eulerAngles();
            p.authored = e.y;
            if (setting && k < setting->size()) piece->transform().SetEulerAngles(Vec3(e.x, (*setting)[k], e.z));
        } else {
            continue;
        }
        found.push_back(p);
        ++k;
    }
    return found;
}

// Gives the screen point to hold so that the gun fires, or nothing when there is no level, main
// gun or camera to aim with. The first choice is a point 0.4 above the gun's origin in the gun's
// own space, projected through the main camera.
std::optional<engine::Vec2> GunPressPoint(engine::Object& levelRoot) {
    // The gun's body: a collider off the draggable layer, so a hold there fires.
    Level* level = levelRoot.GetComponent<Level>();
    engine::Camera* cam = engine::Camera::main();
    if (!level || !level->mainGun() || !cam) return std::nullopt;
    Vec3 s = cam->WorldToScreenPoint(level->mainGun()->transform().TransformPoint(Vec3(0, 0.4f, 0)));
    engine::Vec2 press(s.x, s.y);
    if (!Managers::Fire || Managers::Fire->PressFires(press)) return press;
    // A piece placed between the camera and the gun takes that press: then the first point from the
    // bottom middle up that fires by the game's own rule.
    const engine::Vec2 screen = cam->screenSize();
    // Rows run from 0.95 to 0.20 of the screen height, and in each row the middle is tried before
    // the sides. The bound is 0.199 because repeated subtraction of 0.05 is inexact, and a bound
    // of 0.2 could drop the last row.
    for (float y = 0.95f; y >= 0.199f; y -= 0.05f)
        for (float x : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f}) {
            engine::Vec2 p = engine::ScreenFromNormalized(engine::Vec2(x, y), screen);
            if (Managers::Fire->PressFires(p)) return p;
        }
    // When no point on the grid fires, the gun's own point is still returned, so the run goes
    // ahead with that press.
    return press;
}

// Plays one level from a fresh engine to its decision. Failures come back in the result's error
// text: content errors and other standard exceptions are caught here. A level that loads but
// reaches no decision in time is not an error; it returns with decided still false.
RunResult PlayLevel(const AutoplayOptions& options, int number, const std::optional<Setting>& setting, std::vector<Piece>* pieces) {
    RunResult result;
    // Declared ahead of the engine, so the directory object outlives the engine that keeps its
    // data there.
    ScratchDir data("swarmshot-autoplay-");
    engine::EngineConfig config;
    config.contentRoot = options.contentRoot;
    config.dataDir = data.path;
    config.headless = true;
    // The same seed before each run keeps the random draws from differing between settings, so
    // that results can be compared.
    engine::Random::Seed(0);

    // Game time at which the level loaded, negative until then. It serves both as the flag that a
    // run has begun and as the zero point for the decision time and the limit.
    float loadedAt = -1;
    // Frames to wait before the press: the camera frames the level on the frame after it is created, and
    // the press is aimed through the framed camera.
    int pressIn = -1;
    bool releaseDue = false, stop = false;
    engine::Object* levelRoot = nullptr;
    std::vector<Piece> found;

    try {
        engine::Engine eng(config);
        // The path rule picks the level from the counter, as a player who won number - 1 levels sees it.
        eng.prefs().SetInt(PrefsKeys::LevelCount, number - 1);
        // The callback runs while the engine is working and uses it by reference, so the sink is
        // declared after the engine and destroyed before it. It leaves input and stopping to the
        // frame loop by setting pressIn, releaseDue and stop.
        TraceSinkScope sink([&](const json& e) {
            std::string name = e.value("event", "");
            if (options.trace) {
                // The event is read-only here, so the positions, rounded to a tenth, are added to
                // a copy.
                json line = e;
                if (name == "kill" || name == "arrival") {
                    // Where the projectiles are: the one that just ended is among them.
                    json where = json::array();
                    for (engine::Transform* root : eng.scene().rootTransforms()) {
                        std::vector<Projectile*> ps;
                        root->gameObject().GetComponentsInChildren<Projectile>(ps);
                        for (Projectile* p : ps) {
                            Vec3 at = p->transform().position();
                            where.push_back({std::round(at.x * 10) / 10, std::round(at.y * 10) / 10, std::round(at.z * 10) / 10});
                        }
                    }
                    line["projectiles"] = where;
                }
                std::fprintf(options.trace, "%s\n", line.dump().c_str());
            }
            if (name == "level_loaded") {
                if (loadedAt >= 0) {
                    stop = true;  // a second run began: the first one is over
                    return;
                }
                if (e.value("number", 0) != number) {
                    result.error = "the game loaded level " + std::to_string(e.value("number", 0)) + ", not " + std::to_string(number);
                    stop = true;
                    return;
                }
                loadedAt = eng.time().time;
                for (engine::Transform* root : eng.scene().rootTransforms()) {
                    std::vector<Level*> ls;
                    root->gameObject().GetComponentsInChildren<Level>(ls);
                    // Levels already marked destroyed are passed over; if several live ones are
                    // found, the last is kept.
                    for (Level* l : ls)
                        if (!l->gameObject().destroyed()) levelRoot = &l->gameObject();
                }
                if (!levelRoot) return;
                found = PlacePieces(*levelRoot, setting);
                pressIn = 1;
            } else if (name == "shot") {
                // The count in play is sampled at shots and multiplications, the events that add
                // projectiles, so its peak is caught without looking at each frame.
                ++result.shots;
                result.mostInPlay = std::max(result.mostInPlay, Managers::Fire->currentBulletsOnGround());
            } else if (name == "multiply") {
                result.mostInPlay = std::max(result.mostInPlay, Managers::Fire->currentBulletsOnGround());
            } else if (name == "decision" && !result.decided) {
                // Only the first decision counts; the condition above ignores later ones.
                result.decided = true;
                result.win = e.value("win", false);
                result.arrivals = e.value("count", 0);
                result.health = e.value("health", 0);
                result.time = eng.time().time - loadedAt;
                releaseDue = true;
            }
        });

        // The scene is loaded after the sink is in place, so that no event of the loading is
        // missed.
        eng.LoadScene(0);
        const float dt = engine::Time::kHeadlessFrameTime;
        // The loader scene waits for the publisher before it loads the game: allow it a little time.
        const long maxFrames = static_cast<long>((options.limit + 10.0f) / dt);
        for (long frame = 0; frame < maxFrames && !stop; ++frame) {
            // If the level loads during frame F, pressIn becomes 1. The next pass lowers it to 0
            // and runs frame F+1, in which the camera settles, and the pass after that posts the
            // press ahead of frame F+2. It then goes to -1, so the press is made once.
            if (pressIn > 0) {
                --pressIn;
            } else if (pressIn == 0 && levelRoot) {
                if (auto at = GunPressPoint(*levelRoot)) eng.input().Post(engine::InputEvent::PointerDown(*at));
                pressIn = -1;
            }
            // The press is let go in the pass after the decision. Setting stop here still lets
            // that pass run its frame, so the engine gets to handle the release before the loop
            // ends.
            if (releaseDue) {
                eng.input().Post(engine::InputEvent::PointerUp(engine::Input::pointerPosition()));
                releaseDue = false;
                stop = true;
            }
            // Evaluated before the frame runs, so the frame that loads the level is left out of
            // the timings and the frame that decides it is included.
            const bool timed = options.frameSeconds && loadedAt >= 0 && !result.decided;
            const auto frameStart = std::chrono::steady_clock::now();
            eng.Frame(dt);
            if (timed) options.frameSeconds->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
            if (loadedAt >= 0 && !result.decided && eng.time().time - loadedAt >= options.limit) {
                result.time = eng.time().time - loadedAt;
                break;
            }
        }
        if (loadedAt < 0 && result.error.empty()) result.error = "the level was never loaded";
    } catch (const engine::ContentError& e) {
        result.error = std::string("content error: ") + e.what();
    } catch (const std::exception& e) {
        result.error = std::string("error: ") + e.what();
    }
    // Filled on failed runs too, with whatever was found before the failure, which may be nothing.
    if (pieces) *pieces = found;
    return result;
}

// Plays the level as authored, which also reveals its pieces, then tries grid settings until the
// grid or the time budget runs out. The best setting may be a losing one, so callers must check
// that its result is a win. If no grid run is decided, best stays empty and bestResult remains the
// authored run.
LevelReport SolveLevel(const AutoplayOptions& options, int number, double budgetSeconds, int workers) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    LevelReport report;
    report.number = number;
    report.authored = PlayLevel(options, number, std::nullopt, &report.pieces);
    report.tried = 1;
    report.bestResult = report.authored;
    if (!report.authored.error.empty()) return report;
    if (report.pieces.empty()) {
        report.exhausted = true;
        return report;
    }

    std::vector<std::vector<float>> axes;
    size_t total = 1;
    for (const Piece& p : report.pieces) {
        axes.push_back(SearchValues(p.kind));
        total *= axes.back().size();
    }
    // Keyed by grid indices rather than by the values themselves, so that a neighbour can be
    // looked up exactly by adding or subtracting whole steps.
    std::map<std::vector<int>, RunResult> runs;
    std::vector<int> index(axes.size(), 0);
    auto settingOf = [&](const std::vector<int>& idx) {
        Setting s;
        for (size_t k = 0; k < idx.size(); ++k) s.push_back(axes[k][static_cast<size_t>(idx[k])]);
        return s;
    };
    // In batches across the workers, the budget looked at between batches.
    const size_t batch = static_cast<size_t>(std::max(1, workers)) * 8;
    // The run number n is split into one index per piece, the first piece changing fastest. With a
    // slider of 21 values and a rotator of 36 there are 756 runs; n = 50 gives indices 50 % 21 = 8
    // and 50 / 21 = 2, that is, the slider at 0.40 and the rotator at 20 degrees. The budget can
    // be overrun by one batch, which is 32 runs for 4 workers.
    for (size_t n = 0; n < total;) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > budgetSeconds) break;
        std::vector<std::vector<int>> indices;
        std::vector<RunJob> jobs;
        for (; n < total && indices.size() < batch; ++n) {
            size_t rest = n;
            for (size_t k = 0; k < axes.size(); ++k) {
                index[k] = static_cast<int>(rest % axes[k].size());
                rest /= axes[k].size();
            }
            indices.push_back(index);
            jobs.push_back({number, settingOf(index)});
        }
        auto results = PlayMany(options, jobs, workers);
        // Relies on the results coming back in the order of the jobs.
        for (size_t j = 0; j < jobs.size(); ++j) runs[indices[j]] = results[j];
        report.tried += static_cast<int>(jobs.size());
    }
    report.exhausted = runs.size() == total;

    // Score: wins first; among them the one farthest (in grid steps, up to 10) from any tried setting that
    // loses, so that a replay does not hinge on a knife edge; then arrivals.
    auto score = [&](const std::vector<int>& idx, const RunResult& r) {
        // Puts a loss below any win while still ranking losses by arrivals. A win with margin 4
        // and 5 arrivals scores 400005 and beats one with margin 3 and 40 arrivals, at 300040.
        if (!r.win) return static_cast<double>(r.arrivals) - 1e6;
        int margin = 10;
        for (size_t k = 0; k < idx.size(); ++k) {
            int size = static_cast<int>(axes[k].size());
            bool circular = report.pieces[k].kind == PieceKind::Rotator;
            // Looks both ways along one piece's axis with the other pieces held still. The step
            // stays below the margin found so far, so only a nearer loss can lower it. Settings
            // not yet tried are ignored, and an undecided neighbour counts as a loss because its
            // win is false.
            for (int d : {-1, 1})
                for (int step = 1; step < margin; ++step) {
                    std::vector<int> nb = idx;
                    nb[k] += d * step;
                    // A rotator wraps round: one step below index 0 of 36 is index 35, so 350
                    // degrees is next to 0. A slider stops at its ends, and running off an end is
                    // not counted as a loss.
                    if (circular) nb[k] = ((nb[k] % size) + size) % size;
                    else if (nb[k] < 0 || nb[k] >= size) break;
                    auto it = runs.find(nb);
                    if (it != runs.end() && !it->second.win) {
                        margin = step;
                        break;
                    }
                }
        }
        return margin * 1e5 + r.arrivals;
    };
    double bestScore = -1e9;
    for (const auto& [idx, r] : runs) {
        if (!r.decided) continue;
        double s = score(idx, r);
        // On equal scores the setting with the lower indices stays, since the map is walked in key
        // order; the choice does not depend on the order of the runs.
        if (s > bestScore) {
            bestScore = s;
            report.best = settingOf(idx);
            report.bestResult = r;
        }
    }
    return report;
}

std::string SettingText(const std::vector<Piece>& pieces, const Setting& s) {
    std::string out;
    for (size_t k = 0; k < pieces.size() && k < s.size(); ++k) {
        char buf[64];
        if (pieces[k].kind == PieceKind::Slider) std::snprintf(buf, sizeof buf, "slider at %.2f", static_cast<double>(s[k]));
        else std::snprintf(buf, sizeof buf, "rotator at %.0f°", static_cast<double>(s[k]));
        out += (out.empty() ? "" : ", ") + std::string(buf);
    }
    return out.empty() ? "—" : out;
}

// Merges new wins into the earlier solutions. A level without a win in these reports keeps its
// earlier entry, so an unsuccessful search erases nothing. Values are rounded to three decimals,
// so a float just under 0.35 is written as 0.35.
json SolutionsJson(const std::vector<LevelReport>& reports, const json& previous) {
    json out = previous.is_object() ? previous : json::object();
    if (!out.contains("levels") || !out["levels"].is_object()) out["levels"] = json::object();
    for (const LevelReport& r : reports) {
        if (!r.best || !r.bestResult.win) continue;
        json pieces = json::array();
        for (size_t k = 0; k < r.pieces.size(); ++k)
            pieces.push_back({{"object", r.pieces[k].object}, {"kind", KindName(r.pieces[k].kind)}, {"value", std::round(static_cast<double>((*r.best)[k]) * 1000.0) / 1000.0}});
        out["levels"][std::to_string(r.number)] = {{"pieces", pieces}, {"arrivals", r.bestResult.arrivals}};
    }
    return out;
}

std::string SolutionsText(const json& solutions) {
    // Levels in number order, not the text order of "1", "10", "2": a level's entry stays where it is.
    nlohmann::ordered_json out;
    for (const auto& [key, value] : solutions.items())
        if (key != "levels") out[key] = value;
    // Each key is paired with its number for sorting. A key that is not wholly a number gets the
    // largest long and so sorts after the ordinary level numbers, by text among its like.
    std::vector<std::pair<long, std::string>> keys;
    if (solutions.contains("levels") && solutions["levels"].is_object())
        for (const auto& [key, value] : solutions["levels"].items()) {
            char* end = nullptr;
            long n = std::strtol(key.c_str(), &end, 10);
            keys.push_back({end && *end == 0 ? n : std::numeric_limits<long>::max(), key});
        }
    std::sort(keys.begin(), keys.end());
    out["levels"] = nlohmann::ordered_json::object();
    for (const auto& [n, key] : keys) out["levels"][key] = solutions["levels"][key];
    return out.dump(1) + "\n";
}

// Turns a level's stored entry back into a setting, or returns nothing and puts the reason in why.
// Object and kind must match piece by piece in the same order, because the values are applied by
// position: reordered or renamed pieces would otherwise receive each other's values.
std::optional<Setting> StoredSetting(const json& solutions, int number, const std::vector<Piece>& pieces, std::string& why) {
    const std::string key = std::to_string(number);
    if (!solutions.contains("levels") || !solutions["levels"].contains(key)) {
        why = "no committed winning setting";
        return std::nullopt;
    }
    // The lookup returns a temporary, which this const reference keeps alive to the end of the
    // function.
    const json& stored = solutions["levels"][key].value("pieces", json::array());
    if (stored.size() != pieces.size()) {
        why = "the committed setting names " + std::to_string(stored.size()) + " pieces, the level has " + std::to_string(pieces.size());
        return std::nullopt;
    }
    Setting s;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (stored[k].value("object", "") != pieces[k].object || stored[k].value("kind", "") != KindName(pieces[k].kind)) {
            why = "the committed setting's piece " + std::to_string(k + 1) + " is " + stored[k].value("object", "?") + ", the level's is " + pieces[k].object;
            return std::nullopt;
        }
        s.push_back(stored[k].value("value", 0.0f));
    }
    return s;
}

std::string ReportTable(const std::vector<LevelReport>& reports, float limit) {
    char lim[32];
    std::snprintf(lim, sizeof lim, "%g", static_cast<double>(limit));
    std::string out = "| level | pieces | authored: result, arrivals, t | arrivals when won | winning setting | health | t to decision | decided within " +
                      std::string(lim) +
                      " s | wins on the grid | narrowest winning window | undecided on the grid | most in play when won |\n"
                      "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
    for (const LevelReport& r : reports) {
        std::string kinds;
        for (const Piece& p : r.pieces) kinds += (kinds.empty() ? "" : ", ") + KindName(p.kind);
        char row[1024];
        if (!r.authored.error.empty()) {
            // An errored run has no figures, so its message takes the authored column and the
            // blank cells keep the row at the header's twelve columns.
            std::snprintf(row, sizeof row, "| %d | %s | %s | | | | | no | | | | |\n", r.number, kinds.c_str(), r.authored.error.c_str());
            out += row;
            continue;
        }
        // A best setting can exist without being a win, so both are checked before it is shown as
        // the winning one.
        bool won = r.best && r.bestResult.win;
        // The grid's figures, where it was played.
        std::string share = "—", windows = "—", undecided = "—";
        if (r.grid) {
            char buf[96];
            // Guards the percentage against dividing by zero; with no settings played the share
            // stays a dash.
            if (r.grid->settings > 0) {
                std::snprintf(buf, sizeof buf, "%zu of %zu (%.1f %%)", r.grid->wins, r.grid->settings,
                              100.0 * static_cast<double>(r.grid->wins) / static_cast<double>(r.grid->settings));
                share = buf;
            }
            std::snprintf(buf, sizeof buf, "%zu (slowest decision %.2f s)", r.grid->undecided.size(), static_cast<double>(r.grid->slowest));
            undecided = buf;
            std::string w;
            for (size_t k = 0; k < r.pieces.size() && k < r.grid->narrowest.size(); ++k)
                w += (w.empty() ? "" : "; ") + KindName(r.pieces[k].kind) + " " +
                     (r.grid->narrowest[k] ? WindowText(r.pieces[k].kind, *r.grid->narrowest[k]) : std::string("none"));
            if (!w.empty()) windows = w;
        }
        // The strings made inside this call last until it returns, so their character pointers are
        // valid while the row is formatted.
        std::snprintf(row, sizeof row, "| %d | %s | %s, %d, %.2f s | %d | %s | %d | %.2f s | %s | %s | %s | %s | %s |\n", r.number,
                      kinds.empty() ? "—" : kinds.c_str(), !r.authored.decided ? "undecided" : r.authored.win ? "win" : "lose",
                      r.authored.arrivals, static_cast<double>(r.authored.time), r.bestResult.arrivals,
                      won ? SettingText(r.pieces, *r.best).c_str() : (r.exhausted ? "none found" : "none found within the budget"),
                      r.authored.health, static_cast<double>(r.bestResult.time), r.authored.decided && r.bestResult.decided ? "yes" : "no",
                      share.c_str(), windows.c_str(), undecided.c_str(), won ? std::to_string(r.bestResult.mostInPlay).c_str() : "—");
        out += row;
    }
    return out;
}

}  // namespace levels
