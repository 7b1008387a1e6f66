#include "game/shell/LevelWatcher.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Managers.h"

namespace fs = std::filesystem;

namespace {

// Breaks a message into lines that fit the overlay, at spaces where it can.
std::string Wrap(const std::string& text, size_t width) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t end = std::min(text.size(), i + width);
        size_t nl = text.find('\n', i);
        if (nl != std::string::npos && nl < end) {
            out += text.substr(i, nl - i + 1);
            i = nl + 1;
            continue;
        }
        if (end < text.size()) {
            size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > i) end = space + 1;
        }
        out += text.substr(i, end - i);
        i = end;
        if (i < text.size()) out += '\n';
    }
    return out;
}

}  // namespace

void LevelWatcher::OnEvent(const nlohmann::json& event) {
    if (event.value("event", "") != "level_loaded" || !event.contains("path") || !event["path"].is_string()) return;
    if (!engine::Engine::HasCurrent()) return;
    _levelPath = event["path"].get<std::string>() + ".json";
    _stamps = StampsOf(engine::Engine::Get(), _levelPath);
}

std::map<std::string, LevelWatcher::Stamp> LevelWatcher::StampsOf(engine::Engine& engine, const std::string& levelPath) const {
    std::map<std::string, Stamp> stamps;
    for (const std::string& file : engine.resources().FilesOf(levelPath)) {
        Stamp s;
        try {
            fs::path path = engine.resources().Resolve(file);
            std::error_code ec;
            s.exists = fs::is_regular_file(path, ec);
            if (s.exists) {
                s.modified = fs::last_write_time(path, ec);
                s.size = fs::file_size(path, ec);
            }
        } catch (const engine::ContentError&) {
            // A path outside the content folder is not a file the level can read: it stays "missing".
        }
        stamps[file] = s;
    }
    return stamps;
}

void LevelWatcher::Update(engine::Engine& engine) {
    float now = engine.time().time;
    if (now - _lastCheck < kCheckInterval) return;
    _lastCheck = now;
    Check(engine);
}

bool LevelWatcher::Check(engine::Engine& engine) {
    if (_levelPath.empty() || StampsOf(engine, _levelPath) == _stamps) return false;
    engine::Resources& resources = engine.resources();
    // Everything the level read is read again, so a template changed under it comes in too. What was
    // loaded stays at hand until the new files have proved good.
    auto dropped = resources.Forget(resources.FilesOf(_levelPath));
    try {
        auto level = resources.LoadTemplate(_levelPath);
        // The level manager needs a Level on the root; without one it would fail after dropping the old level.
        bool hasLevel = false;
        for (const auto& c : level->nodes.at(static_cast<size_t>(level->roots.at(0))).components)
            hasLevel = hasLevel || (c.type && c.type->name == "Level");
        if (!hasLevel) throw engine::ContentError(_levelPath + ": the root object has no Level component");
    } catch (const engine::ContentError& e) {
        resources.Restore(dropped);
        // Noted as they are now, also the files the broken edit reached, so the next save is seen.
        _stamps = StampsOf(engine, _levelPath);
        ShowError(engine, e.what());
        return true;
    }
    HideError();
    engine::Log::Info("watch: " + _levelPath + " changed, the level starts again");
    Managers::InitializeAll();  // its level_loaded notes the files afresh
    return true;
}

void LevelWatcher::ShowError(engine::Engine& engine, const std::string& message) {
    _error = message;
    engine::Log::Error("watch: content error: " + message + " (the last good level plays on)");
    if (!_text) {
        // Over everything else, at the top of the screen, letting the pointer through to the game.
        engine::Scene& scene = engine.scene();
        engine::Object& root = scene.CreateObject("ContentErrorOverlay");
        root.AddComponent<engine::Canvas>()->sortOrder = 1 << 20;
        engine::Object& box = scene.CreateObject("Box", &root.transform);
        auto* boxRect = box.AddComponent<engine::RectTransform>();
        boxRect->anchorMin = {0, 1};
        boxRect->anchorMax = {1, 1};
        boxRect->pivot = {0.5f, 1};
        boxRect->size = {-16, 100};
        box.transform.SetLocalPosition({0, -8, 0});
        auto* panel = box.AddComponent<engine::Panel>();
        panel->color = {0.45f, 0.05f, 0.05f, 0.85f};
        panel->raycastTarget = false;
        panel->cornerRadius = 12;
        engine::Object& label = scene.CreateObject("Message", &box.transform);
        auto* labelRect = label.AddComponent<engine::RectTransform>();
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->size = {-24, -24};
        auto* text = label.AddComponent<engine::Text>();
        text->color = {1, 1, 1, 1};
        text->fontSize = 18;
        text->alignment = engine::TextAlignment::TopLeft;
        _overlay = root.Weak();
        _text = text->Weak<engine::Text>();
    }
    _text->text = Wrap("Content error (the last good level plays on):\n" + message, 52);
    // As tall as the message, at most half the screen.
    int lines = 1 + static_cast<int>(std::count(_text->text.begin(), _text->text.end(), '\n'));
    if (auto* rect = _text->gameObject().transform.parent()->gameObject().GetComponent<engine::RectTransform>())
        rect->size.y = std::min(480.0f, 24.0f + 22.0f * static_cast<float>(lines));
    _overlay->SetActive(true);
}

void LevelWatcher::HideError() {
    _error.clear();
    if (_overlay) _overlay->SetActive(false);
}
