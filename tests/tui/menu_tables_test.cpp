// Every menu table checked against the menus as they must appear: texts, hot keys and their marked
// characters, positions, kinds, widths, limits, neighbours, actions and the defaults of the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "tui/menu_tables.h"

namespace dkv {
namespace {

// One menu line below the title. The two columns count from the screen centre, so -32 is column 8
// on a screen 80 wide. mark_at is the zero-based place of the marked characters in text: in
// "Change cOnfiguration info" the O stands at 8. Labels have hot key 0 and nothing marked. Fields
// that a kind does not use hold 0 or an empty string, except argument, which holds -1.
struct ExpectedItem {
    const char* text;
    int hot_key;
    const char* marked;
    int mark_at, row, column, value_column;
    MenuKind kind;
    int value_width, maximum;
    // Neighbours are positions in the menu's array, where the title is entry 0 and the first item
    // entry 1. In the main menu "ABout Dskvault" is entry 8: up leads to 7, down to 10 because 9
    // is the label "Configuration", and right to 20, the item on the same row of the other column.
    // Its left neighbour is 8, the item itself, which keeps the selection where it is. Labels have
    // four zeros. Inserting an item shifts the numbers of those after it, in this table as in the
    // menu.
    struct {
        int up, down, left, right;
    } nav;
    const char* opens;      // title of the submenu
    int command, argument;  // argument -1: none, -2: the "Screen writing method" setting
    // Spelled as shown_default returns it: "yes", "inv-yes", a decimal number, a drive letter, the
    // text of a choice, or "empty" for a string with nothing in it. An empty string here means
    // that the default is not compared, as for the values of the indexing menu.
    const char* default_value;
};

// Title position, box edges and starting item of one menu. Rows count from the top of the screen,
// columns from its centre. initial is the entry selected when the menu first opens: 3 in the main
// menu is "^F quick find", while the printer menu's 10 is its last item, "Return to primary
// configuration menu".
struct ExpectedMenu {
    const char* title;
    int title_row, title_column, left, top, right, bottom, initial;
    // The title is not repeated here, so items[i] describes entry i + 1 of the menu array, and the
    // 24 items of the main menu are entries 1 to 24.
    std::vector<ExpectedItem> items;
};

// Laid out as a table, one row a line.
// clang-format off
const std::vector<ExpectedMenu> expected_menus = {
    {"Dskvault Main Menu", 1, -9, -36, 0, 36, 16, 3, {
        {"Major functions", 0, "", 0, 3, -34, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Add or label disks", 'A', "A", 0, 4, -32, 0, MenuKind::submenu, 0, 0, {1, 3, 2, 14}, "Dskvault Indexing Menu", 0, -1, ""},
        {"^F quick find", 'F' - '@', "^F", 0, 5, -32, 0, MenuKind::command, 0, 0, {2, 4, 3, 15}, "", 8, 1, ""},
        {"Print and other output menu", 'P', "P", 0, 6, -32, 0, MenuKind::submenu, 0, 0, {3, 5, 4, 16}, "File/volume listing Menu", 0, -1, ""},
        {"Write database to disk", 'W', "W", 0, 7, -32, 0, MenuKind::command, 0, 0, {4, 6, 5, 17}, "", 18, -1, ""},
        {"Display statistics", 'D', "D", 0, 8, -32, 0, MenuKind::command, 0, 0, {5, 7, 6, 18}, "", 22, -1, ""},
        {"^D - list directory", 'D' - '@', "^D", 0, 9, -32, 0, MenuKind::command, 0, 0, {6, 8, 7, 19}, "", 13, -1, ""},
        {"ABout Dskvault", 'B', "B", 1, 10, -32, 0, MenuKind::command, 0, 0, {7, 10, 8, 20}, "", 1, -1, ""},
        {"Configuration", 0, "", 0, 12, -34, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Get or merge database", 'G', "G", 0, 13, -32, 0, MenuKind::command, 0, 0, {8, 11, 10, 22}, "", 10, 0, ""},
        {"^G get database and CNF file", 'G' - '@', "^G", 0, 14, -32, 0, MenuKind::command, 0, 0, {10, 12, 11, 23}, "", 10, 1, ""},
        {"Change cOnfiguration info", 'O', "O", 8, 15, -32, 0, MenuKind::submenu, 0, 0, {11, 12, 12, 24}, "Primary Configuration Menu", 0, -1, ""},
        {"Database maintenance", 0, "", 0, 3, 4, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Add/modify Comments", 'C', "C", 11, 4, 6, 0, MenuKind::command, 0, 0, {13, 15, 2, 14}, "", 2, 0, ""},
        {"Import comments", 'I', "I", 0, 5, 6, 0, MenuKind::command, 0, 0, {14, 16, 3, 15}, "", 27, -1, ""},
        {"ReName a disk in database", 'N', "N", 2, 6, 6, 0, MenuKind::command, 0, 0, {15, 17, 4, 16}, "", 21, 1, ""},
        {"^N rename with mixed case", 'N' - '@', "^N", 0, 7, 6, 0, MenuKind::command, 0, 0, {16, 18, 5, 17}, "", 21, 0, ""},
        {"Remove disks", 'R', "R", 0, 8, 6, 0, MenuKind::command, 0, 0, {17, 19, 6, 18}, "", 20, -1, ""},
        {"^R remove all disks", 'R' - '@', "^R", 0, 9, 6, 0, MenuKind::command, 0, 0, {18, 20, 7, 19}, "", 19, -1, ""},
        {"Purge duplicate Volumes", 'V', "V", 16, 10, 6, 0, MenuKind::command, 0, 0, {19, 22, 8, 20}, "", 16, -1, ""},
        {"Terminate/suspend", 0, "", 0, 12, 4, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Push to DOS", 'S', "S", 10, 13, 6, 0, MenuKind::command, 0, 0, {20, 23, 10, 22}, "", 6, -1, ""},
        {"Quit", 'Q', "Q", 0, 14, 6, 0, MenuKind::command, 0, 0, {22, 24, 11, 23}, "", 7, 0, ""},
        {"^Q quick quit", 'Q' - '@', "^Q", 0, 15, 6, 0, MenuKind::command, 0, 0, {23, 24, 12, 24}, "", 7, 1, ""},
    }},
    {"Dskvault Indexing Menu", 1, -11, -40, 0, 39, 15, 1, {
        {"Start Indexing", 'I', "I", 6, 3, -38, 0, MenuKind::command, 0, 0, {1, 2, 1, 13}, "", 4, 0, ""},
        {"Dummy entry index", 'D', "D", 0, 4, -38, 0, MenuKind::command, 0, 0, {1, 3, 2, 14}, "", 4, 1, ""},
        {"IndeX ignoring labels", 'X', "X", 4, 5, -38, 0, MenuKind::command, 0, 0, {2, 4, 3, 15}, "", 4, 4, ""},
        {"^D list directory", 'D' - '@', "^D", 0, 6, -38, 0, MenuKind::command, 0, 0, {3, 5, 4, 16}, "", 13, -1, ""},
        {"Label disk", 'L', "L", 0, 7, -38, 0, MenuKind::command, 0, 0, {4, 6, 5, 17}, "", 11, -1, ""},
        {"COnfiguration menu", 'O', "O", 1, 8, -38, 0, MenuKind::submenu, 0, 0, {5, 7, 6, 18}, "Primary Configuration Menu", 0, -1, ""},
        {"Return to main menu", 'R', "R", 0, 9, -38, 0, MenuKind::command_leave, 0, 0, {6, 8, 7, 19}, "", 0, -1, ""},
        {"First indexing drive", 'F', "F", 0, 10, -38, -15, MenuKind::drive, 2, 0, {7, 9, 8, 20}, "", 0, -1, ""},
        {"Second indexing drive", 'S', "S", 0, 11, -38, -15, MenuKind::drive, 2, 0, {8, 10, 9, 21}, "", 0, -1, ""},
        {"LaBeling drive", 'B', "B", 2, 12, -38, -15, MenuKind::drive, 2, 0, {9, 11, 10, 22}, "", 0, -1, ""},
        {"Indexing sTarts from", 'T', "T", 10, 13, -38, -15, MenuKind::text, 54, 0, {10, 12, 11, 23}, "", 0, -1, ""},
        {"Auto-category strinG", 'G', "G", 19, 14, -38, -15, MenuKind::text, 25, 0, {11, 12, 12, 12}, "", 0, -1, ""},
        {"Ask before replacing", 'A', "A", 0, 3, -1, 34, MenuKind::yes_no, 3, 0, {13, 14, 1, 13}, "", 0, -1, ""},
        {"Auto-Comment", 'C', "C", 5, 4, -1, 34, MenuKind::yes_no, 3, 0, {13, 15, 2, 14}, "", 0, -1, ""},
        {"AUto-category", 'U', "U", 1, 5, -1, 34, MenuKind::yes_no, 3, 0, {14, 16, 3, 15}, "", 0, -1, ""},
        {"Make .ID entries", 'M', "M", 0, 6, -1, 34, MenuKind::yes_no, 3, 0, {15, 17, 4, 16}, "", 0, -1, ""},
        {"DummY entries include subdir tree", 'Y', "Y", 4, 7, -1, 34, MenuKind::yes_no, 3, 0, {16, 18, 5, 17}, "", 0, -1, ""},
        {"Query archive extraction", 'Q', "Q", 0, 8, -1, 34, MenuKind::yes_no, 3, 0, {17, 19, 6, 18}, "", 0, -1, ""},
        {"Index Hidden files", 'H', "H", 6, 9, -1, 34, MenuKind::yes_no, 3, 0, {18, 20, 7, 19}, "", 0, -1, ""},
        {"Ignore bacKed up files", 'K', "K", 10, 10, -1, 34, MenuKind::yes_no, 3, 0, {19, 21, 8, 20}, "", 0, -1, ""},
        {"Extract archive comments", 'E', "E", 0, 11, -1, 34, MenuKind::yes_no, 3, 0, {20, 22, 9, 21}, "", 0, -1, ""},
    }},
    {"File/volume listing Menu", 1, -12, -34, 0, 34, 13, 1, {
        {"Select/sort/Print", 'P', "P", 12, 3, -30, 0, MenuKind::command, 0, 0, {1, 2, 1, 10}, "", 8, 3, ""},
        {"Find a file", 'F', "F", 0, 4, -30, 0, MenuKind::command, 0, 0, {1, 3, 2, 2}, "", 8, 0, ""},
        {"^F quick find", 'F' - '@', "^F", 0, 5, -30, 0, MenuKind::command, 0, 0, {2, 4, 3, 11}, "", 8, 1, ""},
        {"Zippy text search", 'Z', "Z", 0, 6, -30, 0, MenuKind::command, 0, 0, {3, 5, 4, 12}, "", 8, 2, ""},
        {"Duplicate files", 'D', "D", 0, 7, -30, 0, MenuKind::command, 0, 0, {4, 6, 5, 13}, "", 8, 5, ""},
        {"Unique files", 'U', "U", 0, 8, -30, 0, MenuKind::command, 0, 0, {5, 7, 6, 14}, "", 8, 6, ""},
        {"Files not Backed up", 'B', "B", 10, 9, -30, 0, MenuKind::command, 0, 0, {6, 8, 7, 15}, "", 8, 4, ""},
        {"List Volumes", 'V', "V", 5, 11, -30, 0, MenuKind::command, 0, 0, {7, 9, 8, 16}, "", 25, 0, ""},
        {"^V quick volume list", 'V' - '@', "^V", 0, 12, -30, 0, MenuKind::command, 0, 0, {8, 9, 9, 17}, "", 26, -1, ""},
        {"Options requiring printer config file", 0, "", 0, 3, -6, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Multi-column printing", 'M', "M", 0, 5, -2, 0, MenuKind::command, 0, 0, {11, 12, 3, 11}, "", 24, 3, ""},
        {"MulTi-column dup/unique/no backup", 'T', "T", 3, 6, -2, 0, MenuKind::command, 0, 0, {11, 13, 4, 12}, "", 23, -1, ""},
        {"Disk Covers", 'C', "C", 5, 7, -2, 0, MenuKind::command, 0, 0, {12, 14, 5, 13}, "", 24, 2, ""},
        {"Disk Labels", 'L', "L", 5, 8, -2, 0, MenuKind::command, 0, 0, {13, 15, 6, 14}, "", 12, -1, ""},
        {"REad printer definition file", 'E', "E", 1, 9, -2, 0, MenuKind::command, 0, 0, {14, 16, 7, 15}, "", 15, 1, ""},
        {"COnfiguration menu", 'O', "O", 1, 11, -2, 0, MenuKind::submenu, 0, 0, {15, 17, 8, 16}, "Primary Configuration Menu", 0, -1, ""},
        {"Return to main menu", 'R', "R", 0, 12, -2, 0, MenuKind::command_leave, 0, 0, {16, 17, 9, 17}, "", 0, -1, ""},
    }},
    {"Primary Configuration Menu", 1, -13, -18, 0, 19, 17, 12, {
        {"Printer configuration", 'P', "P", 0, 3, -16, 0, MenuKind::submenu, 0, 0, {1, 2, 1, 1}, "Printer configuration menu", 0, -1, ""},
        {"SiZe limits", 'Z', "Z", 2, 4, -16, 0, MenuKind::submenu, 0, 0, {1, 3, 2, 2}, "Database size limits", 0, -1, ""},
        {"Indexing options", 'I', "I", 0, 5, -16, 0, MenuKind::submenu, 0, 0, {2, 4, 3, 3}, "Indexing configuration menu", 0, -1, ""},
        {"Screen, keyboard and Miscellaneous", 'M', "M", 21, 6, -16, 0, MenuKind::submenu, 0, 0, {3, 5, 4, 4}, "Screen, keyboard and miscellaneous configuration", 0, -1, ""},
        {"Default sorting/selection options", 'D', "D", 0, 7, -16, 0, MenuKind::submenu, 0, 0, {4, 6, 5, 5}, "Default Sorting and Selection Options", 0, -1, ""},
        {"Keyboard macros", 'K', "K", 0, 8, -16, 0, MenuKind::command, 0, 0, {5, 7, 6, 6}, "", 14, 1, ""},
        {"Configured Exception list", 'E', "E", 11, 9, -16, 0, MenuKind::list, 0, 0, {6, 8, 7, 7}, "", 0, -1, ""},
        {"Which fields to print", 'W', "W", 0, 10, -16, 0, MenuKind::submenu, 0, 0, {7, 9, 8, 8}, "Output fields configuration menu", 0, -1, ""},
        {"Output Format", 'F', "F", 7, 11, -16, 0, MenuKind::submenu, 0, 0, {8, 10, 9, 9}, "Output format configuration menu", 0, -1, ""},
        {"Load configuration file", 'L', "L", 0, 13, -16, 0, MenuKind::command, 0, 0, {9, 11, 10, 10}, "", 9, 0, ""},
        {"Save configuration file", 'S', "S", 0, 14, -16, 0, MenuKind::command, 0, 0, {10, 12, 11, 11}, "", 17, -1, ""},
        {"Return to previous menu", 'R', "R", 0, 16, -16, 0, MenuKind::command_leave, 0, 0, {11, 12, 12, 12}, "", 3, 5, ""},
    }},
    {"Printer configuration menu", 1, -13, -22, 0, 22, 15, 10, {
        {"Paper Width excluding right margin", 'W', "W", 6, 3, -20, 18, MenuKind::number, 3, 0, {1, 2, 1, 1}, "", 0, -1, "80"},
        {"Paper Length", 'L', "L", 6, 4, -20, 18, MenuKind::number, 3, 0, {1, 3, 2, 2}, "", 0, -1, "66"},
        {"Left Margin", 'M', "M", 5, 5, -20, 18, MenuKind::number, 3, 0, {2, 4, 3, 3}, "", 0, -1, "0"},
        {"Top margin", 'T', "T", 0, 6, -20, 18, MenuKind::number, 3, 0, {3, 5, 4, 4}, "", 0, -1, "3"},
        {"Bottom margin", 'B', "B", 0, 7, -20, 18, MenuKind::number, 3, 0, {4, 6, 5, 5}, "", 0, -1, "8"},
        {"Use Form feeds", 'F', "F", 4, 8, -20, 18, MenuKind::yes_no, 3, 0, {5, 7, 6, 6}, "", 0, -1, "yes"},
        {"Pause at page breaks", 'P', "P", 0, 9, -20, 18, MenuKind::yes_no, 3, 0, {6, 8, 7, 7}, "", 0, -1, "no"},
        {"Printer port Name", 'N', "N", 13, 10, -20, 17, MenuKind::choice, 4, 0, {7, 9, 8, 8}, "", 0, -1, "PRN"},
        {"POstscript printer setup", 'O', "O", 1, 12, -20, 0, MenuKind::submenu, 0, 0, {8, 10, 9, 9}, "Postscript Printer Setup", 0, -1, ""},
        {"Return to primary configuration menu", 'R', "R", 0, 14, -20, 0, MenuKind::command_leave, 0, 0, {9, 10, 10, 10}, "", 0, -1, ""},
    }},
    {"Postscript Printer Setup", 1, -12, -20, 0, 20, 10, 6, {
        {"Use Postscript printer", 'P', "P", 4, 3, -18, 16, MenuKind::yes_no, 3, 0, {1, 2, 1, 1}, "", 0, -1, "no"},
        {"Disk output also postscript", 'D', "D", 0, 4, -18, 16, MenuKind::yes_no, 3, 0, {1, 3, 2, 2}, "", 0, -1, "no"},
        {"Landscape output", 'L', "L", 0, 5, -18, 16, MenuKind::yes_no, 3, 0, {2, 4, 3, 3}, "", 0, -1, "no"},
        {"Font Size (points)", 'S', "S", 5, 6, -18, 16, MenuKind::number, 3, 0, {3, 5, 4, 4}, "", 0, -1, "10"},
        {"Extra line spacing (points)", 'E', "E", 0, 7, -18, 16, MenuKind::number, 3, 0, {4, 6, 5, 5}, "", 0, -1, "2"},
        {"Return to previous menu", 'R', "R", 0, 9, -18, 0, MenuKind::command_leave, 0, 0, {5, 6, 6, 6}, "", 0, -1, ""},
    }},
    {"Database size limits", 1, -10, -22, 0, 22, 13, 7, {
        {"Maximum number of Files", 'F', "F", 18, 3, -20, 15, MenuKind::number, 6, 0, {1, 2, 1, 1}, "", 0, -1, "3000"},
        {"Maximum number of Subdirectories", 'S', "S", 18, 4, -20, 15, MenuKind::number, 6, 0, {1, 3, 2, 2}, "", 0, -1, "600"},
        {"Maximum number of Disks", 'D', "D", 18, 5, -20, 15, MenuKind::number, 6, 0, {2, 4, 3, 3}, "", 0, -1, "300"},
        {"Allocate Memory and display status", 'M', "M", 9, 7, -20, 0, MenuKind::command, 0, 0, {3, 5, 4, 4}, "", 3, 6, ""},
        {"Longest allowed Comment", 'C', "C", 16, 9, -20, 17, MenuKind::number_max, 4, 1023, {4, 6, 5, 5}, "", 0, -1, "64"},
        {"Longest allowed category", 'L', "L", 0, 10, -20, 19, MenuKind::number_max, 2, 64, {5, 7, 6, 6}, "", 0, -1, "64"},
        {"Return to primary configuration menu", 'R', "R", 0, 12, -20, 0, MenuKind::command_leave, 0, 0, {6, 7, 7, 7}, "", 3, 5, ""},
    }},
    {"Indexing configuration menu", 1, -13, -32, 0, 32, 17, 12, {
        {"Indexing drive number 1", '1', "1", 22, 3, -28, 28, MenuKind::drive, 2, 0, {1, 2, 1, 1}, "", 0, -1, "A"},
        {"Indexing drive number 2", '2', "2", 22, 4, -28, 28, MenuKind::drive, 2, 0, {1, 3, 2, 2}, "", 0, -1, "A"},
        {"Make .ID entries (allows disk/subdir comments)", 'D', "D", 7, 5, -28, 26, MenuKind::yes_no, 3, 0, {2, 4, 3, 3}, "", 0, -1, "yes"},
        {"Ask Before replacing", 'B', "B", 4, 6, -28, 26, MenuKind::yes_no, 3, 0, {3, 5, 4, 4}, "", 0, -1, "no"},
        {"Auto coMment after disk indexed", 'M', "M", 7, 7, -28, 26, MenuKind::yes_no, 3, 0, {4, 6, 5, 5}, "", 0, -1, "no"},
        {"Auto caTegory for all files", 'T', "T", 7, 8, -28, 26, MenuKind::yes_no, 3, 0, {5, 7, 6, 6}, "", 0, -1, "no"},
        {"Ask before eXtracting archive info", 'X', "X", 12, 9, -28, 26, MenuKind::yes_no, 3, 0, {6, 8, 7, 7}, "", 0, -1, "no"},
        {"Extract comments from archive files", 'E', "E", 0, 10, -28, 26, MenuKind::yes_no, 3, 0, {7, 9, 8, 8}, "", 0, -1, "no"},
        {"Auto cateGory string", 'G', "G", 9, 11, -28, 2, MenuKind::text, 25, 0, {8, 10, 9, 9}, "", 0, -1, "empty"},
        {"File extensions for Archive information extraction", 'A', "A", 20, 13, -28, 0, MenuKind::submenu, 0, 0, {9, 11, 10, 10}, "Archive file extraction configuration menu", 0, -1, ""},
        {"File extensions for graPhics information extraction", 'P', "P", 23, 14, -28, 0, MenuKind::submenu, 0, 0, {10, 12, 11, 11}, "Graphics file extraction configuration menu", 0, -1, ""},
        {"Return to primary configuration menu", 'R', "R", 0, 16, -28, 0, MenuKind::command_leave, 0, 0, {11, 12, 12, 12}, "", 0, -1, ""},
    }},
    {"Archive file extraction configuration menu", 1, -21, -28, 0, 28, 11, 13, {
        {"ARC", 'C', "C", 2, 3, -19, -11, MenuKind::choice, 13, 0, {1, 2, 1, 7}, "", 0, -1, "YES"},
        {"ARJ", 'J', "J", 2, 4, -19, -11, MenuKind::choice, 13, 0, {1, 3, 2, 8}, "", 0, -1, "YES"},
        {"ARK", 'A', "A", 0, 5, -19, -11, MenuKind::choice, 13, 0, {2, 4, 3, 9}, "", 0, -1, "YES"},
        {"HYP", 'Y', "Y", 1, 6, -19, -11, MenuKind::yes_no, 3, 0, {3, 5, 4, 10}, "", 0, -1, "yes"},
        {"LBR", 'L', "L", 0, 7, -19, -11, MenuKind::yes_no, 3, 0, {4, 6, 5, 11}, "", 0, -1, "yes"},
        {"LZH", 'H', "H", 2, 8, -19, -11, MenuKind::yes_no, 3, 0, {5, 13, 6, 12}, "", 0, -1, "yes"},
        {"LZS", 'S', "S", 2, 3, 4, 11, MenuKind::yes_no, 3, 0, {7, 8, 1, 7}, "", 0, -1, "yes"},
        {"PAK", 'P', "P", 0, 4, 4, 11, MenuKind::choice, 13, 0, {7, 9, 2, 8}, "", 0, -1, "YES"},
        {"PKA", 'K', "K", 1, 5, 4, 11, MenuKind::choice, 13, 0, {8, 10, 3, 9}, "", 0, -1, "YES"},
        {"SDN", 'D', "D", 1, 6, 4, 11, MenuKind::choice, 13, 0, {9, 11, 4, 10}, "", 0, -1, "YES"},
        {"ZIP", 'Z', "Z", 0, 7, 4, 11, MenuKind::choice, 13, 0, {10, 12, 5, 11}, "", 0, -1, "YES"},
        {"ZOO", 'O', "O", 1, 8, 4, 11, MenuKind::choice, 13, 0, {11, 13, 6, 12}, "", 0, -1, "YES"},
        {"Return to indexing configuration menu", 'R', "R", 0, 10, -21, 0, MenuKind::command_leave, 0, 0, {6, 13, 13, 13}, "", 0, -1, ""},
    }},
    {"Graphics file extraction configuration menu", 1, -21, -25, 0, 25, 9, 5, {
        {"BMP", 'B', "B", 0, 3, -17, 17, MenuKind::yes_no, 3, 0, {1, 2, 1, 1}, "", 0, -1, "yes"},
        {"GIF", 'G', "G", 0, 4, -17, 17, MenuKind::yes_no, 3, 0, {1, 3, 2, 2}, "", 0, -1, "yes"},
        {"PCX", 'P', "P", 0, 5, -17, 17, MenuKind::yes_no, 3, 0, {2, 4, 3, 3}, "", 0, -1, "yes"},
        {"TIF", 'T', "T", 0, 6, -17, 17, MenuKind::yes_no, 3, 0, {3, 5, 4, 4}, "", 0, -1, "yes"},
        {"Return to indexing configuration menu", 'R', "R", 0, 8, -21, 0, MenuKind::command_leave, 0, 0, {4, 5, 5, 5}, "", 0, -1, ""},
    }},
    {"Screen, keyboard and miscellaneous configuration", 1, -24, -28, 0, 28, 20, 14, {
        {"MaNual cursor motion in menus", 'N', "N", 2, 4, -26, 24, MenuKind::yes_no, 3, 0, {1, 2, 1, 1}, "", 0, -1, "no"},
        {"Function key layout matching IBM", 'F', "F", 0, 5, -26, 24, MenuKind::yes_no, 3, 0, {1, 3, 2, 2}, "", 0, -1, "yes"},
        {"Use BIOS to read Keyboard", 'K', "K", 17, 6, -26, 24, MenuKind::yes_no, 3, 0, {2, 4, 3, 3}, "", 0, -1, "no"},
        {"Inverted meaning for PgUp/PgDn", 'I', "I", 0, 7, -26, 24, MenuKind::yes_no, 3, 0, {3, 5, 4, 4}, "", 0, -1, "no"},
        {"Create .BAK files", 'B', "B", 8, 8, -26, 24, MenuKind::yes_no, 3, 0, {4, 6, 5, 5}, "", 0, -1, "yes"},
        {"Enable Alarm sound", 'A', "A", 7, 9, -26, 24, MenuKind::yes_no_inverted, 3, 0, {5, 7, 6, 6}, "", 0, -1, "inv-yes"},
        {"Change Prompt in DOS shell", 'P', "P", 7, 10, -26, 24, MenuKind::yes_no, 3, 0, {6, 8, 7, 7}, "", 0, -1, "yes"},
        {"Strip High-bit when viewing files", 'H', "H", 6, 11, -26, 24, MenuKind::yes_no, 3, 0, {7, 9, 8, 8}, "", 0, -1, "no"},
        {"Use color", 'U', "U", 0, 12, -26, 24, MenuKind::yes_no, 3, 0, {8, 10, 9, 9}, "", 0, -1, "no"},
        {"Use Mouse", 'M', "M", 4, 13, -26, 24, MenuKind::yes_no, 3, 0, {9, 11, 10, 10}, "", 0, -1, "no"},
        {"Mouse Sensitivity", 'S', "S", 6, 14, -26, 24, MenuKind::number, 3, 0, {10, 12, 11, 11}, "", 0, -1, "50"},
        {"Set Colors", 'C', "C", 4, 16, -26, 0, MenuKind::command, 0, 0, {11, 13, 12, 12}, "", 28, -1, ""},
        {"Video board configuration", 'V', "V", 0, 17, -26, 0, MenuKind::submenu, 0, 0, {12, 14, 13, 13}, "Video board configuration", 0, -1, ""},
        {"Return to primary configuration menu", 'R', "R", 0, 19, -26, 0, MenuKind::command_leave, 0, 0, {13, 14, 14, 14}, "", 0, -1, ""},
    }},
    {"Video board configuration", 1, -12, -35, 0, 35, 19, 13, {
        {"Screen writing method (changes only on menu exit)", 'S', "S", 0, 3, -33, 25, MenuKind::choice, 4, 0, {1, 2, 1, 1}, "", 0, -1, ""},
        {"Use DOS calls for prompts (for screen readers)", 'D', "D", 4, 4, -33, 25, MenuKind::yes_no, 3, 0, {1, 3, 2, 2}, "", 0, -1, "no"},
        {"Suppress snoW on CGA", 'W', "W", 12, 5, -33, 25, MenuKind::yes_no, 3, 0, {2, 4, 3, 3}, "", 0, -1, "no"},
        {"Raw Mode screen output", 'M', "M", 4, 6, -33, 25, MenuKind::yes_no, 3, 0, {3, 6, 4, 4}, "", 0, -1, "no"},
        {"Please read the documentation before changing following parameters", 0, "", 0, 8, -33, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Use BIOS call to set screen size", 'U', "U", 0, 10, -33, 25, MenuKind::yes_no, 3, 0, {4, 7, 6, 6}, "", 0, -1, "no"},
        {"AX value for BIOS call", 'A', "A", 0, 11, -33, 23, MenuKind::number, 5, 0, {6, 8, 7, 7}, "", 0, -1, "0"},
        {"BX value for BIOS call", 'B', "B", 0, 12, -33, 23, MenuKind::number, 5, 0, {7, 9, 8, 8}, "", 0, -1, "0"},
        {"Screen wIdth", 'I', "I", 8, 13, -33, 23, MenuKind::number, 5, 0, {8, 10, 9, 9}, "", 0, -1, "80"},
        {"Screen Height", 'H', "H", 7, 14, -33, 23, MenuKind::number, 5, 0, {9, 11, 10, 10}, "", 0, -1, "25"},
        {"AX value for BIOS call on exit or push-to-DOS", 'X', "X", 1, 15, -33, 23, MenuKind::number, 5, 0, {10, 12, 11, 11}, "", 0, -1, "0"},
        {"BX Value for BIOS call on exit or push-to-DOS", 'V', "V", 3, 16, -33, 23, MenuKind::number, 5, 0, {11, 13, 12, 12}, "", 0, -1, "0"},
        {"Return to previous configuration menu", 'R', "R", 0, 18, -33, 0, MenuKind::command_leave, 0, 0, {12, 13, 13, 13}, "", 5, -2, ""},
    }},
    {"Default Sorting and Selection Options", 1, -18, -25, 0, 25, 7, 3, {
        {"Selection list", 'S', "S", 0, 3, -23, -8, MenuKind::text, 32, 0, {1, 2, 1, 1}, "", 0, -1, "empty"},
        {"Sort Keys", 'K', "K", 5, 4, -23, -8, MenuKind::text, 32, 0, {1, 3, 2, 2}, "", 0, -1, "empty"},
        {"Return to previous menu", 'R', "R", 0, 6, -23, 0, MenuKind::command_leave, 0, 0, {2, 3, 3, 3}, "", 0, -1, ""},
    }},
    {"Output fields configuration menu", 1, -16, -28, 0, 28, 12, 12, {
        {"Print File name and extension plus", 0, "", 0, 3, -26, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"DuPlicate flag", 'P', "P", 2, 5, -21, -6, MenuKind::yes_no, 3, 0, {2, 3, 2, 7}, "", 0, -1, "no"},
        {"Size", 'S', "S", 0, 6, -21, -6, MenuKind::yes_no, 3, 0, {2, 4, 3, 8}, "", 0, -1, "yes"},
        {"Date", 'D', "D", 0, 7, -21, -6, MenuKind::yes_no, 3, 0, {3, 5, 4, 9}, "", 0, -1, "yes"},
        {"Time", 'T', "T", 0, 8, -21, -6, MenuKind::yes_no, 3, 0, {4, 6, 5, 10}, "", 0, -1, "yes"},
        {"SEconds", 'E', "E", 1, 9, -21, -6, MenuKind::yes_no, 3, 0, {5, 12, 6, 11}, "", 0, -1, "yes"},
        {"Volume", 'V', "V", 0, 5, 1, 19, MenuKind::yes_no, 3, 0, {7, 8, 2, 7}, "", 0, -1, "yes"},
        {"SuBdirectory", 'B', "B", 2, 6, 1, 19, MenuKind::yes_no, 3, 0, {7, 9, 3, 8}, "", 0, -1, "yes"},
        {"Archive file name", 'A', "A", 0, 7, 1, 19, MenuKind::yes_no, 3, 0, {8, 10, 4, 9}, "", 0, -1, "yes"},
        {"Comment", 'C', "C", 0, 8, 1, 19, MenuKind::yes_no, 3, 0, {9, 11, 5, 10}, "", 0, -1, "yes"},
        {"CateGory", 'G', "G", 4, 9, 1, 19, MenuKind::yes_no, 3, 0, {10, 12, 6, 11}, "", 0, -1, "yes"},
        {"Return to primary configuration menu", 'R', "R", 0, 11, -26, 0, MenuKind::command_leave, 0, 0, {6, 12, 12, 12}, "", 0, -1, ""},
    }},
    {"Output format configuration menu", 1, -16, -31, 0, 31, 22, 15, {
        {"Number of Blank lines between headers", 'B', "B", 10, 3, -29, 23, MenuKind::number, 3, 0, {1, 2, 1, 1}, "", 0, -1, "0"},
        {"Number of blank lines after Headers", 'H', "H", 28, 4, -29, 23, MenuKind::number, 3, 0, {1, 3, 2, 2}, "", 0, -1, "0"},
        {"File name style", 'F', "F", 0, 6, -29, 21, MenuKind::choice, 9, 0, {2, 4, 3, 3}, "", 0, -1, "FN  EXT"},
        {"Date style", 'D', "D", 0, 7, -29, 21, MenuKind::choice, 9, 0, {3, 5, 4, 4}, "", 0, -1, "mm/dd/yy"},
        {"Archive file delImiter", 'I', "I", 16, 8, -29, 22, MenuKind::choice, 5, 0, {4, 6, 5, 5}, "", 0, -1, "none"},
        {"DeliMiter around first of comment/category", 'M', "M", 4, 9, -29, 22, MenuKind::choice, 5, 0, {5, 8, 6, 6}, "", 0, -1, "none"},
        {"Enter 0 width to use variable field size", 0, "", 0, 11, -29, 0, MenuKind::label, 0, 0, {0, 0, 0, 0}, "", 0, -1, ""},
        {"Field width for Subdirectories", 'S', "S", 16, 12, -26, 24, MenuKind::number, 2, 0, {6, 9, 8, 8}, "", 0, -1, "0"},
        {"Field width for Archive name", 'A', "A", 16, 13, -26, 24, MenuKind::number, 2, 0, {8, 10, 9, 9}, "", 0, -1, "0"},
        {"Field width for Comment or category", 'C', "C", 16, 14, -26, 24, MenuKind::number, 2, 0, {9, 11, 10, 10}, "", 0, -1, "0"},
        {"Print comments bEfore categories", 'E', "E", 16, 16, -29, 23, MenuKind::yes_no, 3, 0, {10, 12, 11, 11}, "", 0, -1, "no"},
        {"Always start New line for comment/category info", 'N', "N", 13, 17, -29, 23, MenuKind::yes_no, 3, 0, {11, 13, 12, 12}, "", 0, -1, "no"},
        {"MaX wrapped print lines per file", 'X', "X", 2, 18, -29, 24, MenuKind::number_max, 2, 20, {12, 14, 13, 13}, "", 0, -1, "2"},
        {"Indentation for Wrapped lines", 'W', "W", 16, 19, -29, 23, MenuKind::number_max, 3, 100, {13, 15, 14, 14}, "", 0, -1, "0"},
        {"Return to primary configuration menu", 'R', "R", 0, 21, -29, 0, MenuKind::command_leave, 0, 0, {14, 15, 15, 15}, "", 29, -1, ""},
    }},
};
// clang-format on

const MenuItem* const all_menus[] = {
    main_menu,       indexing_menu,    listing_menu,         primary_config_menu, printer_menu,
    postscript_menu, size_limits_menu, indexing_config_menu, archive_menu,        graphics_menu,
    screen_menu,     video_menu,       sorting_menu,         fields_menu,         format_menu};

// Finds a table by its title, the text of entry 0, so the expected menus and all_menus may be in
// different orders. The first match wins, and an unknown title gives null, which the caller has to
// check before reading an entry. Titles have to be unique among the menus: with two alike, the
// second table could not be reached.
const MenuItem* find_menu(const std::string& title) {
    for (const MenuItem* m : all_menus)
        if (title == m[0].text) return m;
    return nullptr;
}

// The default as the menu shows it, in the words of the tables.
std::string shown_default(const MenuItem& item) {
    // Each branch reads the setting through the pointer its kind uses and does not test it for
    // null, so kind and pointer have to belong together. What comes back is the current value of
    // the setting, which equals the default only because SetUp has just reset settings.
    switch (item.kind) {
        case MenuKind::yes_no:
            return *item.number ? "yes" : "no";
        case MenuKind::yes_no_inverted:
            // The stored flag means the reverse of what the menu shows: "Enable Alarm sound" keeps
            // 0 while the alarm is on, and 0 comes back as "inv-yes". The prefix lets the expected
            // table tell an inverted item from a plain one showing the same word.
            return *item.number ? "inv-no" : "inv-yes";
        case MenuKind::number:
        case MenuKind::number_max:
            return std::to_string(*item.number);
        case MenuKind::text:
            // The word "empty" makes an empty setting something that can be expected, since "" as
            // the table's default_value switches the comparison off.
            return item.string->empty() ? "empty" : *item.string;
        case MenuKind::drive:
            return std::string(1, item.drive->letter());
        case MenuKind::choice: {
            // The setting is an index into the list and is used without a bounds check, so it has
            // to be lower than the number of texts. With fresh settings the printer port picks
            // "PRN".
            std::string s = item.choices[*item.number];
            return s == " NO" ? "NO" : s;
        }
        default:
            return "";
    }
}

class MenuTablesTest : public ::testing::Test {
protected:
    // The menu tables point into the global settings object. Assigning to it puts the defaults
    // into the same members, so those pointers stay good and read the new values, and what an
    // earlier test changed cannot reach the comparisons.
    void SetUp() override {
        settings = Settings{};
        settings.screen_method = method_vga;  // as detection would leave it
    }
};

// Finds each table by its title, checks the title entry and the box, counts the items and then
// compares them one by one. ASSERT guards the steps that later reads depend on; with EXPECT
// elsewhere, one run can report many differences.
TEST_F(MenuTablesTest, EveryMenuMatchesItsTable) {
    // The titles in expected_menus differ from one another and each has to be found, so equal
    // counts mean that all 15 tables are covered.
    ASSERT_EQ(expected_menus.size(), std::size(all_menus));
    for (const ExpectedMenu& em : expected_menus) {
        SCOPED_TRACE(em.title);
        const MenuItem* m = find_menu(em.title);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m[0].row, em.title_row);
        EXPECT_EQ(m[0].text_column, em.title_column);
        // For the indexing menu the edges -40 and 39 are screen columns 0 and 79 at a width of 80,
        // with 40 as the centre. The other boxes are narrower: the printer menu's runs from -22 to
        // 22, which makes 45 columns.
        EXPECT_EQ(box_left(m), em.left);
        EXPECT_EQ(box_top(m), em.top);
        EXPECT_EQ(box_right(m), em.right);
        EXPECT_EQ(box_bottom(m), em.bottom);
        EXPECT_EQ(m[0].cursor_offset, em.initial);
        // The count below starts by looking at the flag of the title entry; set there, it would
        // end the menu before its first item.
        EXPECT_EQ(m[0].last, 0);
        // count includes the title, so m[count - 1] is the entry being looked at. For the main
        // menu, whose entry 24 carries the flag, the loop stops at 25 and leaves 24 items. The
        // second condition stops the walk at entry items.size(), so nothing beyond the entries
        // compared below is read.
        size_t count = 1;
        while (!m[count - 1].last && count <= em.items.size()) ++count;
        // A flag set too early gives a smaller count and ends the test here, before the loop below
        // could read entries behind the end of the array.
        ASSERT_EQ(count - 1, em.items.size()) << "item count (last flag)";
        for (size_t i = 0; i < em.items.size(); ++i) {
            const ExpectedItem& e = em.items[i];
            const MenuItem& it = m[i + 1];
            SCOPED_TRACE(e.text);
            EXPECT_STREQ(it.text, e.text);
            // A control key is expected as its letter less '@': 'F' - '@' is 70 - 64 = 6, the code
            // of Ctrl+F. That keeps "^F quick find" apart from an item with the plain letter 'F',
            // such as "Find a file" in the same listing menu.
            EXPECT_EQ(it.hot_key, e.hot_key);
            EXPECT_EQ(it.prefix_length, e.mark_at);
            EXPECT_EQ(it.mark_length, std::string(e.marked).size());
            // Cuts the marked characters out of the menu's own text, which ties offset, length and
            // text together: "Push to DOS" with offset 10 and length 1 gives "S". A mistyped
            // offset present in both tables would pass the comparison of offsets but fail here.
            // For a label the cut has length 0 and gives "". substr throws if the offset lies
            // beyond the end of the text.
            EXPECT_EQ(std::string(it.text).substr(it.prefix_length, it.mark_length), e.marked);
            // The bar is as wide as the text, so a changed text needs a changed width: 4 for
            // "Quit", 18 for "Add or label disks".
            EXPECT_EQ(it.bar_width, std::string(e.text).size());
            EXPECT_EQ(it.cursor_offset, 0);
            EXPECT_EQ(it.row, e.row);
            EXPECT_EQ(it.text_column, e.column);
            EXPECT_EQ(it.value_column, e.value_column);
            EXPECT_EQ(it.kind, e.kind);
            // Value column and width together have to stay inside the box: the printer menu's
            // numbers start at 18 and are 3 wide, so they fill columns 18 to 20 and leave the
            // border at 22 alone.
            EXPECT_EQ(it.value_width, e.value_width);
            // A limit other than 0 belongs to number_max items, such as 1023 for the longest
            // comment; plain numbers carry 0.
            EXPECT_EQ(it.maximum, e.maximum);
            // Neighbours need not mirror each other. In the archive menu "ZOO", entry 12, leads
            // down to the return item at 13, but up from there leads to 6, "LZH", in the left
            // column.
            EXPECT_EQ(it.up, e.nav.up);
            EXPECT_EQ(it.down, e.nav.down);
            EXPECT_EQ(it.left, e.nav.left);
            EXPECT_EQ(it.right, e.nav.right);
            if (e.kind == MenuKind::submenu) {
                // Has to stop the test on null, because the next line reads the submenu's title
                // entry.
                ASSERT_NE(it.submenu, nullptr);
                EXPECT_STREQ(it.submenu[0].text, e.opens);
            }
            if (e.kind == MenuKind::command || e.kind == MenuKind::command_leave) {
                // Items can share a command number and differ in the argument: "ReName a disk in
                // database" and "^N rename with mixed case" both run 21, with 1 and 0.
                EXPECT_EQ(it.command_number, e.command);
                if (e.argument >= 0) {
                    EXPECT_EQ(*it.argument, e.argument);
                }
                if (e.argument == -2) {
                    // Here the address counts and not the value: the item has to hand over the
                    // setting itself, so that the command sees what was chosen in the menu. A
                    // pointer to a constant holding the same number would not do.
                    EXPECT_EQ(it.argument, &settings.screen_method);
                }
            }
            // Tests for an empty string, not for null. Rows without a stated default skip
            // shown_default, among them the screen writing method, whose value SetUp has set by
            // hand.
            if (*e.default_value) {
                EXPECT_EQ(shown_default(it), e.default_value);
            }
        }
    }
}

// Checks that the pointer a kind works through is set. It needs no expected table, so a new item
// is covered as soon as its menu is listed in all_menus. Which setting the pointer leads to is not
// decided here; the defaults and the two tests below narrow that down.
TEST_F(MenuTablesTest, ValueKindsPointAtTheirSetting) {
    for (const MenuItem* m : all_menus) {
        // Starts behind the title and has no upper bound: the walk ends at the entry with the last
        // flag, so each table needs one. The flag is tested after the switch, so the last item is
        // checked too.
        for (int i = 1;; ++i) {
            const MenuItem& it = m[i];
            SCOPED_TRACE(it.text);
            switch (it.kind) {
                case MenuKind::yes_no:
                case MenuKind::yes_no_inverted:
                case MenuKind::number:
                case MenuKind::number_max:
                    EXPECT_NE(it.number, nullptr);
                    break;
                case MenuKind::choice:
                    EXPECT_NE(it.number, nullptr);
                    EXPECT_NE(it.choices, nullptr);
                    break;
                case MenuKind::text:
                    EXPECT_NE(it.string, nullptr);
                    break;
                case MenuKind::drive:
                    EXPECT_NE(it.drive, nullptr);
                    break;
                case MenuKind::list:
                    EXPECT_NE(it.list, nullptr);
                    break;
                case MenuKind::command:
                case MenuKind::command_leave:
                    // Rows whose expected argument is -1 need a pointer as well; for them only the
                    // value behind it is left uncompared.
                    EXPECT_NE(it.argument, nullptr);
                    break;
                default:
                    break;
            }
            if (it.last) break;
        }
    }
}

// Returns the first item with this text. If there is none, it returns the last item instead, so
// the result is not necessarily the item asked for: an unknown name in the graphics menu gives
// "Return to indexing configuration menu". A caller that has to know compares the text afterwards.
// The search starts at 1 and so does not match the title, and it relies on the last flag to end.
const MenuItem& item_named(const MenuItem* menu, const std::string& text) {
    for (int i = 1;; ++i) {
        if (text == menu[i].text || menu[i].last) return menu[i];
    }
}

// The same settings can be edited from two menus under different labels. Both items have to hold
// the same address, not just equal values, so that a change made in one menu shows in the other.
// "First indexing drive" and "Indexing drive number 1", for example, must point at one drive
// setting.
TEST_F(MenuTablesTest, IndexingMenuSharesSettingsWithIndexingConfiguration) {
    struct Pair {
        const char* indexing;
        const char* config;
    };
    for (const Pair& p :
         {Pair{"First indexing drive", "Indexing drive number 1"},
          Pair{"Second indexing drive", "Indexing drive number 2"},
          Pair{"Auto-category strinG", "Auto cateGory string"},
          Pair{"Ask before replacing", "Ask Before replacing"},
          Pair{"Auto-Comment", "Auto coMment after disk indexed"},
          Pair{"AUto-category", "Auto caTegory for all files"},
          Pair{"Make .ID entries", "Make .ID entries (allows disk/subdir comments)"},
          Pair{"Query archive extraction", "Ask before eXtracting archive info"},
          Pair{"Extract archive comments", "Extract comments from archive files"}}) {
        const MenuItem& a = item_named(indexing_menu, p.indexing);
        const MenuItem& b = item_named(indexing_config_menu, p.config);
        // item_named falls back to the last item, so a mistyped or renamed label is caught here,
        // before the pointers of an unrelated item are compared.
        ASSERT_STREQ(a.text, p.indexing);
        ASSERT_STREQ(b.text, p.config);
        // The three pointers are compared whatever the kind: a drive pair is decided by drive, a
        // text pair by string, a yes/no pair by number. Two null pointers are equal as well, so
        // the match means something only together with ValueKindsPointAtTheirSetting, which
        // requires the pointer of the item's kind to be set.
        EXPECT_EQ(a.number, b.number) << p.indexing;
        EXPECT_EQ(a.string, b.string) << p.indexing;
        EXPECT_EQ(a.drive, b.drive) << p.indexing;
    }
}

// In the expected tables the extraction items have "yes" or "YES" as default throughout, so an
// item wired to another extension's setting would still pass that comparison. Comparing addresses
// settles it: "PAK" has to point at settings.extraction[extract_pak] and not at the element for
// "PKA".
TEST_F(MenuTablesTest, ExtractionItemsEditTheirOwnRow) {
    struct Row {
        const MenuItem* menu;
        const char* text;
        ExtractionRow row;
    };
    for (const Row& r :
         {Row{archive_menu, "ARC", extract_arc}, Row{archive_menu, "ARJ", extract_arj},
          Row{archive_menu, "ARK", extract_ark}, Row{archive_menu, "HYP", extract_hyp},
          Row{archive_menu, "LBR", extract_lbr}, Row{archive_menu, "LZH", extract_lzh},
          Row{archive_menu, "LZS", extract_lzs}, Row{archive_menu, "PAK", extract_pak},
          Row{archive_menu, "PKA", extract_pka}, Row{archive_menu, "SDN", extract_sdn},
          Row{archive_menu, "ZIP", extract_zip}, Row{archive_menu, "ZOO", extract_zoo},
          Row{graphics_menu, "BMP", extract_bmp}, Row{graphics_menu, "GIF", extract_gif},
          Row{graphics_menu, "PCX", extract_pcx}, Row{graphics_menu, "TIF", extract_tif}}) {
        EXPECT_EQ(item_named(r.menu, r.text).number, &settings.extraction[r.row]) << r.text;
    }
}

// Loading keeps choices within these counts, so the lists must have exactly as many texts.
TEST_F(MenuTablesTest, ChoiceListsHoldTheCountsTheSettingsAreLimitedTo) {
    // A list ends with an empty text, not with a null pointer, and that end mark is not counted.
    // The loop has no other limit, so a list without the mark would be read past its end, and an
    // empty text in the middle would hide the choices after it.
    auto count = [](const char* const* texts) {
        int n = 0;
        while (texts[n][0] != '\0') ++n;
        return n;
    };
    // Too few texts would let an accepted index reach the end mark or lie beyond it; too many
    // would offer choices that loading does not keep.
    EXPECT_EQ(count(name_style_choices), name_style_choices_count);
    EXPECT_EQ(count(date_style_choices), date_style_choices_count);
    EXPECT_EQ(count(delimiter_choices), delimiter_choices_count);
    // In the menu engine test the fourth Space on the printer port shows "EPT" and the fifth
    // returns to "PRN", so this list has five texts.
    EXPECT_EQ(count(printer_port_choices), printer_port_choices_count);
}

}  // namespace
}  // namespace dkv
