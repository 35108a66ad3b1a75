// The command table: numbers outside it, results passed back, and commands not built yet.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "app/dskvault_setup.h"
#include "catalog/catalogue.h"
#include "config/settings.h"
#include "tui/console_testing.h"
#include "tui/menu.h"
#include "tui/menu_tables.h"
#include "tui/screen.h"

namespace dkv {
namespace {

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        reset_console_for_test();
        reset_menu_state();
    }
};

TEST_F(CommandsTest, NumbersOutsideTheTableGiveOne) {
    for (uint16_t n : {0, 30, 31, 0xFFFF})
        EXPECT_EQ(dispatch_command(n, &command_constants[0]), 1) << n;
}

TEST_F(CommandsTest, DateStyleCommandReDerivesTheOrder) {
    settings.date_style = date_dd_mon_yy;
    EXPECT_EQ(dispatch_command(CommandId::date_order, nullptr), 0);
    EXPECT_EQ(settings.date_order, DateOrder::day_month_year);
}

TEST_F(CommandsTest, ListingCommandsNeedFilesInTheCatalogue) {
    reset_catalogue();
    EXPECT_EQ(dispatch_command(CommandId::list_files, &command_constants[3]), 0);
    EXPECT_NE(screen_text().find("No files in database"), std::string::npos);
}

TEST_F(CommandsTest, CommandsNotBuiltSaySoAndReturnToTheMenu) {
    for (uint16_t n = 1; n < command_count; ++n) {
        if (command_available(n)) continue;
        SetUp();
        queue_keys("<Enter>");
        EXPECT_EQ(dispatch_command(n, &command_constants[0]), 0) << n;
        const std::string shown = screen_text();  // the listings first want files to list
        EXPECT_TRUE(shown.find("is not available yet") != std::string::npos ||
                    shown.find("No files in database") != std::string::npos)
            << n;
    }
}

TEST_F(CommandsTest, MenuItemsReachTheTableThroughTheHook) {
    setup_dskvault();
    settings.date_style = date_ymd;
    queue_keys("<Esc>");  // Esc runs "Return to primary configuration menu": command 29
    menu_do(format_menu, 0);
    EXPECT_EQ(settings.date_order, DateOrder::year_month_day);
}

int16_t display_when_dispatched = -2;

int dispatch_watching_display(uint16_t command, const uint16_t* argument) {
    display_when_dispatched = screen.display_type;
    return dispatch_command(command, argument);
}

TEST_F(CommandsTest, ScreenWritingMethodChangesOnlyWhenTheVideoMenuIsLeft) {
    menu_state.dispatch = dispatch_watching_display;
    ASSERT_EQ(screen.display_type, display_vga);
    queue_keys("SSS<Esc>");  // VGA -> DOS -> MDA -> CGA, the hot key staying on the item
    menu_do(video_menu, 0);
    EXPECT_EQ(display_when_dispatched, display_vga);  // still the old method while in the menu
    EXPECT_EQ(screen.display_type, display_cga);
    EXPECT_EQ(settings.screen_method, display_cga);
}

}  // namespace
}  // namespace dkv
