// Loading and saving the configuration file through the DOS drives, with the prompts and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_extras.h"
#include "config/config_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "support/file_size_limit.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {
namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all_state();
        // With no drive mapped, file names without a drive letter lead to the temporary directory,
        // which is why the tests look for DSKVAULT.CNF in dir.
        drives_configure("", dir.path().string());
    }
    // Runs before the member dir is destroyed, so the drives let go of the directory while it
    // still exists.
    void TearDown() override { drives_reset(); }
    // Searches the text of the whole screen, so a message counts wherever it stands. Text that
    // runs over two screen lines must be given with the "\n" between them.
    bool shown(const std::string& text) { return screen_text().find(text) != std::string::npos; }
    test::TempDir dir;
};

TEST_F(ConfigFileTest, SaveWritesTheLayoutUnderTheNameGiven) {
    settings.paper_width = 132;
    set_macro(0, "Games");
    // Keys have to be queued before the call, because save_config asks for the name while it runs
    // and takes its answer from the queue.
    ASSERT_TRUE(queue_keys("<Enter>"));  // keep the offered name
    save_config();
    const std::string bytes = test::read_file(dir / "DSKVAULT.CNF");
    // Compares with what the encoder gives for the live state, so it checks that the right state
    // reaches the right file. The layout itself is pinned down byte by byte in the tests of the
    // encoder.
    EXPECT_EQ(bytes, encode_config(settings, gather_config_extras()));
    EXPECT_TRUE(shown("Configuration file DSKVAULT.CNF saved"));
}

TEST_F(ConfigFileTest, SavingAndLoadingRestoresSettingsMacrosColoursListAndStrings) {
    settings.paper_width = 132;
    settings.alarm_off = 1;
    settings.extraction[extract_zip] = extract_only_comments;
    settings.date_style = date_ymd;
    settings.exception_list = {{"", "BAK"}, {"*", "$$$"}};
    settings.auto_category = "Shareware";
    settings.start_path = "A:\\GAMES";
    settings.selection_list = "*.EXE";
    settings.sort_keys = "NE";
    settings.index_drive2.set_letter('B');
    // Macro i is i copies of its own letter: macro 0 is empty, macro 3 is "ddd". Differing lengths
    // and letters reveal entries that are swapped or shifted.
    for (int i = 0; i < kMacroCount; ++i)
        set_macro(i, std::string(static_cast<size_t>(i), 'a' + i));
    screen.colours.foreground[1] = 3;
    screen.colours.background[3] = 4;
    screen.colours.kind[2] = kind_blink;
    queue_keys("<Enter>");
    save_config();

    // The expected values are copied first, and then all three globals go back to their defaults.
    // What the checks find afterwards has to come from the file.
    const Settings saved = settings;
    const MacroBuffers saved_macros = macro_buffers;
    const ColourSet saved_colours = screen.colours;
    settings = Settings{};
    reset_macros();
    screen.colours = default_colours();

    ASSERT_EQ(read_config(), 0);
    EXPECT_EQ(settings.paper_width, 132);
    EXPECT_EQ(settings.alarm_off, 1);
    EXPECT_EQ(settings.extraction[extract_zip], extract_only_comments);
    // The test set only date_style. The order is expected to follow from the style in the file.
    EXPECT_EQ(settings.date_order, DateOrder::year_month_day);
    ASSERT_EQ(settings.exception_list.size(), 2u);
    EXPECT_EQ(settings.exception_list[0].name, "");
    EXPECT_EQ(settings.exception_list[0].extension, "BAK");
    EXPECT_EQ(settings.exception_list[1].extension, "$$$");
    EXPECT_EQ(settings.auto_category, saved.auto_category);
    EXPECT_EQ(settings.start_path, saved.start_path);
    EXPECT_EQ(settings.selection_list, saved.selection_list);
    EXPECT_EQ(settings.sort_keys, saved.sort_keys);
    // Only the letter was set. The search pattern is built from it again on loading.
    EXPECT_EQ(settings.index_drive2.pattern, "B:\\*.*");
    EXPECT_EQ(macro_buffers.text, saved_macros.text);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen.colours.kind[i], saved_colours.kind[i]);
        EXPECT_EQ(screen.colours.foreground[i], saved_colours.foreground[i]);
        EXPECT_EQ(screen.colours.background[i], saved_colours.background[i]);
    }
    // The display type is held both as a menu setting and in the live screen state, and the two
    // must agree after a load.
    EXPECT_EQ(settings.screen_method, static_cast<uint16_t>(screen.display_type));
    EXPECT_TRUE(shown("Configuration initialized from file DSKVAULT.CNF"));
}

TEST_F(ConfigFileTest, MissingFileLeavesTheConfigurationAlone) {
    // 7 is not the default of 80, so the check below also catches a load that falls back to
    // defaults when there is no file.
    settings.paper_width = 7;
    EXPECT_EQ(read_config(), 1);
    EXPECT_EQ(settings.paper_width, 7);
    EXPECT_TRUE(shown("Configuration file DSKVAULT.CNF not found."));
    EXPECT_TRUE(shown("Configuration unchanged"));
}

TEST_F(ConfigFileTest, DamagedFilesSaySoAndRestoreTheStartUpDisplay) {
    const std::string good = encode_config(Settings{}, gather_config_extras());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last length adds up the sections: 10 for the magic line, 3 drive letters, 26 empty macro
    // lines, 43 for the flags, 17 for extraction and 118 for the numbers make 217, and 11 of the
    // 30 colour bytes follow. It holds only while the macros are empty. The cut at 60 falls into
    // the flags, which start at 39.
    const Case cases[] = {
        {"wrong magic", "NOTACONFIG\n" + good.substr(10)},
        {"truncated", good.substr(0, 60)},
        {"short colour block", good.substr(0, 10 + 3 + 26 + 43 + 17 + 118 + 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the reset state, so that a message or display type left by the
        // previous one cannot satisfy the checks. The detected type must be set after it.
        SetUp();
        screen.detected_type = display_vga;
        ASSERT_TRUE(test::write_file(dir / "DSKVAULT.CNF", c.bytes));
        EXPECT_EQ(read_config(), 1);
        EXPECT_TRUE(shown("Error reading configuration file DSKVAULT.CNF"));
        EXPECT_TRUE(shown("possibly created by a previous version of DSKVAULT?"));
        EXPECT_EQ(screen.display_type, display_vga);
    }
}

TEST_F(ConfigFileTest, AFileThatCannotBeReadIsReportedAsDamagedNotMissing) {
    const std::filesystem::path image = test::fixture_path("config/unreadable.img");
    ASSERT_FALSE(image.empty());
    // The test mounts a copy in its own directory and leaves the shared fixture untouched.
    std::filesystem::copy_file(image, dir / "disk.img");
    drives_configure("A=" + (dir / "disk.img").string(), dir.path().string());
    config_state.file_name = "A:\\DSKVAULT.CNF";
    settings.paper_width = 7;
    // The result is 1, as for a missing file, so only the message tells the two apart.
    EXPECT_EQ(read_config(), 1);
    EXPECT_TRUE(shown("Error reading configuration file A:\\DSKVAULT.CNF"));
    EXPECT_FALSE(shown("not found"));
    EXPECT_EQ(settings.paper_width, 7);
}

TEST_F(ConfigFileTest, UnusableScreenValuesInAFileAreNotApplied) {
    ConfigExtras x = gather_config_extras();
    x.display_type = 77;
    x.rows = 0;
    x.columns = 9000;
    ASSERT_TRUE(test::write_file(dir / "DSKVAULT.CNF", encode_config(Settings{}, x)));
    screen.detected_type = display_ega;
    // Bad screen values do not make the file a damaged one: the load succeeds, the display type
    // comes from the detected one and the size is 25 by 80.
    ASSERT_EQ(read_config(), 0);
    EXPECT_EQ(screen.display_type, display_ega);
    EXPECT_EQ(screen.rows, 25);
    EXPECT_EQ(screen.columns, 80);
}

TEST_F(ConfigFileTest, DamagedChoicesAndMaximaAreBroughtWithinTheirMenus) {
    Settings damaged;
    damaged.printer_port = 40;
    damaged.comment_length = 50000;
    damaged.wrap_indent = 999;
    damaged.paper_width = 200;
    ASSERT_TRUE(
        test::write_file(dir / "DSKVAULT.CNF", encode_config(damaged, gather_config_extras())));
    ASSERT_EQ(read_config(), 0);
    // A choice outside its menu goes to port_prn, while numbers that are too large are cut to
    // their maximum, 50000 to 1023 and 999 to 100. The width of 200 is allowed and shows that
    // valid values pass unchanged.
    EXPECT_EQ(settings.printer_port, port_prn);
    EXPECT_EQ(settings.comment_length, 1023);
    EXPECT_EQ(settings.wrap_indent, 100);
    EXPECT_EQ(settings.paper_width, 200);
}

TEST_F(ConfigFileTest, LoadCommandAsksForTheName) {
    ConfigExtras x = gather_config_extras();
    Settings other;
    other.paper_length = 72;
    ASSERT_TRUE(test::write_file(dir / "OTHER.CNF", encode_config(other, x)));
    const uint16_t ask = 0;
    queue_keys("<Esc>");
    // Esc at the name prompt ends the command with 1 and loads nothing, so the length is still the
    // default of 66.
    EXPECT_EQ(getconf(&ask), 1);
    EXPECT_EQ(settings.paper_length, 66);
    // Ctrl+End clears the offered name.
    queue_keys("<C-End>OTHER.CNF<Enter>");
    EXPECT_EQ(getconf(&ask), 0);
    EXPECT_EQ(settings.paper_length, 72);
    // The accepted name is kept as the current file name.
    EXPECT_EQ(config_state.file_name, "OTHER.CNF");
}

TEST_F(ConfigFileTest, SaveRefusesABlankInsideTheName) {
    queue_keys("<C-End>MY FILE.CNF<Enter>");
    save_config();
    EXPECT_TRUE(shown("You don't really want a blank in the middle"));
    // An empty result stands for no file here, since a saved configuration would at least hold its
    // magic line.
    EXPECT_TRUE(test::read_file(dir / "MY FILE.CNF").empty());
}

TEST_F(ConfigFileTest, SaveReportsAFileThatCannotBeCreated) {
    queue_keys("<C-End>NODIR\\X.CNF<Enter>");
    save_config();
    EXPECT_TRUE(shown("Unable to open NODIR\\X.CNF, configuration info not saved"));
}

TEST_F(ConfigFileTest, SaveOntoAnImageIsAWriteProtectedDisk) {
    const std::filesystem::path image = test::fixture_path("catalog/catdisk.img");
    ASSERT_FALSE(image.empty());
    drive_mount(0, image.string());
    // Enter accepts the name, "y" answers the first write-protect question and "n" the second.
    queue_keys("<C-End>A:\\MY.CNF<Enter>yn");  // retry once, then give up
    save_config();
    // This local text hides the global screen object for the rest of the test.
    const std::string screen = screen_text();
    const std::string question =
        "Write protect error writing drive A:\nHit Y to retry, N to cancel operation: ";
    const size_t first = screen.find(question);
    ASSERT_NE(first, std::string::npos) << screen;
    // Searching on from behind the first match demands a second question, which proves that "y"
    // led to another attempt.
    EXPECT_NE(screen.find(question, first + 1), std::string::npos) << screen;
    EXPECT_TRUE(shown("Unable to open A:\\MY.CNF, configuration info not saved")) << screen;
}

using test::FileSizeLimit;

TEST_F(ConfigFileTest, AFailedSaveKeepsThePreviousFile) {
    ASSERT_TRUE(test::write_file(dir / "DSKVAULT.CNF", "the previous configuration"));
    // Each entry takes 13 bytes in the file, "LONGNAME", "EXT" and two line ends, so the 40
    // entries alone need 520.
    settings.exception_list.assign(40, {"LONGNAME", "EXT"});  // a file well over the limit
    queue_keys("<Enter>");
    {
        // The limit lasts as long as this object. The block ends before the checks and the second
        // save, which needs the room.
        FileSizeLimit limit(100);
        save_config();
    }
    EXPECT_TRUE(shown("Error writing configuration file"));
    EXPECT_EQ(test::read_file(dir / "DSKVAULT.CNF"), "the previous configuration");
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.$$$"));

    // With room, the new file replaces the old one and nothing is left beside it.
    queue_keys("<Enter>");
    save_config();
    EXPECT_EQ(test::read_file(dir / "DSKVAULT.CNF"),
              encode_config(settings, gather_config_extras()));
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.$$$"));
}

TEST_F(ConfigFileTest, SaveKeepsAReadOnlyFileAndSaysSo) {
    ASSERT_TRUE(test::write_file(dir / "DSKVAULT.CNF", "kept"));
    // On POSIX systems, renaming over a file needs write permission for the directory and not for
    // the file. A save that replaces the file therefore has to respect the read-only mark itself.
    std::filesystem::permissions(dir / "DSKVAULT.CNF", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    queue_keys("<Enter>");
    save_config();
    EXPECT_TRUE(shown("Unable to open DSKVAULT.CNF, configuration info not saved"));
    EXPECT_EQ(test::read_file(dir / "DSKVAULT.CNF"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.$$$"));
}

}  // namespace
}  // namespace dkv
