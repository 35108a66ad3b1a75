// The program's menus: the three operational menus and the configuration menus. They live
// together with the engine because they point at one another (the main menu opens the primary
// configuration menu) and at nothing above the settings.
#pragma once

#include "tui/menu.h"

namespace dkv {

extern const MenuItem main_menu[];      // "Dskvault Main Menu"
extern const MenuItem indexing_menu[];  // "Dskvault Indexing Menu"
extern const MenuItem listing_menu[];   // "File/volume listing Menu"

extern const MenuItem primary_config_menu[];   // "Primary Configuration Menu"
extern const MenuItem printer_menu[];          // "Printer configuration menu"
extern const MenuItem postscript_menu[];       // "Postscript Printer Setup"
extern const MenuItem size_limits_menu[];      // "Database size limits"
extern const MenuItem indexing_config_menu[];  // "Indexing configuration menu"
extern const MenuItem archive_menu[];          // "Archive file extraction configuration menu"
extern const MenuItem graphics_menu[];         // "Graphics file extraction configuration menu"
extern const MenuItem screen_menu[];           // "Screen, keyboard and miscellaneous configuration"
extern const MenuItem video_menu[];            // "Video board configuration"
extern const MenuItem sorting_menu[];          // "Default Sorting and Selection Options"
extern const MenuItem fields_menu[];           // "Output fields configuration menu"
extern const MenuItem format_menu[];           // "Output format configuration menu"

// Texts of the choice settings, each list ended by an empty text.
extern const char* const printer_port_choices[];
extern const char* const extraction_choices[];
extern const char* const screen_method_choices[];
extern const char* const name_style_choices[];
extern const char* const date_style_choices[];
extern const char* const delimiter_choices[];

}  // namespace dkv
