// The screen driver: the model of the text screen (display type, geometry, cursor, colours, the rows
// kept for a menu box) and every primitive that writes to it. Direct types write cells into the
// emulated video memory (platform/terminal_screen.h); the "DOS" type writes an ANSI text stream, as
// it would through DOS and an ANSI console driver.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// The "Screen writing method".
enum DisplayType : int16_t {
    display_detect = -1,  // only as the argument of set_display
    display_dos = 0,
    display_mda = 1,
    display_cga = 2,
    display_ega = 3,
    display_vga = 4,
};

// Colour sets: 0 Normal text, 1 Highlights, 2 Status info, 3 Selector bar, 4 Border color.
enum ColourSetNumber : int {
    colour_normal = 0,
    colour_highlight = 1,
    colour_status = 2,
    colour_selector = 3,
    colour_border = 4,
};

// Colour kinds.
enum ColourKind : int { kind_plain = 0, kind_bright = 1, kind_blink = 2, kind_bright_blink = 3 };

// The five colour sets as the configuration file stores them: kinds, foregrounds, backgrounds
// (ANSI colour numbers 0..7).
struct ColourSet {
    uint16_t kind[5];
    uint16_t foreground[5];
    uint16_t background[5];
};

// The built-in colours.
ColourSet default_colours();

struct ScreenState {
    int16_t display_type = display_dos;
    uint16_t video_segment = 0;
    uint16_t columns = 80;
    uint16_t rows = 25;
    int16_t centre_column = 40;
    uint16_t cursor_offset = 0;  // 2 x (row x columns + column)
    uint8_t current_attr = 0x07;
    uint16_t blank_cell = 0x0720;
    uint8_t normal_attr = 0x07;
    uint8_t highlight_attr = 0x0F;
    uint8_t status_attr = 0x70;
    uint8_t selector_attr = 0x50;
    int16_t current_colour_set = 0;
    uint8_t cga_mode_off = 0x01;
    uint8_t cga_mode_on = 0x2D;
    uint16_t scroll_top = 0;
    bool menu_drawn = false;
    uint16_t next_message_row = 0;
    uint16_t below_menu_row = 0;
    bool below_menu_dirty = false;
    int16_t detected_type = display_dos;
    uint16_t detected_segment = 0;
    uint8_t console_saved = 0;
    bool console_saved_valid = false;

    // Emulated adapter registers, so that the hardware programming can be observed.
    uint8_t cga_mode_register = 0;
    uint8_t cga_colour_register = 0;
    uint8_t border_register = 0;

    ColourSet colours = default_colours();
};

extern ScreenState screen;

// Back to the state at program start (tests); also sizes the video memory to 80 x 25, blank.
void reset_screen();

// Video segment of a display type (0 for DOS and unknown types).
uint16_t video_segment_of(int type);

// Adapter colour of an ANSI colour number (0..7; higher bits ignored).
uint8_t adapter_colour(unsigned ansi);

// Writers. "to_screen" 0 sends the same text to the output channel instead (out_char and
// out_string of output/stream/output_stream.h): scr_puts without its highlight marks and with
// 0x0B as a newline, so that one formatting routine serves the screen and printed listings.
void scr_clear(int enable);
void scr_clear_eol(int enable);
void scr_erase(int n, int enable);
void scr_sync_cursor(int enable);
void scr_set_cga_regs(uint8_t mode_value, uint8_t colour_value);
void scr_make_room(int n);
void scr_advance(int n, int to_screen);
void scr_putc(char c, int to_screen);
void scr_puts(const char* text, int to_screen);
void scr_puts(const std::string& text, int to_screen);
void scr_puts_hl(const char* text);
void scr_puts_hl(const std::string& text);
void scr_put_field(int width, const char* text, int to_screen);
void scr_put_field(int width, const std::string& text, int to_screen);
void scr_put_field_hl(int width, const char* text);
void scr_put_field_hl(int width, const std::string& text);
void scr_paint_bar(int n);
void scr_paint_shadow(int n);
void scr_paint_normal(int n);

// Display set-up.
void set_display(
    int16_t* type);     // *type == -1: detect (DKVDISP or the terminal); result stored back
char detect_adapter();  // 'M', 'C', 'E', 'V' or 'D'
void compute_attributes(int program_hardware);
void set_colour(int set);
void set_console_mode(int mode);  // 0 cooked, 1 raw, 2 as at start
void restore_display();

// The critical-error trap around drive access: install sets the code to 0; a failing DOS call then
// records (its error code & 0x7F) + 1 and fails. Read the code with crit_code().
void crit_install();
void crit_remove();
int crit_code();

// The trap installed for a scope and removed on every way out of it (unless the code already
// removed it, to show a message without the trap). The recorded code stays readable after.
class CritTrapGuard {
public:
    CritTrapGuard() { crit_install(); }
    ~CritTrapGuard();
    CritTrapGuard(const CritTrapGuard&) = delete;
    CritTrapGuard& operator=(const CritTrapGuard&) = delete;
};

}  // namespace dkv
