#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Parses a JSON file; errors name the file, line and column.
nlohmann::json ParseJsonFile(const std::string& FileName);
nlohmann::json ParseJsonText(const std::string& Text, const std::string& SourceName);
// Writes to a temporary file beside FileName and renames it into place.
void WriteJsonFile(const std::string& FileName, const nlohmann::json& Data);
