/*
 * Fills three tables of menu items that the menu code reads to draw a menu, move between its
 * entries and start what an entry stands for. A submenu entry refers to another table, and
 * settings entries hold the address of a field in settings, so drawing shows the value current at
 * that moment. The numbers in braces are positions in the same table, laid out as the entries
 * above, below, left and right. Headers and labels count as positions too, so inserting or
 * removing an entry means renumbering the links to everything after it. The header's extern
 * declarations let one table refer to another defined further down.
 */
#include "tui/menu_tables.h"

#include "tui/menu_builders.h"

namespace dkv {

using namespace menu_rows;

// Entry n holds n for n from 0 to 29, so index and value agree there. The last entry, 30, breaks
// the pattern with 0xFFFF, which is -1 when read as int16_t.
const uint16_t command_constants[31] = {0,  1,  2,  3,  4,  5,  6,  7,  8,     9,  10,
                                        11, 12, 13, 14, 15, 16, 17, 18, 19,    20, 21,
                                        22, 23, 24, 25, 26, 27, 28, 29, 0xFFFF};

// Columns count from the screen centre: the 18 characters of the title start at -9, and the box
// runs from -36 to 36. The number after a key is the offset of its letter in the text, 8 for the O
// in "Change cOnfiguration info", and must follow any rewording. Up and down step over labels
// between groups: entry 8 leads down to 10, past the label at 9. Rename passes 1 for the plain key
// and 0 for the ^ key, the reverse of get database and quit.
const MenuItem main_menu[] = {
    header("Dskvault Main Menu", 1, -9, -36, 0, 36, 16, 3),
    label("Major functions", 3, -34),
    submenu("Add or label disks", 'A', 0, 4, -32, indexing_menu, {1, 3, 2, 14}),
    command("^F quick find", ctrl('F'), 0, 5, -32, cmd::list_files, {2, 4, 3, 15}, arg(1)),
    submenu("Print and other output menu", 'P', 0, 6, -32, listing_menu, {3, 5, 4, 16}),
    command("Write database to disk", 'W', 0, 7, -32, cmd::save_catalogue, {4, 6, 5, 17}),
    command("Display statistics", 'D', 0, 8, -32, cmd::statistics, {5, 7, 6, 18}),
    command("^D - list directory", ctrl('D'), 0, 9, -32, cmd::list_directory, {6, 8, 7, 19}),
    command("ABout Dskvault", 'B', 1, 10, -32, cmd::banner, {7, 10, 8, 20}),
    label("Configuration", 12, -34),
    command("Get or merge database", 'G', 0, 13, -32, cmd::load_catalogue, {8, 11, 10, 22}, arg(0)),
    command("^G get database and CNF file", ctrl('G'), 0, 14, -32, cmd::load_catalogue,
            {10, 12, 11, 23}, arg(1)),
    submenu("Change cOnfiguration info", 'O', 8, 15, -32, primary_config_menu, {11, 12, 12, 24}),
    label("Database maintenance", 3, 4),
    command("Add/modify Comments", 'C', 11, 4, 6, cmd::comment_editor, {13, 15, 2, 14}, arg(0)),
    command("Import comments", 'I', 0, 5, 6, cmd::import_comments, {14, 16, 3, 15}),
    command("ReName a disk in database", 'N', 2, 6, 6, cmd::rename_disk, {15, 17, 4, 16}, arg(1)),
    command("^N rename with mixed case", ctrl('N'), 0, 7, 6, cmd::rename_disk, {16, 18, 5, 17},
            arg(0)),
    command("Remove disks", 'R', 0, 8, 6, cmd::remove_disks, {17, 19, 6, 18}),
    command("^R remove all disks", ctrl('R'), 0, 9, 6, cmd::remove_all_disks, {18, 20, 7, 19}),
    command("Purge duplicate Volumes", 'V', 16, 10, 6, cmd::purge_duplicates, {19, 22, 8, 20}),
    label("Terminate/suspend", 12, 4),
    command("Push to DOS", 'S', 10, 13, 6, cmd::dos_shell, {20, 23, 10, 22}),
    command("Quit", 'Q', 0, 14, 6, cmd::quit, {22, 24, 11, 23}, arg(0)),
    last(command("^Q quick quit", ctrl('Q'), 0, 15, 6, cmd::quit, {23, 24, 12, 24}, arg(1))),
};

// The box from -40 to 39 is 80 cells wide, so on an 80-column screen draw_frame leaves out the
// shadow at its side. Values of the left column start at -15 and those of the right column at 34.
// The start path gets 54 cells, -15 to 38, which ends just before the border at 39; it can cross
// the right column only because it sits on row 13, below that column's last entry on row 11.
const MenuItem indexing_menu[] = {
    header("Dskvault Indexing Menu", 1, -11, -40, 0, 39, 15, 1),
    command("Start Indexing", 'I', 6, 3, -38, cmd::index_disks, {1, 2, 1, 13}, arg(0)),
    command("Dummy entry index", 'D', 0, 4, -38, cmd::index_disks, {1, 3, 2, 14}, arg(1)),
    command("IndeX ignoring labels", 'X', 4, 5, -38, cmd::index_disks, {2, 4, 3, 15}, arg(4)),
    command("^D list directory", ctrl('D'), 0, 6, -38, cmd::list_directory, {3, 5, 4, 16}),
    command("Label disk", 'L', 0, 7, -38, cmd::label_disk, {4, 6, 5, 17}),
    submenu("COnfiguration menu", 'O', 1, 8, -38, primary_config_menu, {5, 7, 6, 18}),
    leave("Return to main menu", 'R', 0, 9, -38, {6, 8, 7, 19}),
    drive("First indexing drive", 'F', 0, 10, -38, -15, &settings.index_drive1, {7, 9, 8, 20}),
    drive("Second indexing drive", 'S', 0, 11, -38, -15, &settings.index_drive2, {8, 10, 9, 21}),
    drive("LaBeling drive", 'B', 2, 12, -38, -15, &settings.label_drive, {9, 11, 10, 22}),
    text("Indexing sTarts from", 'T', 10, 13, -38, -15, 54, &settings.start_path, {10, 12, 11, 23}),
    text("Auto-category strinG", 'G', 19, 14, -38, -15, 25, &settings.auto_category,
         {11, 12, 12, 12}),
    yes_no("Ask before replacing", 'A', 0, 3, -1, 34, &settings.ask_before_replacing,
           {13, 14, 1, 13}),
    yes_no("Auto-Comment", 'C', 5, 4, -1, 34, &settings.auto_comment, {13, 15, 2, 14}),
    yes_no("AUto-category", 'U', 1, 5, -1, 34, &settings.auto_category_on, {14, 16, 3, 15}),
    yes_no("Make .ID entries", 'M', 0, 6, -1, 34, &settings.make_id_entries, {15, 17, 4, 16}),
    yes_no("DummY entries include subdir tree", 'Y', 4, 7, -1, 34, &settings.dummy_subdirs,
           {16, 18, 5, 17}),
    yes_no("Query archive extraction", 'Q', 0, 8, -1, 34, &settings.ask_before_extracting,
           {17, 19, 6, 18}),
    yes_no("Index Hidden files", 'H', 6, 9, -1, 34, &settings.index_hidden, {18, 20, 7, 19}),
    yes_no("Ignore bacKed up files", 'K', 10, 10, -1, 34, &settings.ignore_backed_up,
           {19, 21, 8, 20}),
    last(yes_no("Extract archive comments", 'E', 0, 11, -1, 34, &settings.extract_comments,
                {20, 22, 9, 21})),
};

// Seven entries share cmd::list_files and differ only in arg, which takes each value from 0 to 6
// once; quick find uses arg(1) here as in the main menu, so the two must change together. "Find a
// file" names itself as its right neighbour, since row 4 has nothing in the right column.
const MenuItem listing_menu[] = {
    header("File/volume listing Menu", 1, -12, -34, 0, 34, 13, 1),
    command("Select/sort/Print", 'P', 12, 3, -30, cmd::list_files, {1, 2, 1, 10}, arg(3)),
    command("Find a file", 'F', 0, 4, -30, cmd::list_files, {1, 3, 2, 2}, arg(0)),
    command("^F quick find", ctrl('F'), 0, 5, -30, cmd::list_files, {2, 4, 3, 11}, arg(1)),
    command("Zippy text search", 'Z', 0, 6, -30, cmd::list_files, {3, 5, 4, 12}, arg(2)),
    command("Duplicate files", 'D', 0, 7, -30, cmd::list_files, {4, 6, 5, 13}, arg(5)),
    command("Unique files", 'U', 0, 8, -30, cmd::list_files, {5, 7, 6, 14}, arg(6)),
    command("Files not Backed up", 'B', 10, 9, -30, cmd::list_files, {6, 8, 7, 15}, arg(4)),
    command("List Volumes", 'V', 5, 11, -30, cmd::volume_list, {7, 9, 8, 16}, arg(0)),
    command("^V quick volume list", ctrl('V'), 0, 12, -30, cmd::quick_volume_list, {8, 9, 9, 17}),
    label("Options requiring printer config file", 3, -6),
    command("Multi-column printing", 'M', 0, 5, -2, cmd::columns, {11, 12, 3, 11}, arg(3)),
    command("MulTi-column dup/unique/no backup", 'T', 3, 6, -2, cmd::columns_analyses,
            {11, 13, 4, 12}),
    command("Disk Covers", 'C', 5, 7, -2, cmd::columns, {12, 14, 5, 13}, arg(2)),
    command("Disk Labels", 'L', 5, 8, -2, cmd::print_labels, {13, 15, 6, 14}),
    command("REad printer definition file", 'E', 1, 9, -2, cmd::printer_definition, {14, 16, 7, 15},
            arg(1)),
    submenu("COnfiguration menu", 'O', 1, 11, -2, primary_config_menu, {15, 17, 8, 16}),
    last(leave("Return to main menu", 'R', 0, 12, -2, {16, 17, 9, 17})),
};

}  // namespace dkv
