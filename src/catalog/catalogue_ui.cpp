#include "catalog/catalogue_ui.h"

#include <cstdarg>
#include <cstdio>

#include "tui/console.h"

namespace dkv {

CatalogueHooks catalogue_hooks;

void reset_catalogue_hooks() {
    CatalogueHooks& h = catalogue_hooks;
    h.wait_menu_key = [] {
        show_message("Hit any key to return to menu...", msg_here | msg_quiet);
    };
    h.check_duplicate_volumes = nullptr;
}

namespace {
// The hooks hold working defaults from the start.
struct HookDefaults {
    HookDefaults() { reset_catalogue_hooks(); }
} hook_defaults;
}  // namespace

std::string format_text(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace dkv
