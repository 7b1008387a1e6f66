#pragma once
// Pictures of a frame as PNG files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Writes width × height RGBA pixels (rows from the top) as a PNG. False with a reason in error.
bool SavePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace engine
