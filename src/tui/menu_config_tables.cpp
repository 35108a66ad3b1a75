/*
 * Lays out the configuration screens as constant arrays that the menu engine walks, with value
 * rows pointing straight into the global settings, so an edit changes the setting at once. Submenu
 * rows link the tables into a tree under primary_config_menu, and the last row of each table
 * leaves it. The four numbers in braces are the row's up, down, left and right neighbours, counted
 * with the header as 0. Inserting or removing a row therefore means renumbering the neighbours and
 * the header's final number, which here names the return row as the one first selected.
 */
#include "tui/menu_builders.h"
#include "tui/menu_tables.h"

namespace dkv {

using namespace menu_rows;

// The setting holds a position in this list, so 0 is PRN and 4 is EPT; reordering the texts would
// change what an already stored number means. The empty text ends the list and is never selected.
const char* const printer_port_choices[] = {"PRN", "LPT1", "LPT2", "LPT3", "EPT", ""};
// Positions 0 and 1 match what a yes/no row stores, so both kinds of row can share the extraction
// array; only a choice row can store 2. The space in " NO" keeps it as wide as "YES".
const char* const extraction_choices[] = {" NO", "YES", "Only comments", ""};
// The chosen position is also what cmd::screen_method receives when video_menu is left, so the
// order matters beyond the display.
const char* const screen_method_choices[] = {"DOS", "MDA", "CGA", "EGA", "VGA", ""};
// The two spaces in the first text are part of the sample it shows.
const char* const name_style_choices[] = {"FN  EXT", "FN.EXT", ""};
// The last style is the longest at 9 characters, which is the width its row in format_menu
// reserves. A longer style would need a wider field there.
const char* const date_style_choices[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87", ""};
// Shared by the archive and comment delimiter rows of format_menu, which keep separate indices, so
// a text added here appears in both.
const char* const delimiter_choices[] = {"none", "(...)", "<...>", "[...]", ""};

namespace {
// Another name for the global settings, not a copy, so &s.field is the address of the live
// setting.
constexpr Settings& s = settings;
// Gives the address of one format's word in the extraction array. Rows name the format by its
// enumerator, so their order on screen need not follow the array.
constexpr uint16_t* x(ExtractionRow row) { return &settings.extraction[row]; }
}  // namespace

// A single column, so left and right name the row itself; they cannot be 0, which would make it
// unselectable. The return row runs cmd::size_limits with 5 first, and a result of 1 from it keeps
// this menu open. Esc takes the same path, because it activates the first leaving row.
const MenuItem primary_config_menu[] = {
    header("Primary Configuration Menu", 1, -13, -18, 0, 19, 17, 12),
    submenu("Printer configuration", 'P', 0, 3, -16, printer_menu, {1, 2, 1, 1}),
    submenu("SiZe limits", 'Z', 2, 4, -16, size_limits_menu, {1, 3, 2, 2}),
    submenu("Indexing options", 'I', 0, 5, -16, indexing_config_menu, {2, 4, 3, 3}),
    submenu("Screen, keyboard and Miscellaneous", 'M', 21, 6, -16, screen_menu, {3, 5, 4, 4}),
    submenu("Default sorting/selection options", 'D', 0, 7, -16, sorting_menu, {4, 6, 5, 5}),
    command("Keyboard macros", 'K', 0, 8, -16, cmd::keyboard_macros, {5, 7, 6, 6}, arg(1)),
    list("Configured Exception list", 'E', 11, 9, -16, 0, &s.exception_list, {6, 8, 7, 7}),
    submenu("Which fields to print", 'W', 0, 10, -16, fields_menu, {7, 9, 8, 8}),
    submenu("Output Format", 'F', 7, 11, -16, format_menu, {8, 10, 9, 9}),
    command("Load configuration file", 'L', 0, 13, -16, cmd::load_configuration, {9, 11, 10, 10},
            arg(0)),
    command("Save configuration file", 'S', 0, 14, -16, cmd::save_configuration, {10, 12, 11, 11}),
    last(leave("Return to previous menu", 'R', 0, 16, -16, {11, 12, 12, 12}, cmd::size_limits,
               arg(5))),
};

const MenuItem printer_menu[] = {
    header("Printer configuration menu", 1, -13, -22, 0, 22, 15, 10),
    number("Paper Width excluding right margin", 'W', 6, 3, -20, 18, 3, &s.paper_width,
           {1, 2, 1, 1}),
    number("Paper Length", 'L', 6, 4, -20, 18, 3, &s.paper_length, {1, 3, 2, 2}),
    number("Left Margin", 'M', 5, 5, -20, 18, 3, &s.left_margin, {2, 4, 3, 3}),
    number("Top margin", 'T', 0, 6, -20, 18, 3, &s.top_margin, {3, 5, 4, 4}),
    number("Bottom margin", 'B', 0, 7, -20, 18, 3, &s.bottom_margin, {4, 6, 5, 5}),
    yes_no("Use Form feeds", 'F', 4, 8, -20, 18, &s.use_form_feeds, {5, 7, 6, 6}),
    yes_no("Pause at page breaks", 'P', 0, 9, -20, 18, &s.pause_at_breaks, {6, 8, 7, 7}),
    choice("Printer port Name", 'N', 13, 10, -20, 17, 4, printer_port_choices, &s.printer_port,
           {7, 9, 8, 8}),
    submenu("POstscript printer setup", 'O', 1, 12, -20, postscript_menu, {8, 10, 9, 9}),
    last(leave("Return to primary configuration menu", 'R', 0, 14, -20, {9, 10, 10, 10})),
};

// No row depends on another: landscape, font size and spacing can be changed while use_postscript
// is 0, and they keep their values when it is switched.
const MenuItem postscript_menu[] = {
    header("Postscript Printer Setup", 1, -12, -20, 0, 20, 10, 6),
    yes_no("Use Postscript printer", 'P', 4, 3, -18, 16, &s.use_postscript, {1, 2, 1, 1}),
    yes_no("Disk output also postscript", 'D', 0, 4, -18, 16, &s.disk_postscript, {1, 3, 2, 2}),
    yes_no("Landscape output", 'L', 0, 5, -18, 16, &s.landscape, {2, 4, 3, 3}),
    number("Font Size (points)", 'S', 5, 6, -18, 16, 3, &s.font_size, {3, 5, 4, 4}),
    number("Extra line spacing (points)", 'E', 0, 7, -18, 16, 3, &s.extra_spacing, {4, 6, 5, 5}),
    last(leave("Return to previous menu", 'R', 0, 9, -18, {5, 6, 6, 6})),
};

// The first three limits are plain numbers, so 70000 would be stored as 4464, while the comment
// and category lengths are lowered to their maximum. Widths 6, 4 and 2 at columns 15, 17 and 19
// end on the same column. cmd::size_limits appears twice: with 6 its output goes below the box and
// the menu stays, with 5 it runs on leaving.
const MenuItem size_limits_menu[] = {
    header("Database size limits", 1, -10, -22, 0, 22, 13, 7),
    number("Maximum number of Files", 'F', 18, 3, -20, 15, 6, &s.max_files, {1, 2, 1, 1}),
    number("Maximum number of Subdirectories", 'S', 18, 4, -20, 15, 6, &s.max_subdirs,
           {1, 3, 2, 2}),
    number("Maximum number of Disks", 'D', 18, 5, -20, 15, 6, &s.max_disks, {2, 4, 3, 3}),
    command("Allocate Memory and display status", 'M', 9, 7, -20, cmd::size_limits, {3, 5, 4, 4},
            arg(6)),
    number_max("Longest allowed Comment", 'C', 16, 9, -20, 17, 4, max_comment_length,
               &s.comment_length, {4, 6, 5, 5}),
    number_max("Longest allowed category", 'L', 0, 10, -20, 19, 2, max_category_length,
               &s.category_length, {5, 7, 6, 6}),
    last(leave("Return to primary configuration menu", 'R', 0, 12, -20, {6, 7, 7, 7},
               cmd::size_limits, arg(5))),
};

// The two drives use the digits 1 and 2 as hot keys; pressing 1 selects the first drive and asks
// for its letter. The two submenu rows at the end lead to the tables that hold the per-format
// switches.
const MenuItem indexing_config_menu[] = {
    header("Indexing configuration menu", 1, -13, -32, 0, 32, 17, 12),
    drive("Indexing drive number 1", '1', 22, 3, -28, 28, &s.index_drive1, {1, 2, 1, 1}),
    drive("Indexing drive number 2", '2', 22, 4, -28, 28, &s.index_drive2, {1, 3, 2, 2}),
    yes_no("Make .ID entries (allows disk/subdir comments)", 'D', 7, 5, -28, 26, &s.make_id_entries,
           {2, 4, 3, 3}),
    yes_no("Ask Before replacing", 'B', 4, 6, -28, 26, &s.ask_before_replacing, {3, 5, 4, 4}),
    yes_no("Auto coMment after disk indexed", 'M', 7, 7, -28, 26, &s.auto_comment, {4, 6, 5, 5}),
    yes_no("Auto caTegory for all files", 'T', 7, 8, -28, 26, &s.auto_category_on, {5, 7, 6, 6}),
    yes_no("Ask before eXtracting archive info", 'X', 12, 9, -28, 26, &s.ask_before_extracting,
           {6, 8, 7, 7}),
    yes_no("Extract comments from archive files", 'E', 0, 10, -28, 26, &s.extract_comments,
           {7, 9, 8, 8}),
    text("Auto cateGory string", 'G', 9, 11, -28, 2, 25, &s.auto_category, {8, 10, 9, 9}),
    submenu("File extensions for Archive information extraction", 'A', 20, 13, -28, archive_menu,
            {9, 11, 10, 10}),
    submenu("File extensions for graPhics information extraction", 'P', 23, 14, -28, graphics_menu,
            {10, 12, 11, 11}),
    last(leave("Return to primary configuration menu", 'R', 0, 16, -28, {11, 12, 12, 12})),
};

// Two columns, with rows 1 to 6 on the left and 7 to 12 on the right, so left and right link row n
// with n + 6: ARC (1) with LZS (7). Down from the foot of either column goes to row 13, and up
// from 13 returns to the left column at 6. HYP, LBR, LZH and LZS are yes/no rows, so they cannot
// be set to comments only.
const MenuItem archive_menu[] = {
    header("Archive file extraction configuration menu", 1, -21, -28, 0, 28, 11, 13),
    choice("ARC", 'C', 2, 3, -19, -11, 13, extraction_choices, x(extract_arc), {1, 2, 1, 7}),
    choice("ARJ", 'J', 2, 4, -19, -11, 13, extraction_choices, x(extract_arj), {1, 3, 2, 8}),
    choice("ARK", 'A', 0, 5, -19, -11, 13, extraction_choices, x(extract_ark), {2, 4, 3, 9}),
    yes_no("HYP", 'Y', 1, 6, -19, -11, x(extract_hyp), {3, 5, 4, 10}),
    yes_no("LBR", 'L', 0, 7, -19, -11, x(extract_lbr), {4, 6, 5, 11}),
    yes_no("LZH", 'H', 2, 8, -19, -11, x(extract_lzh), {5, 13, 6, 12}),
    yes_no("LZS", 'S', 2, 3, 4, 11, x(extract_lzs), {7, 8, 1, 7}),
    choice("PAK", 'P', 0, 4, 4, 11, 13, extraction_choices, x(extract_pak), {7, 9, 2, 8}),
    choice("PKA", 'K', 1, 5, 4, 11, 13, extraction_choices, x(extract_pka), {8, 10, 3, 9}),
    choice("SDN", 'D', 1, 6, 4, 11, 13, extraction_choices, x(extract_sdn), {9, 11, 4, 10}),
    choice("ZIP", 'Z', 0, 7, 4, 11, 13, extraction_choices, x(extract_zip), {10, 12, 5, 11}),
    choice("ZOO", 'O', 1, 8, 4, 11, 13, extraction_choices, x(extract_zoo), {11, 13, 6, 12}),
    last(leave("Return to indexing configuration menu", 'R', 0, 10, -21, {6, 13, 13, 13})),
};

// These switches live in the same extraction array as the archive formats, reached through x(),
// and are plain yes/no rows.
const MenuItem graphics_menu[] = {
    header("Graphics file extraction configuration menu", 1, -21, -25, 0, 25, 9, 5),
    yes_no("BMP", 'B', 0, 3, -17, 17, x(extract_bmp), {1, 2, 1, 1}),
    yes_no("GIF", 'G', 0, 4, -17, 17, x(extract_gif), {1, 3, 2, 2}),
    yes_no("PCX", 'P', 0, 5, -17, 17, x(extract_pcx), {2, 4, 3, 3}),
    yes_no("TIF", 'T', 0, 6, -17, 17, x(extract_tif), {3, 5, 4, 4}),
    last(leave("Return to indexing configuration menu", 'R', 0, 8, -21, {4, 5, 5, 5})),
};

// The first row acts on the menu while it is open, because moves_after reads manual_cursor after
// the toggle: switching it on leaves the selector on row 1, and switching it off moves it to row
// 2. The alarm row is inverted because the setting is alarm_off, so a stored 1 shows " NO" for
// "Enable Alarm sound".
const MenuItem screen_menu[] = {
    header("Screen, keyboard and miscellaneous configuration", 1, -24, -28, 0, 28, 20, 14),
    yes_no("MaNual cursor motion in menus", 'N', 2, 4, -26, 24, &s.manual_cursor, {1, 2, 1, 1}),
    yes_no("Function key layout matching IBM", 'F', 0, 5, -26, 24, &s.ibm_function_keys,
           {1, 3, 2, 2}),
    yes_no("Use BIOS to read Keyboard", 'K', 17, 6, -26, 24, &s.bios_keyboard, {2, 4, 3, 3}),
    yes_no("Inverted meaning for PgUp/PgDn", 'I', 0, 7, -26, 24, &s.inverted_pgup_pgdn,
           {3, 5, 4, 4}),
    yes_no("Create .BAK files", 'B', 8, 8, -26, 24, &s.create_bak, {4, 6, 5, 5}),
    yes_no_inverted("Enable Alarm sound", 'A', 7, 9, -26, 24, &s.alarm_off, {5, 7, 6, 6}),
    yes_no("Change Prompt in DOS shell", 'P', 7, 10, -26, 24, &s.change_prompt, {6, 8, 7, 7}),
    yes_no("Strip High-bit when viewing files", 'H', 6, 11, -26, 24, &s.strip_high_bit,
           {7, 9, 8, 8}),
    yes_no("Use color", 'U', 0, 12, -26, 24, &s.use_color, {8, 10, 9, 9}),
    yes_no("Use Mouse", 'M', 4, 13, -26, 24, &s.use_mouse, {9, 11, 10, 10}),
    number("Mouse Sensitivity", 'S', 6, 14, -26, 24, 3, &s.mouse_sensitivity, {10, 12, 11, 11}),
    command("Set Colors", 'C', 4, 16, -26, cmd::colours, {11, 13, 12, 12}),
    submenu("Video board configuration", 'V', 0, 17, -26, video_menu, {12, 14, 13, 13}),
    last(leave("Return to primary configuration menu", 'R', 0, 19, -26, {13, 14, 14, 14})),
};

// Row 5 is a label, so row 4 goes down to 6 and row 6 goes up to 4; a link to 5 would leave the
// selector where it was. Changing the method only steps its index. The return row passes the
// address of screen_method, so the command sees the value as it stands on leaving.
const MenuItem video_menu[] = {
    header("Video board configuration", 1, -12, -35, 0, 35, 19, 13),
    choice("Screen writing method (changes only on menu exit)", 'S', 0, 3, -33, 25, 4,
           screen_method_choices, &s.screen_method, {1, 2, 1, 1}),
    yes_no("Use DOS calls for prompts (for screen readers)", 'D', 4, 4, -33, 25, &s.dos_prompts,
           {1, 3, 2, 2}),
    yes_no("Suppress snoW on CGA", 'W', 12, 5, -33, 25, &s.suppress_snow, {2, 4, 3, 3}),
    yes_no("Raw Mode screen output", 'M', 4, 6, -33, 25, &s.raw_mode, {3, 6, 4, 4}),
    label("Please read the documentation before changing following parameters", 8, -33),
    yes_no("Use BIOS call to set screen size", 'U', 0, 10, -33, 25, &s.bios_screen_size,
           {4, 7, 6, 6}),
    number("AX value for BIOS call", 'A', 0, 11, -33, 23, 5, &s.bios_ax, {6, 8, 7, 7}),
    number("BX value for BIOS call", 'B', 0, 12, -33, 23, 5, &s.bios_bx, {7, 9, 8, 8}),
    number("Screen wIdth", 'I', 8, 13, -33, 23, 5, &s.screen_width, {8, 10, 9, 9}),
    number("Screen Height", 'H', 7, 14, -33, 23, 5, &s.screen_height, {9, 11, 10, 10}),
    number("AX value for BIOS call on exit or push-to-DOS", 'X', 1, 15, -33, 23, 5, &s.bios_exit_ax,
           {10, 12, 11, 11}),
    number("BX Value for BIOS call on exit or push-to-DOS", 'V', 3, 16, -33, 23, 5, &s.bios_exit_bx,
           {11, 13, 12, 12}),
    last(leave("Return to previous configuration menu", 'R', 0, 18, -33, {12, 13, 13, 13},
               cmd::screen_method, &s.screen_method)),
};

// Hot keys win over typing: on the selection list row, K opens the sort keys, while Q starts an
// edit with Q as its first character. Enter starts an edit without that difference. Both fields
// are 32 wide from column -8 and so end at 23, inside the box edge at 25.
const MenuItem sorting_menu[] = {
    header("Default Sorting and Selection Options", 1, -18, -25, 0, 25, 7, 3),
    text("Selection list", 'S', 0, 3, -23, -8, 32, &s.selection_list, {1, 2, 1, 1}),
    text("Sort Keys", 'K', 5, 4, -23, -8, 32, &s.sort_keys, {1, 3, 2, 2}),
    last(leave("Return to previous menu", 'R', 0, 6, -23, {2, 3, 3, 3})),
};

// The label takes index 1, so the first selectable row is 2 and its up link names itself. Rows 2
// to 6 and 7 to 11 form two columns linked by n + 5, such as Size (3) with SuBdirectory (8). Both
// columns lead down to 12, which leads back up to 6.
const MenuItem fields_menu[] = {
    header("Output fields configuration menu", 1, -16, -28, 0, 28, 12, 12),
    label("Print File name and extension plus", 3, -26),
    yes_no("DuPlicate flag", 'P', 2, 5, -21, -6, &s.field_duplicate, {2, 3, 2, 7}),
    yes_no("Size", 'S', 0, 6, -21, -6, &s.field_size, {2, 4, 3, 8}),
    yes_no("Date", 'D', 0, 7, -21, -6, &s.field_date, {3, 5, 4, 9}),
    yes_no("Time", 'T', 0, 8, -21, -6, &s.field_time, {4, 6, 5, 10}),
    yes_no("SEconds", 'E', 1, 9, -21, -6, &s.field_seconds, {5, 12, 6, 11}),
    yes_no("Volume", 'V', 0, 5, 1, 19, &s.field_volume, {7, 8, 2, 7}),
    yes_no("SuBdirectory", 'B', 2, 6, 1, 19, &s.field_subdir, {7, 9, 3, 8}),
    yes_no("Archive file name", 'A', 0, 7, 1, 19, &s.field_archive, {8, 10, 4, 9}),
    yes_no("Comment", 'C', 0, 8, 1, 19, &s.field_comment, {9, 11, 5, 10}),
    yes_no("CateGory", 'G', 4, 9, 1, 19, &s.field_category, {10, 12, 6, 11}),
    last(leave("Return to primary configuration menu", 'R', 0, 11, -26, {6, 12, 12, 12})),
};

// The label at index 7 is bypassed by linking 6 and 8 directly. The wrapped line count and the
// indentation are lowered to their maxima, while the other number rows keep the low 16 bits of
// what is entered, whatever their field width. Leaving runs cmd::date_order with the default
// constant 0, whether or not the date style was changed, and a result of 1 would keep the menu
// open.
const MenuItem format_menu[] = {
    header("Output format configuration menu", 1, -16, -31, 0, 31, 22, 15),
    number("Number of Blank lines between headers", 'B', 10, 3, -29, 23, 3,
           &s.blank_between_headers, {1, 2, 1, 1}),
    number("Number of blank lines after Headers", 'H', 28, 4, -29, 23, 3, &s.blank_after_headers,
           {1, 3, 2, 2}),
    choice("File name style", 'F', 0, 6, -29, 21, 9, name_style_choices, &s.name_style,
           {2, 4, 3, 3}),
    choice("Date style", 'D', 0, 7, -29, 21, 9, date_style_choices, &s.date_style, {3, 5, 4, 4}),
    choice("Archive file delImiter", 'I', 16, 8, -29, 22, 5, delimiter_choices,
           &s.archive_delimiter, {4, 6, 5, 5}),
    choice("DeliMiter around first of comment/category", 'M', 4, 9, -29, 22, 5, delimiter_choices,
           &s.comment_delimiter, {5, 8, 6, 6}),
    label("Enter 0 width to use variable field size", 11, -29),
    number("Field width for Subdirectories", 'S', 16, 12, -26, 24, 2, &s.width_subdir,
           {6, 9, 8, 8}),
    number("Field width for Archive name", 'A', 16, 13, -26, 24, 2, &s.width_archive,
           {8, 10, 9, 9}),
    number("Field width for Comment or category", 'C', 16, 14, -26, 24, 2, &s.width_comment,
           {9, 11, 10, 10}),
    yes_no("Print comments bEfore categories", 'E', 16, 16, -29, 23, &s.comments_first,
           {10, 12, 11, 11}),
    yes_no("Always start New line for comment/category info", 'N', 13, 17, -29, 23,
           &s.new_line_for_comment, {11, 13, 12, 12}),
    number_max("MaX wrapped print lines per file", 'X', 2, 18, -29, 24, 2, max_wrapped_lines,
               &s.max_wrapped, {12, 14, 13, 13}),
    number_max("Indentation for Wrapped lines", 'W', 16, 19, -29, 23, 3, max_wrap_indent,
               &s.wrap_indent, {13, 15, 14, 14}),
    last(leave("Return to primary configuration menu", 'R', 0, 21, -29, {14, 15, 15, 15},
               cmd::date_order)),
};

}  // namespace dkv
