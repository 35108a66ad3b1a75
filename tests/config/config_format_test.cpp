// The configuration file layout: byte-exact output, round trips, tolerant reading and errors.
#include <gtest/gtest.h>

#include <string>

#include "config/config_format.h"
#include "tui/menu_tables.h"

namespace dkv {
namespace {

const MenuItem* const all_menus[] = {
    primary_config_menu, printer_menu,  postscript_menu, size_limits_menu, indexing_config_menu,
    archive_menu,        graphics_menu, screen_menu,     video_menu,       sorting_menu,
    fields_menu,         format_menu,   indexing_menu,   main_menu,        listing_menu};

// The setting a menu label edits, found through the menus themselves.
uint16_t* setting_of_label(const std::string& label) {
    // Goes through the menus in the order of the list, and the first item with the label wins.
    // Item 0 of a menu is not compared. The end mark is tested after the comparison, so the last
    // item is looked at too, and a label found nowhere gives nullptr.
    for (const MenuItem* m : all_menus)
        for (int i = 1;; ++i) {
            if (label == m[i].text) return m[i].number;
            if (m[i].last) break;
        }
    return nullptr;
}

struct Entry {
    // Position in flag_table or number_table, which is also the place of the value in its section
    // of the file.
    int index;
    const char* label;  // nullptr: reserved or a live screen value
};

// The labels must match the menu text character by character, including the capitals inside words.
// A changed menu label has to be changed here as well.
const Entry flag_labels[] = {
    {0, "Archive file name"},
    {1, "Auto caTegory for all files"},
    {2, "Auto coMment after disk indexed"},
    {3, "CateGory"},
    {4, "Change Prompt in DOS shell"},
    {5, "Print comments bEfore categories"},
    {6, "Comment"},
    {7, nullptr},
    {8, "Date"},
    {9, "DummY entries include subdir tree"},
    {10, "DuPlicate flag"},
    {11, "Extract comments from archive files"},
    {12, "Function key layout matching IBM"},
    {13, "Inverted meaning for PgUp/PgDn"},
    {14, "Make .ID entries (allows disk/subdir comments)"},
    {15, "Create .BAK files"},
    {16, "Always start New line for comment/category info"},
    {17, "Pause at page breaks"},
    {18, "Ask before eXtracting archive info"},
    {19, "Ask Before replacing"},
    {20, "SEconds"},
    {21, "Enable Alarm sound"},
    {22, "Size"},
    {23, "Suppress snoW on CGA"},
    {24, "Strip High-bit when viewing files"},
    {25, "SuBdirectory"},
    {26, "Time"},
    {27, nullptr},
    {28, "Use Form feeds"},
    {29, "Use Mouse"},
    {30, "Raw Mode screen output"},
    {31, "Use color"},
    {32, "Volume"},
    {33, "Index Hidden files"},
    {34, "Use BIOS to read Keyboard"},
    {35, "Use BIOS call to set screen size"},
    {36, "Ignore bacKed up files"},
    {37, "MaNual cursor motion in menus"},
    {38, "Use DOS calls for prompts (for screen readers)"},
    {39, "Landscape output"},
    {40, "Disk output also postscript"},
    {41, "Use Postscript printer"},
};

// Indexes 5 and 16 to 18 are live screen values and 24 to 29 are reserved, so they have no label
// here and the test checks them separately. The order of the rows does not matter, as each one
// carries its index.
const Entry number_labels[] = {
    {0, "Field width for Archive name"},
    {1, "Archive file delImiter"},
    {2, "Bottom margin"},
    {3, "DeliMiter around first of comment/category"},
    {4, "Field width for Comment or category"},
    {6, "File name style"},
    {7, "Number of blank lines after Headers"},
    {8, "Number of Blank lines between headers"},
    {9, "Left Margin"},
    {10, "Paper Length"},
    {11, "Maximum number of Disks"},
    {12, "Maximum number of Files"},
    {13, "Maximum number of Subdirectories"},
    {14, "Mouse Sensitivity"},
    {15, "Paper Width excluding right margin"},
    {20, "Top margin"},
    {21, "Date style"},
    {22, "AX value for BIOS call"},
    {23, "AX value for BIOS call on exit or push-to-DOS"},
    {30, "BX value for BIOS call"},
    {31, "BX Value for BIOS call on exit or push-to-DOS"},
    {32, "Printer port Name"},
    {33, "MaX wrapped print lines per file"},
    {34, "Indentation for Wrapped lines"},
    {35, "Longest allowed category"},
    {36, "Longest allowed Comment"},
    {37, "Extra line spacing (points)"},
    {38, "Font Size (points)"},
    {19, "Field width for Subdirectories"},
};

TEST(ConfigTables, FlagAndNumberEntriesEditTheSettingsOfTheirLabels) {
    // Ties the two sizes together: a flag added to the table must get a row here as well.
    ASSERT_EQ(std::size(flag_labels), flag_table.size());
    for (const Entry& e : flag_labels) {
        // Addresses are compared, not values. The menu items point into the global settings
        // object, so applying the member pointer to that same object must give the same address.
        uint16_t* target = &(settings.*flag_table[e.index]);
        if (e.label) {
            EXPECT_EQ(target, setting_of_label(e.label)) << e.index << " " << e.label;
        }
    }
    EXPECT_EQ(&(settings.*flag_table[7]), &settings.reserved_flag7);
    EXPECT_EQ(&(settings.*flag_table[27]), &settings.reserved_flag27);
    for (const Entry& e : number_labels) {
        // Stops before the next line uses member, which is meant only for entries whose source is
        // a setting.
        ASSERT_EQ(number_table[e.index].source, NumberSource::setting) << e.label;
        EXPECT_EQ(&(settings.*number_table[e.index].member), setting_of_label(e.label))
            << e.index << " " << e.label;
    }
    EXPECT_EQ(number_table[5].source, NumberSource::display_type);
    EXPECT_EQ(number_table[16].source, NumberSource::video_segment);
    EXPECT_EQ(number_table[17].source, NumberSource::rows);
    EXPECT_EQ(number_table[18].source, NumberSource::columns);
    for (int i = 24; i <= 29; ++i) {
        EXPECT_EQ(number_table[i].source, NumberSource::reserved);
        // The six reserved words are numbered from 0, so table entry 24 belongs to word 0 and
        // entry 29 to word 5.
        EXPECT_EQ(number_table[i].reserved_index, i - 24);
    }
}

// Offsets of the sections in a file with empty macros.
constexpr size_t flags_at = 10 + 3 + 26, extraction_at = flags_at + 43,
                 numbers_at = extraction_at + 17, colours_at = numbers_at + 39 * 3 + 1,
                 exceptions_at = colours_at + 30;

// The macros stay empty here. The section offsets above count on that, since each macro then takes
// just its line end.
ConfigExtras sample_extras() {
    ConfigExtras x;
    x.display_type = 3;
    x.video_segment = 0xB800;
    x.rows = 43;
    x.columns = 80;
    // Gives 15 different values, 0, 17, 34 and so on up to 228, so that a colour in the wrong
    // place is noticed.
    for (int i = 0; i < 15; ++i) x.colours[i] = static_cast<uint16_t>(i % 5 + 16 * i);
    return x;
}

// Low byte first, whatever the byte order of the machine: 0xB800 becomes 00 B8.
std::string word(uint16_t w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

TEST(ConfigFormat, DefaultsAreWrittenByteForByte) {
    Settings s;
    ConfigExtras x = sample_extras();
    // The magic line, the letters of the three drives and 26 macro lines, all of them empty.
    std::string expected = "DKVCONfig\nAAA" + std::string(26, '\n');
    expected += "YNNYYNYNYNNNYNYYNNNNYNYNNYYNYNNNYNNNNNNNNN";
    // Added as a single character. Adding the literal "\0" would append nothing, because a C
    // string ends at its first 0.
    expected += '\0';
    expected += std::string(16, 'Y');
    expected += '\0';
    const uint16_t numbers[39] = {0,   0,  8,  0,      0,  3,  0, 0, 0, 0,  66, 300, 3000,
                                  600, 50, 80, 0xB800, 43, 80, 0, 3, 0, 0,  0,  0,   0,
                                  0,   0,  0,  0,      0,  0,  0, 2, 0, 64, 64, 2,   10};
    // Each number takes three bytes, the marker and its word: 80 is "V", 50, 00 in hex. The
    // colours below have neither markers nor an end byte, because their count is fixed.
    for (uint16_t n : numbers) expected += "V" + word(n);
    expected += '\0';
    for (uint16_t c : x.colours) expected += word(c);
    // One exception of name and extension, then an empty pair that ends the list.
    expected += "COMMAND\nCOM\n\n\n";
    // Four text lines follow, of which only the second has text by default.
    expected += "\nA:\n\n\n";
    EXPECT_EQ(encode_config(s, x), expected);
}

// Every setting, macro, colour and string away from its default.
void change_everything(Settings& s, ConfigExtras& x) {
    // Turns 0 into 1 and any other value into 0, so no flag keeps its default.
    for (size_t i = 0; i < flag_table.size(); ++i) s.*flag_table[i] = !(s.*flag_table[i]);
    for (size_t i = 0; i < number_table.size(); ++i) {
        const NumberEntry& e = number_table[i];
        // 257 is 0x0101, so each step raises both bytes of the word. Values that are shifted by an
        // entry or have their bytes swapped come out different. The largest, 1000 + 257 * 38 =
        // 10766, fits in 16 bits.
        uint16_t v = static_cast<uint16_t>(1000 + 257 * i);
        if (e.source == NumberSource::setting) s.*e.member = v;
        if (e.source == NumberSource::reserved) s.reserved_words[e.reserved_index] = v;
    }
    // Runs through the three states 0, 1 and 2, which the file writes as "N", "Y" and "M".
    for (int i = 0; i < extraction_rows; ++i) s.extraction[i] = static_cast<uint16_t>(i % 3);
    s.index_drive1.set_letter('B');
    s.index_drive2.set_letter('C');
    s.label_drive.set_letter('Z');
    // Exactly as long as a category may be, so a cut that is one character too short would show.
    s.auto_category = "Games, 25 characters long";
    s.start_path = "D:\\" + std::string(63, 'P');
    s.selection_list = std::string(32, 'S');
    s.sort_keys = "NEDS";
    // Entries with only one empty half are valid. Just the pair with both halves empty ends the
    // list in the file.
    s.exception_list = {{"", "BAK"}, {"*", "TMP"}, {"AUTOEXEC", ""}};
    // Must come before the macros are filled, because it replaces the whole struct.
    x = sample_extras();
    // The lengths run from 0 to 22 and start again at macro 23. The last macro is then set to the
    // full 22 characters, so the longest text also stands at the end of the section.
    for (int i = 0; i < 26; ++i) x.macros[i] = std::string(static_cast<size_t>(i % 23), 'a' + i);
    x.macros[25] = std::string(22, 'z');
}

TEST(ConfigFormat, RoundTripRestoresEverything) {
    Settings before;
    ConfigExtras xb;
    change_everything(before, xb);
    const std::string bytes = encode_config(before, xb);

    // Fresh objects hold only defaults, and change_everything moved the settings away from those.
    // A value the decoder forgets therefore fails its check.
    Settings after;
    ConfigExtras xa;
    DecodeResult r = decode_config(bytes, after, xa);
    ASSERT_EQ(r.status, ConfigDecode::ok);
    for (size_t i = 0; i < flag_table.size(); ++i)
        EXPECT_EQ(after.*flag_table[i], before.*flag_table[i]) << "flag " << i;
    for (size_t i = 0; i < number_table.size(); ++i) {
        const NumberEntry& e = number_table[i];
        // Live screen values are not part of the settings. They travel in the extras and are
        // checked further down.
        if (e.source == NumberSource::setting) {
            EXPECT_EQ(after.*e.member, before.*e.member) << i;
        }
    }
    // No menu edits these words, yet a load and save must carry them through.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(after.reserved_words[i], before.reserved_words[i]);
    for (int i = 0; i < extraction_rows; ++i) EXPECT_EQ(after.extraction[i], before.extraction[i]);
    // The file holds only the drive letter, so root and pattern have to be rebuilt from it.
    EXPECT_EQ(after.index_drive1.root, "B:\\");
    EXPECT_EQ(after.index_drive1.pattern, "B:\\*.*");
    EXPECT_EQ(after.index_drive2.letter(), 'C');
    EXPECT_EQ(after.label_drive.letter(), 'Z');
    EXPECT_EQ(after.auto_category, before.auto_category);
    EXPECT_EQ(after.start_path, before.start_path);
    EXPECT_EQ(after.selection_list, before.selection_list);
    EXPECT_EQ(after.sort_keys, before.sort_keys);
    ASSERT_EQ(after.exception_list.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(after.exception_list[i].name, before.exception_list[i].name);
        EXPECT_EQ(after.exception_list[i].extension, before.exception_list[i].extension);
    }
    EXPECT_EQ(xa.macros, xb.macros);
    EXPECT_EQ(xa.colours, xb.colours);
    EXPECT_EQ(xa.display_type, 3);
    EXPECT_EQ(xa.video_segment, 0xB800);
    EXPECT_EQ(xa.rows, 43);
    EXPECT_EQ(xa.columns, 80);
}

TEST(ConfigFormat, OverlongTextsAreCutAndBothEmptyExceptionsLeftOut) {
    Settings s;
    ConfigExtras x;
    x.macros[0] = std::string(30, 'm');
    // Written as it stands, the empty pair would end the list when read back, and the entry after
    // it would be lost. The encoder drops the pair and cuts the other entry to 8 and 3 characters.
    s.exception_list = {{"", ""}, {"LONGNAMEXX", "TEXT"}};
    s.auto_category = std::string(40, 'c');
    Settings back;
    ConfigExtras xb;
    ASSERT_EQ(decode_config(encode_config(s, x), back, xb).status, ConfigDecode::ok);
    EXPECT_EQ(xb.macros[0], std::string(22, 'm'));
    ASSERT_EQ(back.exception_list.size(), 1u);
    EXPECT_EQ(back.exception_list[0].name, "LONGNAME");
    EXPECT_EQ(back.exception_list[0].extension, "TEX");
    EXPECT_EQ(back.auto_category, std::string(25, 'c'));
}

// Has no macro text, so the section offsets above can be used to cut and change it.
std::string default_file() { return encode_config(Settings{}, sample_extras()); }

TEST(ConfigFormat, TolerantReading) {
    struct Case {
        const char* what;
        std::string bytes;
        // The checks are lambdas without captures, which convert to plain function pointers.
        void (*check)(const Settings&, const ConfigExtras&);
    };
    std::string fewer_flags = default_file();
    // Only the first three flags, then the terminator: "N" for "Archive file name".
    fewer_flags.replace(flags_at, 43, std::string("NYY") + '\0');
    std::string more_flags = default_file();
    // extraction_at - 1 is the 0 byte that ends the flags, so five more flags now stand before it.
    more_flags.insert(extraction_at - 1, "YYNNM");
    std::string more_numbers = default_file();
    // Puts two more numbers, 7 and 8, before the 0 byte that ends the section.
    more_numbers.insert(colours_at - 1, "V" + word(7) + "V" + word(8));
    std::string ninth = default_file();
    // Index 8 is the "g" of the magic text.
    ninth[8] = 'X';
    std::string marker = default_file();
    marker[numbers_at + 15 * 3] = 'Q';  // "Paper Width excluding right margin"
    // Replaces the low byte of entry 15. Its high byte is 0 in the default of 80, so the word now
    // reads 99.
    marker[numbers_at + 15 * 3 + 1] = 99;
    std::string long_macro = default_file();
    // Offset 13 lies behind the 10 bytes of the magic line and the 3 drive letters, where the
    // first macro starts. The second one then starts after the 30 letters and a line end.
    long_macro.insert(13, std::string(30, 'q'));  // Alt+A
    long_macro.insert(13 + 30 + 1, "second");     // Alt+B
    std::string nul_in_line = default_file();
    nul_in_line.insert(13, std::string("ab") + '\0' + "cd");  // Alt+A
    std::string few_extraction = default_file();
    few_extraction.replace(extraction_at, 17, std::string("NM") + '\0');

    const Case cases[] = {
        {"fewer flags keep the rest", fewer_flags,
         [](const Settings& s, const ConfigExtras&) {
             EXPECT_EQ(s.field_archive, 0);
             EXPECT_EQ(s.auto_category_on, 1);
             EXPECT_EQ(s.auto_comment, 1);
             EXPECT_EQ(s.use_postscript, 7);  // untouched by the file
             EXPECT_EQ(s.paper_width, 80);    // the sections after still line up
         }},
        {"extra flags skipped", more_flags,
         [](const Settings& s, const ConfigExtras&) {
             // The value 1 comes from the "Y" that starts the extraction section. One of the extra
             // flags read in its place would shift the section.
             EXPECT_EQ(s.extraction[extract_arc], 1);
             EXPECT_EQ(s.paper_width, 80);
         }},
        {"extra numbers skipped", more_numbers,
         [](const Settings& s, const ConfigExtras& x) {
             EXPECT_EQ(s.font_size, 10);
             // 17 is 1 % 5 + 16 * 1 from sample_extras. It shows that the colours start where they
             // should after the two extra numbers.
             EXPECT_EQ(x.colours[1], 17);
             ASSERT_EQ(s.exception_list.size(), 1u);
         }},
        {"any ninth magic character", ninth,
         [](const Settings& s, const ConfigExtras&) { EXPECT_EQ(s.paper_width, 80); }},
        {"a number marker other than V", marker,
         [](const Settings& s, const ConfigExtras&) { EXPECT_EQ(s.paper_width, 99); }},
        {"an overlong macro is cut, the next one intact", long_macro,
         [](const Settings&, const ConfigExtras& x) {
             EXPECT_EQ(x.macros[0], std::string(22, 'q'));
             EXPECT_EQ(x.macros[1], "second");
         }},
        {"a 0 byte ends the text of its line", nul_in_line,
         [](const Settings& s, const ConfigExtras& x) {
             EXPECT_EQ(x.macros[0], "ab");
             // The "cd" behind the 0 byte is dropped up to the line end and does not turn into the
             // next macro.
             EXPECT_EQ(x.macros[1], "");
             EXPECT_EQ(s.paper_width, 80);
         }},
        {"fewer extraction flags", few_extraction,
         [](const Settings& s, const ConfigExtras&) {
             EXPECT_EQ(s.extraction[extract_arc], 0);
             EXPECT_EQ(s.extraction[extract_ark], 2);
             // Not reached by the two flags in the file, so it keeps the 7 set before decoding.
             EXPECT_EQ(s.extraction[extract_lbr], 7);
             EXPECT_EQ(s.paper_width, 80);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        // 7 is a value that no flag in the file can produce, so finding it later proves that the
        // decoder left the setting alone. The width of 1 does the reverse: 80 can only have come
        // from the file.
        s.use_postscript = 7;
        s.extraction[extract_lbr] = 7;
        s.paper_width = 1;
        ConfigExtras x;
        EXPECT_EQ(decode_config(c.bytes, s, x).status, ConfigDecode::ok);
        c.check(s, x);
    }
}

TEST(ConfigFormat, DamagedFilesStopWithTheReadPartKept) {
    const std::string good = default_file();
    struct Case {
        const char* what;
        std::string bytes;
        ConfigDecode status;
        bool flags_read;
    };
    std::string wrong = good;
    wrong[3] = 'X';
    // The cuts fall inside each section in turn. The number case keeps the marker and low byte of
    // entry 16 but not its high byte, the colour case lacks one byte of 30, and the exception case
    // ends after "COMMAND", its line end and the "C" of the extension. The flags count as read
    // only once their 0 byte has been seen.
    const Case cases[] = {
        {"wrong magic", wrong, ConfigDecode::bad_magic, false},
        {"empty file", "", ConfigDecode::bad_magic, false},
        {"magic without line end", "DKVCONfig", ConfigDecode::bad_magic, false},
        {"inside the drives", good.substr(0, 11), ConfigDecode::truncated, false},
        {"inside the macros", good.substr(0, 20), ConfigDecode::truncated, false},
        {"inside the flags", good.substr(0, flags_at + 5), ConfigDecode::truncated, false},
        {"flags without terminator", good.substr(0, extraction_at - 1), ConfigDecode::truncated,
         false},
        {"inside the extraction flags", good.substr(0, extraction_at + 3), ConfigDecode::truncated,
         true},
        {"inside a number word", good.substr(0, numbers_at + 16 * 3 + 2), ConfigDecode::truncated,
         true},
        {"short colour block", good.substr(0, colours_at + 29), ConfigDecode::truncated, true},
        {"inside the exception list", good.substr(0, exceptions_at + 9), ConfigDecode::truncated,
         true},
        {"strings missing", good.substr(0, good.size() - 3), ConfigDecode::truncated, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        s.paper_width = 1;
        // 5 differs from the 0 that the default file holds, so the check in the loop can tell a
        // flag that was read from one left alone.
        s.use_postscript = 5;
        ConfigExtras x;
        DecodeResult r = decode_config(c.bytes, s, x);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.flags_read, c.flags_read);
        if (c.flags_read) {
            EXPECT_EQ(s.use_postscript, 0);  // read before the damage
        }
    }
    // Values read before the damage stay: a file cut inside the colours has loaded every number.
    Settings s;
    ConfigExtras x;
    // Lacks only the last colour byte. Font size is the last entry of the numbers, so its value of
    // 10 shows that the whole section before the colours was applied.
    decode_config(good.substr(0, colours_at + 29), s, x);
    EXPECT_EQ(x.rows, 43);
    EXPECT_EQ(s.font_size, 10);
}

TEST(ConfigFormat, EveryCutAndDamagedByteEndsCleanly) {
    Settings s;
    ConfigExtras x;
    change_everything(s, x);
    const std::string good = encode_config(s, x);
    // Stops below the full size, so each cut loses at least one byte. Even a file that lacks
    // nothing but its final line end must not count as complete.
    for (size_t n = 0; n < good.size(); ++n) {
        Settings t;
        ConfigExtras y;
        EXPECT_NE(decode_config(good.substr(0, n), t, y).status, ConfigDecode::ok) << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        // 0 can end a section or a text early, a line feed splits a line in two, and 0xFF serves
        // as an unexpected character or a large number.
        for (char b : {'\0', '\n', '\xFF'}) {
            std::string bad = good;
            bad[i] = b;
            Settings t;
            ConfigExtras y;
            decode_config(bad, t, y);  // any status; never a crash or a read past the end
            // Overwriting a line end joins two macros into one line, and the result must still be
            // cut to the limit.
            for (const std::string& m : y.macros) EXPECT_LE(m.size(), macro_chars);
            EXPECT_LE(t.auto_category.size(), auto_category_chars);
        }
    }
}

}  // namespace
}  // namespace dkv
