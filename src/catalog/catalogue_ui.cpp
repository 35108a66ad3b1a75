/*
 * Holds the one shared set of catalogue hooks, empty until something is installed in it, and
 * formats printf-style messages into strings as long as the result needs.
 */
#include "catalog/catalogue_ui.h"

#include <cstdarg>
#include <cstdio>

namespace dkv {

CatalogueHooks catalogue_hooks;

void reset_catalogue_hooks() { catalogue_hooks = CatalogueHooks{}; }

std::string format_text(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
    // A result of 512 characters or more is formatted again at full length, with args restarted
    // because the first pass used them up.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace dkv
