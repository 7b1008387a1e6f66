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

/// Parses JSON text, turning a syntax error into a ContentError with line and column.
nlohmann::json ParseJsonText(const std::string& file, const std::string& text);

}  // namespace engine
