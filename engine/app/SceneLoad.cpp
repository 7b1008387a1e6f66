/*
 * Advances a background scene load as a small state machine: each Step call does the work of one
 * stage and then chooses the next. The read stage lists the templates the scene names, the
 * template stage loads one per call, and the build stage parses the scene itself before the last
 * stage switches to it. A ContentError from the read, build or switch stage ends the load and goes
 * on to the caller.
 */
#include "engine/app/SceneLoad.h"

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TemplateParser.h"

namespace engine {
namespace {

// The order is the order of work, and kRead must stay first because a new load starts with _stage
// at 0.
enum Stage { kRead, kTemplates, kBuild, kSwitch };

// Walks the scene's own JSON, parents before children, without opening the templates it finds. A
// template named twice is listed twice and so counts as two steps.
void CollectTemplates(const nlohmann::json& node, std::vector<std::string>& out) {
    if (!node.is_object()) return;
    if (auto t = node.find("template"); t != node.end() && t->is_string()) out.push_back(t->get<std::string>());
    for (const char* key : {"objects", "children"})
        if (auto list = node.find(key); list != node.end() && list->is_array())
            for (const auto& child : *list) CollectTemplates(child, out);
}

}  // namespace

void SceneLoad::Step(Engine& engine) {
    try {
        switch (_stage) {
            case kRead: {
                auto j = ParseJsonText(_scenePath, engine.resources().ReadText(_scenePath));
                // With two templates the total is 5, so progress reads 0.2 after this step.
                CollectTemplates(j, _templates);
                // Read, one step per template, build, switch.
                _stepsTotal = 3 + static_cast<int>(_templates.size());
                _stage = _templates.empty() ? kBuild : kTemplates;
                break;
            }
            case kTemplates:
                // Errors here are reported by the build step, which names the scene file as well.
                try {
                    engine.resources().LoadTemplate(_templates[_nextTemplate]);
                } catch (const ContentError&) {
                }
                // This stage is entered only with a non-empty list, so the index is valid until it
                // reaches the size.
                if (++_nextTemplate == _templates.size()) _stage = kBuild;
                break;
            case kBuild:
                engine.resources().LoadTemplate(_scenePath);
                _stage = kSwitch;
                break;
            case kSwitch:
                engine.LoadScene(_buildIndex);  // parsed already: this only builds the objects
                _done = true;
                break;
        }
        // Skipped when a stage throws, so a failed load is done with its progress still below 1.
        ++_stepsDone;
    } catch (const ContentError& e) {
        _error = e.what();
        _done = true;
        throw;
    }
}

}  // namespace engine
