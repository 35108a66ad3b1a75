#include "catalog/catalogue_ui.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

CatalogueHooks catalogue_hooks;

void reset_catalogue_hooks() {
    CatalogueHooks& h = catalogue_hooks;
    h.show = [](const std::string& text, bool wait) { show_message(text, wait ? 0 : msg_no_wait); };
    h.print = [](const std::string& text) { scr_puts(text, 1); };
    h.yes_no = [](const std::string& question, YesNoDefault answer) {
        show_message(question, msg_no_wait);
        return catalogue_hooks.answer_yes_no(answer);
    };
    h.answer_yes_no = [](YesNoDefault answer) {
        int shown = answer == YesNoDefault::no ? 0 : answer == YesNoDefault::yes ? 1 : -1;
        return ask_yes_no(shown) == 1;
    };
    h.quit = [](int status) {
        restore_display();
        std::exit(status);
    };
    h.check_duplicate_volumes = nullptr;
}

namespace {
// The hooks hold working defaults from the start.
struct HookDefaults {
    HookDefaults() { reset_catalogue_hooks(); }
} hook_defaults;
}  // namespace

void cat_show(const std::string& text, bool wait) { catalogue_hooks.show(text, wait); }
void cat_print(const std::string& text) { catalogue_hooks.print(text); }
bool cat_yes_no(const std::string& question, YesNoDefault answer) {
    return catalogue_hooks.yes_no(question, answer);
}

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
