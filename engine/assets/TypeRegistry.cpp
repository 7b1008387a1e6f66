/*
 * Holds the map from type name to TypeInfo that TypeRegistration objects fill during static
 * initialisation; the map owns the entries, and lookups hand out plain pointers into it.
 */
#include "engine/assets/TypeRegistry.h"

#include <cassert>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // The pointer aims into the vector, so adding a field later may invalidate it.
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first call, so registrations in any .cpp can run in any order.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    assert(!_types.count(type->name) && "a type name is registered twice");
    std::string name = type->name;
    _types[name] = std::move(type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    // Map order makes the list sorted by name.
    for (auto& [n, t] : _types) out.push_back(t.get());
    return out;
}

}  // namespace engine
