// The command table: numbers outside it, results passed back, and commands not built yet.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "config/settings.h"
#include "tui/console_testing.h"
#include "tui/menu.h"
#include "tui/menu_tables.h"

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
  for (uint16_t n : {0, 30, 31, 0xFFFF}) EXPECT_EQ(dispatch_command(n, &command_constants[0]), 1) << n;
}

TEST_F(CommandsTest, DateStyleCommandReDerivesTheOrder) {
  settings.date_style = date_dd_mon_yy;
  EXPECT_EQ(dispatch_command(29, nullptr), 0);
  EXPECT_EQ(settings.date_order, DateOrder::day_month_year);
}

TEST_F(CommandsTest, CommandsNotBuiltSaySoAndReturnToTheMenu) {
  for (uint16_t n = 1; n < 30; ++n) {
    if (command_available(n)) continue;
    SetUp();
    queue_keys("<Enter>");
    EXPECT_EQ(dispatch_command(n, &command_constants[0]), 0) << n;
    EXPECT_NE(screen_text().find("is not available yet"), std::string::npos) << n;
  }
}

TEST_F(CommandsTest, MenuItemsReachTheTableThroughTheHook) {
  install_commands();
  settings.date_style = date_ymd;
  queue_keys("<Esc>");  // Esc runs "Return to primary configuration menu": command 29
  menu_do(format_menu, 0);
  EXPECT_EQ(settings.date_order, DateOrder::year_month_day);
}

}  // namespace
}  // namespace dkv
