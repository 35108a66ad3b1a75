// Every setting of the program with its built-in default: the values the configuration menus edit
// and the configuration file stores. Plain data that every layer reads directly; the colour sets,
// keyboard macros and the live screen values (display type, rows, columns) belong to the screen and
// editors and are not here.
//
// Yes/no flags hold 0 or 1, choices a 0-based index into the menu's list of texts, numbers any
// 16-bit value unless a maximum is given. Each field's comment gives the menu label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dkv {

// Rows of the extraction table, in its search order (also the configuration file's order).
enum ExtractionRow : int {
    extract_arc,
    extract_ark,
    extract_lbr,
    extract_lzh,
    extract_lzs,
    extract_pak,
    extract_pka,
    extract_zip,
    extract_zoo,
    extract_arj,
    extract_gif,
    extract_sdn,
    extract_bmp,
    extract_pcx,
    extract_tif,
    extract_hyp,
    extraction_rows
};

// Values of an extraction setting: archive rows use all three, picture rows and LBR/LZH/HYP 0 or 1.
constexpr uint16_t extract_no = 0, extract_yes = 1, extract_only_comments = 2;

// "File name style" choices.
constexpr uint16_t name_style_separate = 0, name_style_dotted = 1;  // "FN  EXT", "FN.EXT"

// "Date style" choices.
constexpr uint16_t date_mdy = 0, date_dmy = 1, date_ymd = 2, date_dd_mon_yy = 3;
// "mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87"

// Order in which typed dates are read (derived from "Date style" by derive_date_order).
enum class DateOrder : uint8_t { month_day_year, day_month_year, year_month_day };

// "Archive file delImiter" and "DeliMiter around first of comment/category" choices.
constexpr uint16_t delim_none = 0, delim_paren = 1, delim_angle = 2, delim_bracket = 3;
// "none", "(...)", "<...>", "[...]"

// "Printer port Name" choices: "PRN", "LPT1", "LPT2", "LPT3", "EPT".
constexpr uint16_t port_prn = 0, port_lpt1 = 1, port_lpt2 = 2, port_lpt3 = 3, port_ept = 4;

// "Screen writing method" choices: "DOS", "MDA", "CGA", "EGA", "VGA" (the DisplayType numbers).
constexpr uint16_t method_dos = 0, method_mda = 1, method_cga = 2, method_ega = 3, method_vga = 4;

// Number of entries of each choice list (the menus hold their texts).
constexpr uint16_t name_style_choices_count = 2, date_style_choices_count = 4,
                   delimiter_choices_count = 4, printer_port_choices_count = 5;

// Limits enforced when a value is entered.
constexpr uint16_t max_comment_length = 1023;  // "Longest allowed Comment"
constexpr uint16_t max_category_length = 64;   // "Longest allowed category"
constexpr uint16_t max_wrapped_lines = 20;     // "MaX wrapped print lines per file"
constexpr uint16_t max_wrap_indent = 100;      // "Indentation for Wrapped lines"

// Longest stored strings (characters, without terminator).
constexpr size_t auto_category_chars = 25;   // "Auto cateGory string"
constexpr size_t start_path_chars = 66;      // "Indexing sTarts from" as stored: "X:" + path
constexpr size_t selection_list_chars = 32;  // "Selection list"
constexpr size_t sort_keys_chars = 32;       // "Sort Keys"

// One entry of the "Configured Exception list": a file name (at most 8) and extension (at most 3),
// either may hold wildcards, either may be empty (not both).
struct ExceptionSpec {
    std::string name;
    std::string extension;
};

// A drive setting: the drive letter is the first character of both strings, which are kept ready
// for use as the drive's root and its match-all search pattern.
struct DriveSetting {
    std::string root = "A:\\";        // "A:\"
    std::string pattern = "A:\\*.*";  // "A:\*.*"
    char letter() const { return root.empty() ? 'A' : root[0]; }
    void set_letter(char c);  // sets the first character of both strings
};

struct Settings {
    // --- Drives and indexing ("Indexing configuration menu", "Dskvault Indexing Menu") ---
    DriveSetting index_drive1;           // "Indexing drive number 1" / "First indexing drive"
    DriveSetting index_drive2;           // "Indexing drive number 2" / "Second indexing drive"
    DriveSetting label_drive;            // "LaBeling drive"
    std::string start_path = "A:";       // "Indexing sTarts from": "X:" then the path, at most 66
    std::string auto_category;           // "Auto cateGory string", at most 25
    uint16_t make_id_entries = 1;        // "Make .ID entries (allows disk/subdir comments)"
    uint16_t ask_before_replacing = 0;   // "Ask Before replacing"
    uint16_t auto_comment = 0;           // "Auto coMment after disk indexed"
    uint16_t auto_category_on = 0;       // "Auto caTegory for all files"
    uint16_t ask_before_extracting = 0;  // "Ask before eXtracting archive info"
    uint16_t extract_comments = 0;       // "Extract comments from archive files"
    uint16_t dummy_subdirs = 0;          // "DummY entries include subdir tree"
    uint16_t index_hidden = 0;           // "Index Hidden files"
    uint16_t ignore_backed_up = 0;       // "Ignore bacKed up files"
    // Extraction table settings, by ExtractionRow: 0 no, 1 yes, 2 only comments; all 1.
    uint16_t extraction[extraction_rows] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    // --- "Printer configuration menu" ---
    uint16_t paper_width = 80;         // "Paper Width excluding right margin"
    uint16_t paper_length = 66;        // "Paper Length"
    uint16_t left_margin = 0;          // "Left Margin"
    uint16_t top_margin = 3;           // "Top margin"
    uint16_t bottom_margin = 8;        // "Bottom margin"
    uint16_t use_form_feeds = 1;       // "Use Form feeds"
    uint16_t pause_at_breaks = 0;      // "Pause at page breaks"
    uint16_t printer_port = port_prn;  // "Printer port Name" (choice)

    // --- "Postscript Printer Setup" ---
    uint16_t use_postscript = 0;   // "Use Postscript printer"
    uint16_t disk_postscript = 0;  // "Disk output also postscript"
    uint16_t landscape = 0;        // "Landscape output"
    uint16_t font_size = 10;       // "Font Size (points)"
    uint16_t extra_spacing = 2;    // "Extra line spacing (points)"

    // --- "Database size limits" (defaults lowered on small memory: defaults_for_memory) ---
    uint16_t max_files = 3000;      // "Maximum number of Files"
    uint16_t max_subdirs = 600;     // "Maximum number of Subdirectories"
    uint16_t max_disks = 300;       // "Maximum number of Disks"
    uint16_t comment_length = 64;   // "Longest allowed Comment", at most 1023
    uint16_t category_length = 64;  // "Longest allowed category", at most 64

    // --- "Screen, keyboard and miscellaneous configuration" ---
    uint16_t manual_cursor = 0;       // "MaNual cursor motion in menus"
    uint16_t ibm_function_keys = 1;   // "Function key layout matching IBM"
    uint16_t bios_keyboard = 0;       // "Use BIOS to read Keyboard"
    uint16_t inverted_pgup_pgdn = 0;  // "Inverted meaning for PgUp/PgDn"
    uint16_t create_bak = 1;          // "Create .BAK files"
    uint16_t alarm_off = 0;           // "Enable Alarm sound", stored inverted: 1 = alarm off
    uint16_t change_prompt = 1;       // "Change Prompt in DOS shell"
    uint16_t strip_high_bit = 0;      // "Strip High-bit when viewing files"
    uint16_t use_color = 0;           // "Use color" (display detection turns it on for colour)
    uint16_t use_mouse = 0;           // "Use Mouse"
    uint16_t mouse_sensitivity = 50;  // "Mouse Sensitivity"

    // --- "Video board configuration" ---
    uint16_t screen_method = method_dos;  // "Screen writing method (changes only on menu exit)":
                                          // menu copy, set from the detected display type
    uint16_t dos_prompts = 0;             // "Use DOS calls for prompts (for screen readers)"
    uint16_t suppress_snow = 0;           // "Suppress snoW on CGA"
    uint16_t raw_mode = 0;                // "Raw Mode screen output"
    uint16_t bios_screen_size = 0;        // "Use BIOS call to set screen size"
    uint16_t bios_ax = 0;                 // "AX value for BIOS call"
    uint16_t bios_bx = 0;                 // "BX value for BIOS call"
    uint16_t screen_width = 80;           // "Screen wIdth" (menu copy of the live column count)
    uint16_t screen_height = 25;          // "Screen Height" (menu copy of the live row count)
    uint16_t bios_exit_ax = 0;            // "AX value for BIOS call on exit or push-to-DOS"
    uint16_t bios_exit_bx = 0;            // "BX Value for BIOS call on exit or push-to-DOS"

    // --- "Default Sorting and Selection Options" ---
    std::string selection_list;  // "Selection list", at most 32
    std::string sort_keys;       // "Sort Keys", at most 32

    // --- "Output fields configuration menu" ("Print File name and extension plus") ---
    uint16_t field_duplicate = 0;  // "DuPlicate flag"
    uint16_t field_size = 1;       // "Size"
    uint16_t field_date = 1;       // "Date"
    uint16_t field_time = 1;       // "Time"
    uint16_t field_seconds = 1;    // "SEconds"
    uint16_t field_volume = 1;     // "Volume"
    uint16_t field_subdir = 1;     // "SuBdirectory"
    uint16_t field_archive = 1;    // "Archive file name"
    uint16_t field_comment = 1;    // "Comment"
    uint16_t field_category = 1;   // "CateGory"

    // --- "Output format configuration menu" ---
    uint16_t blank_between_headers = 0;         // "Number of Blank lines between headers"
    uint16_t blank_after_headers = 0;           // "Number of blank lines after Headers"
    uint16_t name_style = name_style_separate;  // "File name style" (choice)
    uint16_t date_style = date_mdy;             // "Date style" (choice)
    uint16_t archive_delimiter = delim_none;    // "Archive file delImiter" (choice)
    uint16_t comment_delimiter =
        delim_none;                     // "DeliMiter around first of comment/category" (choice)
    uint16_t width_subdir = 0;          // "Field width for Subdirectories" (0 = variable)
    uint16_t width_archive = 0;         // "Field width for Archive name" (0 = variable)
    uint16_t width_comment = 0;         // "Field width for Comment or category" (0 = variable)
    uint16_t comments_first = 0;        // "Print comments bEfore categories"
    uint16_t new_line_for_comment = 0;  // "Always start New line for comment/category info"
    uint16_t max_wrapped = 2;           // "MaX wrapped print lines per file", at most 20
    uint16_t wrap_indent = 0;           // "Indentation for Wrapped lines", at most 100
    DateOrder date_order = DateOrder::month_day_year;  // derived from date_style

    // --- "Configured Exception list" (selection option 13 leaves these out) ---
    std::vector<ExceptionSpec> exception_list{{"COMMAND", "COM"}};

    // --- Kept in the configuration file for compatibility, no effect ---
    uint16_t reserved_flag7 = 0;
    uint16_t reserved_flag27 = 0;
    uint16_t reserved_words[6] = {0, 0, 0, 0, 0, 0};
};

extern Settings settings;

// Sets every setting to its built-in default (start-up calls this before reading the
// configuration file).
void reset_settings();

// Lowers the size-limit defaults when little memory is free: 3000/600/300 files, subdirectories and
// disks with more than 119,000 bytes free, else 1000/200/100.
void defaults_for_memory(uint64_t free_bytes);

// Sets date_order from date_style; a style above 3 is reset to "mm/dd/yy" first.
void derive_date_order();

// Brings values that only a damaged configuration file can hold back within what the menus
// allow, before any other part relies on them: a choice past its list becomes its first entry,
// a number above its maximum the maximum.
void limit_settings();

}  // namespace dkv
