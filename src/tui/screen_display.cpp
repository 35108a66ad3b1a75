// Display set-up: the screen writing method, geometry, colours, console mode and the way back to
// the start-up display; and the critical-error trap.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/critical_error.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/terminal_screen.h"
#include "tui/console.h"
#include "tui/console_settings.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// The letters DKVDISP and detection give, and the types they select; anything else is DOS.
struct AdapterLetter {
    char letter;
    int16_t type;
};
constexpr AdapterLetter adapter_letters[] = {
    {'C', display_cga},
    {'E', display_ega},
    {'M', display_mda},
    {'V', display_vga},
};

int16_t type_of_letter(char letter) {
    int upper = std::toupper(static_cast<unsigned char>(letter));
    for (const AdapterLetter& a : adapter_letters)
        if (a.letter == upper) return a.type;
    return display_dos;
}

uint8_t set_attribute(int set) {
    const ColourSet& c = screen.colours;
    uint8_t attr =
        uint8_t(adapter_colour(c.foreground[set]) + 16 * adapter_colour(c.background[set]));
    static constexpr uint8_t kind_bits[4] = {0x00, 0x08, 0x80, 0x88};
    return uint8_t(attr | kind_bits[c.kind[set] & 3]);
}

// The set-mode call of a BIOS mode change: text mode 3 (colour) or 2, which clears the screen.
void bios_set_mode(uint16_t ax, uint16_t bx) {
    (void)ax;
    (void)bx;  // a font or line-count call has no meaning on a terminal; the geometry is ours
    if (screen.display_type != display_dos && !video.cells.empty())
        std::fill(video.cells.begin(), video.cells.end(), uint16_t(0x0720));
    video.dirty = true;
}

void geometry_from_settings() {
    // Out-of-range sizes would break all layout arithmetic: keep them within what the video
    // memory can hold (a 0 width falls back to the default).
    // The cursor is a 16-bit byte offset, as in the PC's 32 KB of text memory: a screen of more
    // cells than that holds loses rows (a 250-column screen keeps 131).
    uint16_t width = cfg_screen_width(), height = cfg_screen_height();
    screen.columns = uint16_t(width == 0 ? 80 : std::min<int>(width, max_screen_columns));
    int most_rows = std::min(max_screen_rows, max_screen_cells / screen.columns);
    screen.rows = uint16_t(height == 0 ? 25 : std::min<int>(height, most_rows));
    screen.centre_column = int16_t(screen.columns / 2);
    if (video.rows != screen.rows || video.columns != screen.columns ||
        video.cells.size() != size_t(screen.rows) * screen.columns)
        video_reset(screen.rows, screen.columns);
    size_t cells = size_t(screen.rows) * screen.columns;
    if (screen.cursor_offset / 2 >= cells) screen.cursor_offset = 0;
}

}  // namespace

void set_display(int16_t* type) {
    if (!type) return;
    if (*type == display_detect) {
        screen.cga_mode_off = 0x01;
        screen.cga_mode_on = 0x2D;
        screen.detected_type = display_dos;
        const char* forced = std::getenv("DKVDISP");
        char letter = forced ? forced[0] : detect_adapter();
        screen.detected_type = type_of_letter(letter);
        screen.detected_segment = video_segment_of(screen.detected_type);
        *type = screen.detected_type;
    }
    if (*type < display_dos || *type > display_vga)
        *type = display_dos;  // a damaged configuration: fall back to the safe type
    screen.display_type = *type;
    cfg_set_screen_method(*type);
    geometry_from_settings();
    screen.video_segment = video_segment_of(screen.display_type);
    if (cfg_bios_screen_size() && (cfg_bios_ax() != 0 || cfg_bios_bx() != 0)) {
        bios_set_mode(cfg_use_color() ? 3 : 2, 0);
        bios_set_mode(cfg_bios_ax(), cfg_bios_bx());
    }
    compute_attributes(1);
    set_colour(colour_normal);
}

char detect_adapter() {
    // Tests and headless runs see a colour VGA; a terminal shows colours or it does not.
    if (key_input.source == KeySource::queue || terminal.colours) {
        cfg_set_use_color(true);
        return 'V';
    }
    return 'M';
}

void compute_attributes(int program_hardware) {
    screen.normal_attr = set_attribute(colour_normal);
    screen.current_attr = screen.normal_attr;
    screen.highlight_attr = set_attribute(colour_highlight);
    screen.status_attr = set_attribute(colour_status);
    screen.selector_attr = set_attribute(colour_selector);
    screen.blank_cell = uint16_t(screen.normal_attr << 8 | 0x20);
    const ColourSet& c = screen.colours;
    switch (screen.display_type) {
        case display_dos:
            if (program_hardware) ansi_write(cfg_use_color() ? "\033[=3h" : "\033[=2h");
            break;
        case display_cga:
            screen.cga_mode_on = cfg_use_color() ? 0x29 : 0x2D;
            scr_set_cga_regs(screen.cga_mode_on, uint8_t(set_attribute(colour_border) + 0x30));
            break;
        case display_ega:
        case display_vga:
            screen.border_register = uint8_t(adapter_colour(c.foreground[colour_border]) +
                                             8 * adapter_colour(c.background[colour_border]));
            break;
        default:
            break;
    }
    video.dirty = true;
}

void set_colour(int set) {
    screen.current_colour_set = int16_t(set);
    if (set < colour_normal || set > colour_selector) return;  // other sets change nothing
    if (screen.display_type != display_dos) {
        const uint8_t attributes[4] = {screen.normal_attr, screen.highlight_attr,
                                       screen.status_attr, screen.selector_attr};
        screen.current_attr = attributes[set];
        return;
    }
    const ColourSet& c = screen.colours;
    static constexpr unsigned renditions[4][2] = {{0, 0}, {1, 1}, {5, 5}, {1, 5}};
    const unsigned* r = renditions[c.kind[set] & 3];
    char sequence[48];
    std::snprintf(sequence, sizeof sequence, "\033[0;%u;%u;3%u;4%u;5%um", r[0], r[1],
                  unsigned(c.foreground[set] & 7), unsigned(c.background[set] & 7),
                  unsigned(c.foreground[colour_border] & 7));
    ansi_write(sequence);
}

void set_console_mode(int mode) {
    if (mode == 2 ? !screen.console_saved_valid : !cfg_raw_mode()) return;
    // The DOS console's device information word; bit 5 is raw mode. Our terminal is always read
    // raw, so only the recorded state changes.
    uint8_t info = terminal.dos_console_info;
    if (!screen.console_saved_valid) {
        screen.console_saved = info;
        screen.console_saved_valid = true;
    }
    if (mode == 0)
        info = uint8_t(info & ~0x20);
    else if (mode == 1)
        info = uint8_t(info | 0x20);
    else
        info = screen.console_saved;
    terminal.dos_console_info = info;
    scr_sync_cursor(1);
}

void restore_display() {
    set_console_mode(2);
    int16_t type = screen.display_type;
    uint16_t segment = screen.video_segment;
    screen.display_type = screen.detected_type;
    screen.video_segment = screen.detected_segment;
    if (cfg_bios_screen_size() && (cfg_bios_exit_ax() != 0 || cfg_bios_exit_bx() != 0)) {
        bios_set_mode(cfg_use_color() ? 3 : 2, 0);
        bios_set_mode(cfg_bios_exit_ax(), cfg_bios_exit_bx());
    }
    compute_attributes(1);
    screen.display_type = type;
    screen.video_segment = segment;
    scr_clear(1);
}

void crit_install() {
    critical_error_clear();
    critical_error.trap_installed = true;
}

void crit_remove() { critical_error.trap_installed = false; }

CritTrapGuard::~CritTrapGuard() {
    if (critical_error.trap_installed) crit_remove();
}

int crit_code() { return critical_error_code(); }

}  // namespace dkv
