/*
 * Does the work behind the field traits that needs more than a line: describing bad JSON, decoding
 * vectors, colours, references, assets and method calls, and applying references to live objects.
 * Decoding checks the shape of the JSON and throws FieldError with a description of what it got. A
 * reference travels between the two halves as a pair of indices, which the Ref functions look up
 * in the ApplyContext.
 */
#include "engine/assets/FieldTraits.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/TypeRegistry.h"

namespace engine {

namespace {

// Writes j as JSON text until out holds more than limit characters: a message needs the start of a
// value, and dumping a huge or deep one whole to cut it would take the memory, or the stack.
void DumpStart(const nlohmann::json& j, std::string& out, size_t limit) {
    // Each list or object adds its bracket before going deeper, so the limit bounds the depth as
    // well: with a limit of 40, at most 41 levels are opened.
    if (out.size() > limit) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object()) out += nlohmann::json(it.key()).dump() + ':';
            DumpStart(it.value(), out, limit);
        }
        out += j.is_array() ? ']' : '}';
        return;
    }
    // A scalar is written whole, so the text can end up well past the limit and the caller still
    // has to cut it.
    out += j.dump();
}

}  // namespace

std::string DescribeJson(const nlohmann::json& j) {
    std::string text;
    DumpStart(j, text, 40);
    // Text of exactly 40 characters stays whole; 41 or more become 37 plus the three dots, 40
    // again.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "the boolean " + text;
        case nlohmann::json::value_t::string: return "the string " + text;
        case nlohmann::json::value_t::number_float: return "the number " + text;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "the integer " + text;
        case nlohmann::json::value_t::array: return "the list " + text;
        case nlohmann::json::value_t::object: return "an object";
        default: return text;
    }
}

// A number such as 1e39 is valid JSON but becomes infinite as a float, which the finiteness test
// catches.
float FiniteFloat(const nlohmann::json& j, const std::string& expected) {
    if (!j.is_number() || !std::isfinite(j.get<float>())) throw FieldError("expected " + expected + ", got " + DescribeJson(j));
    return j.get<float>();
}

static float Number(const nlohmann::json& j, const char* what) { return FiniteFloat(j, what); }

// An item error quotes the item, not the list: [1, "a", 3] gives: expected [x, y, z], got the
// string "a".
Vec3 DecodeVec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z], got " + DescribeJson(j));
    return {Number(j[0], "[x, y, z]"), Number(j[1], "[x, y, z]"), Number(j[2], "[x, y, z]")};
}

Vec2 DecodeVec2(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y], got " + DescribeJson(j));
    return {Number(j[0], "[x, y]"), Number(j[1], "[x, y]")};
}

Color DecodeColor(const nlohmann::json& j) {
    if (j.is_string()) {
        auto s = j.get<std::string>();
        // Alpha starts at 255, so "#80ff00" decodes to about (0.502, 1, 0) and is fully opaque.
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
        else if (s.size() == 9 && s[0] == '#') ok = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
        // The scan alone is too lenient, since %x also takes signs and spaces: "#+1+2+3" has seven
        // characters and yields three numbers. The character test refuses it, and control then
        // falls through to the shared error at the end.
        if (ok && s.find_first_not_of("#0123456789abcdefABCDEF") == std::string::npos)
            return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Color c{Number(j[0], "a colour"), Number(j[1], "a colour"), Number(j[2], "a colour"), 1};
        if (j.size() == 4) c.a = Number(j[3], "a colour");
        return c;
    }
    throw FieldError("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + DescribeJson(j));
}

namespace detail {

// A JSON null is a valid empty reference. Anything else must be a string starting with '#', and
// the empty string is ruled out before its first character is read. The test is handed on to
// ResolveRef; it may be null when no component is wanted.
RefValue DecodeRef(const nlohmann::json& j, DecodeContext& ctx, bool (*test)(const Component*), const std::string& expected) {
    if (j.is_null()) return {};
    if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '#')
        throw FieldError("expected " + expected + ", got " + DescribeJson(j));
    return ctx.ResolveRef(j.get<std::string>(), test, expected);
}

// Returns null for an empty reference or a context without objects. The index is not compared with
// the list size, so the context must list the objects in the numbering used when the reference was
// decoded.
Object* RefObject(const FieldValue& v, const ApplyContext& ctx) {
    const auto& r = std::get<RefValue>(v.v);
    if (r.node < 0 || ctx.objects.empty()) return nullptr;
    return ctx.objects[static_cast<size_t>(r.node)];
}

// A reference that names an object but no component gives null here. The component index is a
// position in the object's component list, so that list must still have its decoded order when
// references are applied.
Component* RefComponent(const FieldValue& v, const ApplyContext& ctx) {
    const auto& r = std::get<RefValue>(v.v);
    Object* o = RefObject(v, ctx);
    if (!o || r.component < 0) return nullptr;
    return o->components()[static_cast<size_t>(r.component)].get();
}

// Null means no asset, while an empty string is an error. The kind of asset is not checked here;
// the calling trait does that because it knows the type.
std::shared_ptr<const Asset> DecodeAsset(const nlohmann::json& j, DecodeContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string() || j.get<std::string>().empty()) throw FieldError("expected a content path, got " + DescribeJson(j));
    return ctx.LoadAsset(j.get<std::string>());
}

// Stored as [reference, method name]: a list, so nested templates shift the reference like any other.
FieldValue DecodeMethodCall(const nlohmann::json& j, DecodeContext& ctx) {
    const std::string expected = FieldTraits<MethodCall>::Expected();
    // Exactly two keys are allowed, so an extra one is an error. The presence tests come before
    // the lookups because indexing a constant JSON object with a missing key is undefined.
    if (!j.is_object() || j.size() != 2 || !j.contains("target") || !j.contains("method") || !j["method"].is_string())
        throw FieldError("expected " + expected + ", got " + DescribeJson(j));
    auto anyComponent = [](const Component*) { return true; };
    RefValue ref = DecodeRef(j["target"], ctx, anyComponent, "a component reference \"#id/Type\"");
    // DecodeRef accepts null, but a call without a target is refused.
    if (ref.node < 0) throw FieldError("a method call needs a target, got null");
    std::string method = j["method"].get<std::string>();
    // The method name is checked against the component's type while decoding, so a misspelt name
    // is reported with the list of names that would work.
    const TypeInfo* type = ctx.ComponentTypeOf(ref);
    if (!type || !type->FindMethod(method)) {
        std::string known;
        if (type)
            for (auto& m : type->methods) known += (known.empty() ? "" : ", ") + m.name;
        throw FieldError("unknown method \"" + method + "\" of " + (type ? type->name : "that component") +
                         " (its methods: " + (known.empty() ? "none" : known) + ")");
    }
    return {std::vector<FieldValue>{{ref}, {std::move(method)}}};
}

// The name is looked up again on the live component's own type. The target is held weakly, so the
// call does not keep the component alive; without a component both target and method are left
// empty.
void ApplyMethodCall(MethodCall& dst, const FieldValue& v, const ApplyContext& ctx) {
    const auto& parts = std::get<std::vector<FieldValue>>(v.v);
    Component* c = RefComponent(parts[0], ctx);
    dst.target = c ? c->Weak<Component>() : WeakRef<Component>();
    dst.method = c && c->typeInfo() ? c->typeInfo()->FindMethod(std::get<std::string>(parts[1].v)) : nullptr;
}

}  // namespace detail
}  // namespace engine
