/*
 * Looks facts up in parsed templates by component type and field name, and builds a LevelSet from
 * the game scene that way. ReadLevelSet loads the scene, then the lookups narrow it from template
 * to node to component to value. They hand back pointers or references into the template, so it
 * must outlive them. An asset the set can't do without raises ContentError when missing, while a
 * number left out keeps its zero.
 */
#include "tools/levels/LevelSet.h"

#include "engine/assets/TypeRegistry.h"
#include "game/data/S_LevelDifficulty.h"
#include "game/targets/EnemyEndObject.h"

namespace levels {

// With folder "Easy" and n = 3 this gives "Levels/Easy/New/Level_3 Variant.json".
std::string LevelSet::PathOf(int n) const { return "Levels/" + folder + "/New/Level_" + std::to_string(n) + " Variant.json"; }

const engine::FieldValue* FieldOf(const engine::ComponentDesc& c, const std::string& field) {
    for (const auto& [info, value] : c.values)
        if (info && info->name == field) return &value;
    return nullptr;
}

const engine::ComponentDesc* ComponentOf(const engine::NodeDesc& node, const std::string& typeName) {
    const engine::TypeInfo* wanted = engine::TypeRegistry::Get().Find(typeName);
    // An unknown type name ends like an absent component: null, with no error.
    if (!wanted || !wanted->test) return nullptr;
    for (const auto& c : node.components)
        if (c.type && c.type->prototype && wanted->test(c.type->prototype.get())) return &c;
    return nullptr;
}

std::string NodePath(const engine::Template& t, int node) {
    std::string path;
    // Climbs by parent index, putting each name in front, until a negative index marks the step
    // above a root.
    for (int i = node; i >= 0; i = t.nodes[static_cast<size_t>(i)].parent)
        path = t.nodes[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
    return path;
}

namespace {
const engine::ComponentDesc& Find(const engine::Template& t, const std::string& file, const std::string& typeName) {
    for (const auto& node : t.nodes)
        if (const auto* c = ComponentOf(node, typeName)) return *c;
    throw engine::ContentError(file + ": no " + typeName + " component");
}

template <class T>
const T* ValueOf(const engine::ComponentDesc& c, const std::string& field) {
    const engine::FieldValue* v = FieldOf(c, field);
    // A field holding another type than T also gives null, so it reads as left out.
    return v ? std::get_if<T>(&v->v) : nullptr;
}
}  // namespace

LevelSet ReadLevelSet(engine::Resources& resources) {
    auto scene = resources.LoadTemplate(kGameScene);
    LevelSet set;
    const auto& levels = Find(*scene, kGameScene, "LevelManager");
    auto easy = ValueOf<std::shared_ptr<const engine::Asset>>(levels, "_easy");
    auto difficulty = easy ? std::dynamic_pointer_cast<const S_LevelDifficulty>(*easy) : nullptr;
    if (!difficulty) throw engine::ContentError(std::string(kGameScene) + ": LevelManager._easy: no level set is given");
    set.folder = difficulty->name();
    if (auto n = ValueOf<int>(levels, "_totalLevels")) set.totalLevels = *n;

    if (auto n = ValueOf<int>(Find(*scene, kGameScene, "FireManager"), "_totalBullets")) set.totalBullets = *n;

    auto endStack = ValueOf<std::shared_ptr<const engine::Asset>>(Find(*scene, kGameScene, "PrefabManager"), "_endStack");
    if (!endStack || !*endStack) throw engine::ContentError(std::string(kGameScene) + ": PrefabManager._endStack: no end stack is given");
    // Taken before the cast, so the path is set even when the asset isn't a Template and has no
    // nodes to search.
    set.endStackPath = (*endStack)->assetPath();
    auto stack = std::dynamic_pointer_cast<const engine::Template>(*endStack);
    if (stack)
        for (const auto& node : stack->nodes)
            if (const auto* target = ComponentOfType<EnemyEndObject>(node)) {
                set.decidingTarget = true;
                if (auto h = ValueOf<int>(*target, "_initialHealth")) set.health = *h;
                break;
            }
    return set;
}

}  // namespace levels
