#pragma once
// Reflection of component and data-asset types: a factory and a field list per type name. The same list
// serves loading, copying and (later) the inspector.
//
// A type lists its fields in a static template member:
//
//   template <class Self> static void Reflect(engine::TypeBuilder<Self>& t) {
//       Base::Reflect(t);                       // inherited fields first
//       t.Field("_fireRate", &FireManager::_fireRate);
//   }
//
// and is registered once in its .cpp: `SWARM_REGISTER_TYPE(FireManager);`
//
// Components may also list no-argument methods that data can bind to (a button's click action):
//   t.Method("OnClickNextOrRetryButton", &UIManager::OnClickNextOrRetryButton);
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldValue.h"
#include "engine/scene/Component.h"

namespace engine {

/// What a decoder may ask of the file it is reading.
class DecodeContext {
public:
    virtual ~DecodeContext() = default;
    /// Resolves "#id" (an object) or "#id/Type" (a component on it). With a component test, the reference
    /// must name a component that passes it; without "/Type" the first passing component is taken.
    virtual RefValue ResolveRef(const std::string& text, bool (*componentTest)(const Component*), const std::string& expected) = 0;
    /// Loads another asset by content path.
    virtual std::shared_ptr<const Asset> LoadAsset(const std::string& path) = 0;
    /// The type of the component a resolved reference names, or null when it names none.
    virtual const TypeInfo* ComponentTypeOf(const RefValue& ref) {
        (void)ref;
        return nullptr;
    }
};

struct FieldInfo {
    /// Whether a reference field must be set: every reference a component's data can set says which.
    enum class Need : std::uint8_t { Undeclared, Required, Optional };

    std::string name;
    std::string expected;  // what the value must be, for messages
    /// A reference to an object, a component or a content file.
    bool reference = false;
    Need need = Need::Undeclared;
    std::function<FieldValue(const nlohmann::json&, DecodeContext&)> decode;
    /// self is the Component* (or DataAsset*) of the object being filled.
    std::function<void(void* self, const FieldValue&, const ApplyContext&)> apply;
};

/// A reflected member function with no arguments, callable from data.
struct MethodInfo {
    std::string name;
    std::function<void(Component*)> invoke;
};

/// A reflected method bound to a component in data: `{ "target": "#id/Type", "method": "Name" }`.
struct MethodCall {
    WeakRef<Component> target;
    const MethodInfo* method = nullptr;
    /// Calls the method on its target; does nothing once the target is gone.
    void Invoke() const {
        if (Component* c = target.Get(); c && method) method->invoke(c);
    }
};

struct TypeInfo {
    std::string name;
    bool isComponent = true;
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> createComponent;
    /// A new component copied whole from one of this type that never went live (its fields set, its
    /// references unset); null for a type that cannot be copied (one that owns a physics shape, say).
    /// A copy instead of a creation and a write per field: the flat path of a template's copies.
    std::unique_ptr<Component> (*copyComponent)(const Component& prototype) = nullptr;
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    /// A default-constructed instance, used to test what a type is (a reference target's kind).
    std::unique_ptr<Component> prototype;
    /// Whether a component is of this type (or derives from it); null for data assets.
    bool (*test)(const Component*) = nullptr;
    /// Its object, and every object above it in the same file, must have a scale above 0 on every axis
    /// (a collider: physics can't use a flat or mirrored shape).
    bool needsPositiveScale = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(std::unique_ptr<TypeInfo> type);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> _types;
};

template <class Self>
class TypeBuilder;

}  // namespace engine

#include "engine/assets/FieldTraits.h"

namespace engine {

template <class Self>
class TypeBuilder {
public:
    using Root = std::conditional_t<std::is_base_of_v<Component, Self>, Component, DataAsset>;

    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// A field read from data under `name`.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, Self>);
        FieldInfo f = DataField<M>(name);
        f.apply = [member](void* self, const FieldValue& v, const ApplyContext& ctx) {
            Self* s = static_cast<Self*>(static_cast<Root*>(self));
            FieldTraits<M>::Apply(s->*member, v, ctx);
        };
        Replace(std::move(f));
        return *this;
    }

    /// A field kept outside the type's own members, in a settings record that its copies share: `edit`
    /// gives the value to write, un-sharing the record first (so a load or an override of one copy
    /// changes that copy alone). Reads and checks as a member field of type M does.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M& (*edit)(C&)) {
        static_assert(std::is_base_of_v<C, Self>);
        FieldInfo f = DataField<M>(name);
        f.apply = [edit](void* self, const FieldValue& v, const ApplyContext& ctx) {
            Self* s = static_cast<Self*>(static_cast<Root*>(self));
            FieldTraits<M>::Apply(edit(*s), v, ctx);
        };
        Replace(std::move(f));
        return *this;
    }

    /// An enum field read from one of the given names.
    template <class E, class C>
    TypeBuilder& Enum(const char* name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<C, Self>);
        return Enum(name, std::move(names), [member](Self& s) -> E& { return s.*member; });
    }
    /// An enum field kept in a shared settings record, as the Field above.
    template <class E, class C>
    TypeBuilder& Enum(const char* name, E& (*edit)(C&), std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<C, Self>);
        return Enum(name, std::move(names), [edit](Self& s) -> E& { return edit(s); });
    }

private:
    template <class E, class Access>
    TypeBuilder& Enum(const char* name, std::vector<std::pair<std::string, E>> names, Access access) {
        static_assert(std::is_enum_v<E>);
        FieldInfo f;
        f.name = name;
        f.expected = "one of";
        for (auto& [n, e] : names) f.expected += " \"" + n + "\"";
        auto shared = std::make_shared<std::vector<std::pair<std::string, E>>>(std::move(names));
        std::string expected = f.expected;
        f.decode = [shared, expected](const nlohmann::json& j, DecodeContext&) {
            if (j.is_string()) {
                auto s = j.template get<std::string>();
                for (size_t i = 0; i < shared->size(); ++i)
                    if ((*shared)[i].first == s) return FieldValue{static_cast<int>(i)};
            }
            throw FieldError("expected " + expected + ", got " + DescribeJson(j));
        };
        f.apply = [access, shared](void* self, const FieldValue& v, const ApplyContext&) {
            Self* s = static_cast<Self*>(static_cast<Root*>(self));
            access(*s) = (*shared)[static_cast<size_t>(std::get<int>(v.v))].second;
        };
        Replace(std::move(f));
        return *this;
    }

public:

    /// A no-argument member function that data can bind to by `name`.
    template <class C>
    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<Component, Self> && std::is_base_of_v<C, Self>, "methods are bound on components");
        MethodInfo m;
        m.name = name;
        m.invoke = [fn](Component* self) { (static_cast<Self*>(self)->*fn)(); };
        for (auto& existing : _info.methods)
            if (existing.name == m.name) {
                existing = std::move(m);
                return *this;
            }
        _info.methods.push_back(std::move(m));
        return *this;
    }

    /// The reference field listed last must be set wherever the type is placed: a null or absent value
    /// is a content error naming the file, object and field when the file is first built, before any
    /// of it is created. The code may then use the reference without a test.
    TypeBuilder& Required() {
        _info.fields[_last].need = FieldInfo::Need::Required;
        return *this;
    }
    /// The reference field listed last may be left empty; the code tests it before every use.
    TypeBuilder& Optional() {
        _info.fields[_last].need = FieldInfo::Need::Optional;
        return *this;
    }

    /// Marks the type as one whose object needs a scale above 0 on every axis (see TypeInfo).
    TypeBuilder& NeedsPositiveScale() {
        _info.needsPositiveScale = true;
        return *this;
    }

    /// A test that the value of the field listed last must pass wherever data sets it (a file, a
    /// template override, the command line): `test` says what is wrong, or returns "" when nothing is.
    /// For values that no engine part can use; a value the game gives a meaning stays allowed.
    TypeBuilder& Check(std::string (*test)(const FieldValue&)) {
        FieldInfo& f = _info.fields[_last];
        f.decode = [decode = std::move(f.decode), test](const nlohmann::json& j, DecodeContext& ctx) {
            FieldValue v = decode(j, ctx);
            if (std::string why = test(v); !why.empty()) throw FieldError(why + ", got " + DescribeJson(j));
            return v;
        };
        return *this;
    }

private:
    /// A field of type M read from data under `name`: all but how a value is written into a component.
    template <class M>
    static FieldInfo DataField(const char* name) {
        FieldInfo f;
        f.name = name;
        f.expected = FieldTraits<M>::Expected();
        if constexpr (requires { FieldTraits<M>::kReference; }) f.reference = FieldTraits<M>::kReference;
        f.decode = [](const nlohmann::json& j, DecodeContext& ctx) { return FieldTraits<M>::Decode(j, ctx); };
        return f;
    }
    void Replace(FieldInfo f) {
        for (size_t i = 0; i < _info.fields.size(); ++i)
            if (_info.fields[i].name == f.name) {
                _info.fields[i] = std::move(f);
                _last = i;
                return;
            }
        _info.fields.push_back(std::move(f));
        _last = _info.fields.size() - 1;
    }
    TypeInfo& _info;
    size_t _last = 0;
};

/// Registers T under name at static-initialisation time.
template <class T>
struct TypeRegistration {
    explicit TypeRegistration(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        if constexpr (std::is_base_of_v<Component, T>) {
            info->isComponent = true;
            info->hooks = HookMaskOf<T>();
            info->test = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            if constexpr (!std::is_abstract_v<T>) {
                info->createComponent = [] { return std::unique_ptr<Component>(new T()); };
                info->prototype = info->createComponent();
                if constexpr (std::is_copy_constructible_v<T>)
                    info->copyComponent = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
            }
        } else {
            static_assert(std::is_base_of_v<DataAsset, T>, "registered types are components or data assets");
            info->isComponent = false;
            info->createAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
        }
        TypeBuilder<T> builder(*info);
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) T::Reflect(builder);
        TypeRegistry::Get().Add(std::move(info));
    }
};

}  // namespace engine

#define SWARM_REGISTER_TYPE_NAMED(T, NAME) \
    static const ::engine::TypeRegistration<T> swarmTypeRegistration_##NAME(#NAME)
#define SWARM_REGISTER_TYPE(T) SWARM_REGISTER_TYPE_NAMED(T, T)
