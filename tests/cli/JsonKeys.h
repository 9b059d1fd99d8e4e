#pragma once

// lib
#include "cli/JsonOutput.h"

// Std
#include <string>
#include <vector>

// The keys of a JSON object in the order they were printed.
inline std::vector<std::string> JsonKeys(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}
