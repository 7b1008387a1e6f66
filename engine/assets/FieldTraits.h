/*
 * Maps each C++ field type to a trait with the same three static functions: Expected words the
 * format for messages, Decode turns JSON into a FieldValue or throws, and Apply writes that value
 * into the real field. The specialisation is chosen at compile time, and list traits hand each
 * item to the trait of the item type. Object and component references are decoded to indices
 * rather than pointers, so a value is tied to no particular object until Apply looks it up in the
 * ApplyContext. Apply reads the variant alternative its own Decode stored, so the two must change
 * together.
 */
#pragma once
// How each kind of field is read from JSON and applied to a component or data asset.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/assets/FieldValue.h"
#include "engine/core/SharedList.h"
#include "engine/scene/Object.h"

namespace engine {

// Both types are only passed by reference in this header, so a declaration is enough; the
// functions that look inside them are in the source file.
class DecodeContext;
struct MethodCall;

/// "a string \"abc\"", "the number 3", ... for error messages.
std::string DescribeJson(const nlohmann::json& j);
/// Parses "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in [0, 1].
Color DecodeColor(const nlohmann::json& j);
// Takes exactly three finite numbers; Euler angles are read through it as well.
Vec3 DecodeVec3(const nlohmann::json& j);
/// A JSON number as a float; throws FieldError("expected <expected>, got ...") when it is not a number
/// or does not fit a float (1e39 is no float; the reader has already refused 1e400).
float FiniteFloat(const nlohmann::json& j, const std::string& expected);
Vec2 DecodeVec2(const nlohmann::json& j);

// Declared but not defined, so a field of an unsupported type fails to compile. The second
// parameter gives the partial specialisations below a place for their enable_if conditions.
template <class M, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string Expected() { return "true or false"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        // Strict on purpose of type: 0, 1 and "true" are refused rather than converted.
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + DescribeJson(j));
        return {j.get<bool>()};
    }
    // std::get throws if the value holds another kind, so only values from the matching Decode may
    // come here.
    static void Apply(bool& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<bool>(v.v); }
};

template <>
struct FieldTraits<int> {
    static std::string Expected() { return "an integer"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        // Tests how the number is written, not its value: 3 passes, but 3.0 is a floating-point
        // number and is refused.
        if (!j.is_number_integer()) throw FieldError("expected an integer, got " + DescribeJson(j));
        // Read as 64 bits first, so 3000000000 is reported as out of range instead of being
        // narrowed to a wrong int. Both int limits themselves are accepted.
        auto n = j.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) throw FieldError("integer out of range: " + j.dump());
        return {static_cast<int>(n)};
    }
    static void Apply(int& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<int>(v.v); }
};

template <>
struct FieldTraits<float> {
    static std::string Expected() { return "a number"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        // Whole numbers are accepted too, so 3 is read as 3.0.
        return {FiniteFloat(j, "a number")};
    }
    static void Apply(float& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<float>(v.v); }
};

template <>
struct FieldTraits<std::string> {
    static std::string Expected() { return "a string"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) {
        // Numbers are not turned into text, but an empty string is a valid value.
        if (!j.is_string()) throw FieldError("expected a string, got " + DescribeJson(j));
        return {j.get<std::string>()};
    }
    static void Apply(std::string& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<std::string>(v.v); }
};

template <>
struct FieldTraits<Vec3> {
    static std::string Expected() { return "[x, y, z]"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) { return {DecodeVec3(j)}; }
    static void Apply(Vec3& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<Vec3>(v.v); }
};

template <>
struct FieldTraits<Vec2> {
    static std::string Expected() { return "[x, y]"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) { return {DecodeVec2(j)}; }
    static void Apply(Vec2& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<Vec2>(v.v); }
};

template <>
struct FieldTraits<Color> {
    static std::string Expected() { return "a colour"; }
    // Both notations end up as the same Color, so Apply does not need to know which one the file
    // used.
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) { return {DecodeColor(j)}; }
    static void Apply(Color& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<Color>(v.v); }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static std::string Expected() { return "Euler angles [x, y, z]"; }
    // The conversion happens once, while decoding; what is stored and applied is the quaternion. A
    // malformed value is reported with the [x, y, z] wording of DecodeVec3 instead of the text
    // from Expected.
    static FieldValue Decode(const nlohmann::json& j, DecodeContext&) { return {EulerToQuat(DecodeVec3(j))}; }
    static void Apply(Quat& dst, const FieldValue& v, const ApplyContext&) { dst = std::get<Quat>(v.v); }
};

namespace detail {
// Gives an empty reference for JSON null; a null test means that any component requirement is
// waived.
RefValue DecodeRef(const nlohmann::json& j, DecodeContext& ctx, bool (*test)(const Component*), const std::string& expected);
Object* RefObject(const FieldValue& v, const ApplyContext& ctx);
// Null when the object is missing or the reference names no component, so callers must handle
// null.
Component* RefComponent(const FieldValue& v, const ApplyContext& ctx);
std::shared_ptr<const Asset> DecodeAsset(const nlohmann::json& j, DecodeContext& ctx);
FieldValue DecodeMethodCall(const nlohmann::json& j, DecodeContext& ctx);
void ApplyMethodCall(MethodCall& dst, const FieldValue& v, const ApplyContext& ctx);
// Uses the type's own kTypeLabel when it declares one and the word "component" otherwise, so a
// type needs no label to compile.
template <class T>
std::string TypeLabel() {
    if constexpr (requires { T::kTypeLabel; }) return T::kTypeLabel;
    else return "component";
}
}  // namespace detail

template <>
struct FieldTraits<Object*> {
    static constexpr bool kReference = true;
    static std::string Expected() { return "an object reference \"#id\""; }
    // Passes no component test, since only the object itself is wanted.
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return {detail::DecodeRef(j, ctx, nullptr, Expected())}; }
    static void Apply(Object*& dst, const FieldValue& v, const ApplyContext& ctx) { dst = detail::RefObject(v, ctx); }
};

// Stored exactly like an object reference: the file names the object, and Apply goes through it to
// its transform. An empty reference sets the field to null.
template <>
struct FieldTraits<Transform*> {
    static constexpr bool kReference = true;
    static std::string Expected() { return "a transform reference \"#id\""; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return {detail::DecodeRef(j, ctx, nullptr, Expected())}; }
    static void Apply(Transform*& dst, const FieldValue& v, const ApplyContext& ctx) {
        Object* o = detail::RefObject(v, ctx);
        dst = o ? &o->transform : nullptr;
    }
};

/// A component (or interface) reference: "#id" or "#id/Type".
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_polymorphic_v<T> && !std::is_same_v<T, Object>>> {
    static constexpr bool kReference = true;
    static std::string Expected() { return "a component reference \"#id/Type\""; }
    // The cast works on the live type, so T may be an interface that does not derive from
    // Component, and a component derived from T also passes.
    static bool Test(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return {detail::DecodeRef(j, ctx, &Test, Expected())}; }
    static void Apply(T*& dst, const FieldValue& v, const ApplyContext& ctx) {
        Component* c = detail::RefComponent(v, ctx);
        // Most references name a component of exactly the field's type: one comparison of type names'
        // addresses then stands for the cast (every template copy writes its references this way).
        if constexpr (std::is_base_of_v<Component, T>)
            if (c && typeid(*c).name() == typeid(T).name()) {
                // The exact type is known here, so the static cast is valid. The null test before
                // it matters because typeid on a null pointer's target throws.
                dst = static_cast<T*>(c);
                return;
            }
        // Handles interfaces, derived components and a type whose name has a second address, which
        // merely miss the shortcut. A null component gives null, so an empty reference clears the
        // field.
        dst = dynamic_cast<T*>(c);
    }
};

/// A reference to another content file by path.
template <class T>
struct FieldTraits<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr bool kReference = true;
    static std::string Expected() { return "a content path"; }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) {
        auto a = detail::DecodeAsset(j, ctx);
        // Null skips the kind check and leaves the field empty. A loaded asset of another kind is
        // refused here, at decoding, where the path can still be named.
        if (a && !std::dynamic_pointer_cast<const T>(a))
            throw FieldError("\"" + j.get<std::string>() + "\" is not the kind of asset this field takes");
        return {a};
    }
    static void Apply(std::shared_ptr<const T>& dst, const FieldValue& v, const ApplyContext&) {
        // The static cast relies on the check in Decode. It copies the pointer, not the asset, so
        // every field given this value shares one asset.
        dst = std::static_pointer_cast<const T>(std::get<std::shared_ptr<const Asset>>(v.v));
    }
};

/// A reflected method of a component of the same file: { "target": "#id/Type", "method": "Name" }.
template <>
struct FieldTraits<MethodCall> {
    static std::string Expected() { return "a method call { \"target\": \"#id/Type\", \"method\": \"Name\" }"; }
    // Forwarded because the work needs the full MethodCall and type information, which this header
    // only declares or leaves out.
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return detail::DecodeMethodCall(j, ctx); }
    static void Apply(MethodCall& dst, const FieldValue& v, const ApplyContext& ctx) { detail::ApplyMethodCall(dst, v, ctx); }
};

// Works for any item type that has a trait, including another list, since each function calls its
// counterpart for the item.
template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string Expected() {
        // Appended rather than "..." + string: GCC 12's optimiser warns falsely on that form.
        std::string s = "a list of ";
        s += FieldTraits<E>::Expected();
        return s;
    }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) {
        if (!j.is_array()) throw FieldError("expected " + Expected() + ", got " + DescribeJson(j));
        std::vector<FieldValue> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                items.push_back(FieldTraits<E>::Decode(j[i], ctx));
            } catch (const FieldError& e) {
                // Nested lists add one prefix per level, as in: item 2: item 0: expected a number,
                // got the string "x". Only FieldError gets the index; a ContentError passes
                // through unchanged.
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        return {std::move(items)};
    }
    static void Apply(std::vector<E>& dst, const FieldValue& v, const ApplyContext& ctx) {
        const auto& items = std::get<std::vector<FieldValue>>(v.v);
        // The list read replaces the old contents rather than adding to them, and an empty list
        // leaves the field empty.
        dst.clear();
        dst.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            // Each item is filled in a local variable and then moved in. A direct reference to
            // dst[i] would not compile for a list of bool, whose elements are packed bits.
            E e{};
            FieldTraits<E>::Apply(e, items[i], ctx);
            dst[i] = std::move(e);
        }
    }
};

/// Written and checked exactly as a list (a vector) of its items; its copies share the items read.
template <class E>
struct FieldTraits<SharedList<E>> {
    static std::string Expected() { return FieldTraits<std::vector<E>>::Expected(); }
    static FieldValue Decode(const nlohmann::json& j, DecodeContext& ctx) { return FieldTraits<std::vector<E>>::Decode(j, ctx); }
    static void Apply(SharedList<E>& dst, const FieldValue& v, const ApplyContext& ctx) {
        // The items are collected in a plain vector and assigned in one move, so if applying an
        // item throws, dst keeps what it had.
        std::vector<E> items;
        FieldTraits<std::vector<E>>::Apply(items, v, ctx);
        dst = std::move(items);
    }
};

}  // namespace engine
