// Texts the table writes with values in them. Resource texts are never
// handed to printf as formats: formatText substitutes its own placeholders
// ("%d" and "%s", in order) and copies everything else, so that a text with
// more placeholders than values, or other "%" sequences, cannot read past
// its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace table {

std::string formatText(const std::string& text, const std::vector<std::string>& values);

// "mm:ss" of the whole seconds left (truncated; negative counts as 0).
std::string clockText(float seconds);

// The coin label: "+ 50" for a gain, "- 50" for a loss or nothing.
std::string coinText(std::int64_t amount);

}  // namespace table
