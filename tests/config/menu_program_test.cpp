// The menus in whole runs of dskvault, headless: settings edited through the configuration menus,
// the "Return to" items with their commands, and the configuration saved from the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_format.h"
#include "config/settings.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

constexpr uint8_t selector_attr = 0x50;

// dskvault in a fresh C:\ without files: the "not found" notice and the database name prompt
// (Esc) come first, then the main menu and the keys given.
test::HeadlessResult run_menus(const test::TempDir& drive_c, const std::string& keys) {
    test::HeadlessRun run;
    run.program = "dskvault";
    run.keys = "<Enter><Esc>" + keys;
    run.workdir = drive_c.path();
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    return test::run_headless(run);
}

std::vector<test::HeadlessScreen> dumps(const test::HeadlessResult& r) {
    std::vector<test::HeadlessScreen> out;
    for (const test::HeadlessScreen& s : r.screens)
        if (s.reason == "dump") out.push_back(s);
    return out;
}

// The cells at a column relative to the centre of an 80-column screen (the dump is UTF-8, one
// character per cell).
std::string cells(const test::HeadlessScreen& s, int row, int column, size_t width) {
    const std::string line = s.line(row) + std::string(80, ' ');
    std::string out;
    size_t cell = 0;
    const size_t first = static_cast<size_t>(40 + column);
    for (size_t i = 0; i < line.size(); ++i) {
        const bool starts_cell = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        if (starts_cell && i > 0) ++cell;
        if (cell >= first + width) break;
        if (cell >= first) out += line[i];
    }
    return out;
}

TEST(MenuProgram, PrinterMenuEditsThroughTypedDigitsSpaceAndWrappingChoice) {
    test::TempDir drive_c;
    const std::string keys =
        "OP"  // "Change cOnfiguration info", "Printer configuration"
        "<Up><Up><Up><Up><Up><Up>7<Enter><dump>"  // a digit on "Top margin" opens its editor
        "<Down> <dump>"                           // Space on "Use Form feeds": NO, and down
        "<Down>    <dump> <dump>"                 // Space on the port: EPT after 4, then PRN again
        "<Esc><dump>"                             // back to the primary configuration menu
        "S<Enter><dump>"  // "Save configuration file" under the offered name
        "<Esc><dump>"     // "Return to previous menu" (size limits unchanged)
        "qy";
    const test::HeadlessResult r = run_menus(drive_c, keys);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<test::HeadlessScreen> d = dumps(r);
    ASSERT_EQ(d.size(), 7u);

    EXPECT_EQ(cells(d[0], 6, -20, 24), "Top margin              ");
    EXPECT_EQ(cells(d[0], 6, 18, 3), "  7");
    EXPECT_EQ(d[0].attr(7, 40 - 20), selector_attr);  // moved down to "Bottom margin"
    EXPECT_NE(d[0].attr(6, 40 - 20), selector_attr);

    EXPECT_EQ(cells(d[1], 8, 18, 3), " NO");
    EXPECT_EQ(d[1].attr(9, 40 - 20), selector_attr);  // on "Pause at page breaks"

    EXPECT_EQ(cells(d[2], 10, 17, 4), "EPT ");
    EXPECT_EQ(d[2].attr(10, 40 - 20), selector_attr);  // a choice does not move
    EXPECT_EQ(cells(d[3], 10, 17, 4), "PRN ");

    EXPECT_TRUE(d[4].contains("Primary Configuration Menu"));
    EXPECT_TRUE(d[5].contains("Configuration file C:\\DSKVAULT.CNF saved")) << d[5].joined();
    EXPECT_TRUE(d[6].contains("Dskvault Main Menu"));

    Settings saved;
    ConfigExtras extras;
    ASSERT_EQ(decode_config(test::read_file(drive_c / "DSKVAULT.CNF"), saved, extras).status,
              ConfigDecode::ok);
    EXPECT_EQ(saved.top_margin, 7);
    EXPECT_EQ(saved.use_form_feeds, 0);
    EXPECT_EQ(saved.printer_port, port_prn);
}

TEST(MenuProgram, LeavingTheSizeLimitsMenuReallocatesTheCatalogue) {
    test::TempDir drive_c;
    // "SiZe limits", a new file maximum typed after its hot key, Esc runs the "Return to" item
    // (re-allocation), Esc again leaves the primary menu, then "Display statistics".
    const test::HeadlessResult r = run_menus(drive_c, "OZF5000<Enter><Esc><Esc>d<dump>qy");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<test::HeadlessScreen> d = dumps(r);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].contains("(5000 max)")) << d[0].joined();
}

}  // namespace
}  // namespace dkv
