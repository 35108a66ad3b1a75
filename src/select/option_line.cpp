/*
 * Splits a typed line into tokens and reads the number a token starts with, as two independent
 * steps without shared state.
 */
#include "select/option_line.h"

#include <cstdlib>

namespace dkv {

std::vector<std::string> option_tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (c == ',' || c == ' ') {
            // Repeated separators give no empty tokens: "3,, 5" yields "3" and "5".
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

std::optional<long> leading_number(const std::string& token) {
    const char* p = token.c_str();
    if (*p == '+' || *p == '-') ++p;
    // strtol returns 0 when it finds no digits, so this check is what tells "abc" or "-" from a
    // real 0.
    if (!(*p >= '0' && *p <= '9')) return std::nullopt;
    long value = std::strtol(token.c_str(), nullptr, 10);
    if (value > 0x7FFFFFFFL) value = 0x7FFFFFFFL;  // far out of range either way
    if (value < -0x7FFFFFFFL) value = -0x7FFFFFFFL;
    return value;
}

}  // namespace dkv
