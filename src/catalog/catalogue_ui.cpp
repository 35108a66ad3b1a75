#include "catalog/catalogue_ui.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "config/settings.h"

namespace dkv {

CatalogueHooks catalogue_hooks;

CatalogueSettings catalogue_settings() {
    Settings& s = settings;
    return {&s.max_files, &s.max_subdirs, &s.max_disks, &s.comment_length, &s.create_bak,
            &s.make_id_entries};
}

void reset_catalogue_hooks() {
    CatalogueHooks& h = catalogue_hooks;
    h.show = [](const std::string& text, bool) { std::printf("%s\n", text.c_str()); };
    h.print = [](const std::string& text) { std::fputs(text.c_str(), stdout); };
    h.yes_no = [](const std::string& question, YesNoDefault answer) {
        std::fputs(question.c_str(), stdout);
        return answer == YesNoDefault::yes;
    };
    h.ask_catalogue_name = [](std::string&, bool) { return true; };
    h.ask_config_name = [] { return true; };
    h.config_file_name = [] { return std::string("DSKVAULT.CNF"); };
    h.wait_menu_key = [] {};
    h.new_block = [] {};
    h.sync_cursor = [] { std::fflush(stdout); };
    h.drive_ready = [](const std::string&) { return true; };
    h.quit = [](int status) { std::exit(status); };
    h.read_config = [] { return 0; };
    h.reset_settings = [] { reset_settings(); };
    h.size_limits_menu = [] {};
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
