// Reading the number lines the selection and sort prompts take: blank- or comma-separated
// tokens, each read as "%d" reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dkv {

// The blank- and comma-separated tokens of line.
std::vector<std::string> option_tokens(const std::string& line);

// An optional sign and at least one digit at the start of token, the rest ignored; values far out
// of range are held at +/-0x7FFFFFFF. None when the token does not start with a number.
std::optional<long> leading_number(const std::string& token);

}  // namespace dkv
