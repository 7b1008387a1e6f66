#pragma once
// Reads an object-tree file into a Template, checking every name, kind and reference before anything
// is built, so a bad file fails whole with one message.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

class Resources;

/// Fills out from the parsed JSON of file. Throws ContentError.
void ParseTemplate(Resources& resources, const std::string& file, const nlohmann::json& root, Template& out);

/// Fills a data asset's fields from its JSON object (all keys but "type"). Throws ContentError.
void ParseDataAsset(Resources& resources, const std::string& file, const nlohmann::json& root, const TypeInfo& type,
                    DataAsset& out);

/// Lists and objects may nest this deep in a data file (and in a value given on the command line): far
/// beyond any content's need, and far below what the recursive readers' stacks hold.
inline constexpr int kMaxJsonNesting = 256;
/// One template, with the templates nested in it, may hold this many objects: a nesting bomb (a template
/// that doubles itself a few dozen times over) is refused instead of eating the memory. Copies made at
/// run time (a gate's clones) are not counted against it.
inline constexpr size_t kMaxTemplateObjects = 100000;

/// How deep lists and objects nest in JSON text (strings skipped), and the line of the deepest point.
int JsonNesting(const std::string& text, size_t* deepestLine = nullptr);

/// Parses JSON text, turning a syntax error, a number too large for its kind or nesting past
/// kMaxJsonNesting into a ContentError naming the file, with line and column where known.
nlohmann::json ParseJsonText(const std::string& file, const std::string& text);

}  // namespace engine
