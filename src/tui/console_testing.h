// Driving the console in-process, for tests of editors, menus and commands: start from a blank
// 80 x 25 screen with default state, queue keys, read the screen back.
//
//   reset_console_for_test();
//   queue_keys("abc<Enter>");          // the key-script notation of docs/headless.md
//   int result = ask_yes_no(0);
//   EXPECT_EQ(screen_line(0), "...");
//
// Messages are recorded as show_message gets them (text and flags, see recorded_messages()); the
// rest of what a routine writes is read back from the screen.
//
// When the queued keys run out, a key read delivers Esc; after 200 such reads in a row the test
// program stops with a message (a loop waiting for a key that never comes would hang otherwise).
#pragma once

#include <string>
#include <vector>

#include "tui/console.h"

namespace dkv {

// Resets screen state, console state, pending keys, the key queue, the critical-error record, the
// output channel (back to standard output) and the video memory (80 x 25, the VGA type with the
// default colours), and starts recording the messages afresh. Settings are left alone.
void reset_console_for_test();

// Every message show_message was given since the last reset, in order, with its flags (msg_*).
const std::vector<ShownMessage>& recorded_messages();
void clear_recorded_messages();
// The texts alone, and whether one of them is `text`.
std::vector<std::string> recorded_texts();
bool was_shown(const std::string& text);
// Whether a recorded message waited for a key.
inline bool waited(const ShownMessage& message) { return !(message.flags & msg_no_wait); }

// Queues keys from a key script ("Y<Enter>", "<F1><Down><C-c>", "<A-x>"); false (and nothing
// queued) when the script has an unknown <name>.
bool queue_keys(const std::string& script);
void queue_key(KeyCode key);

// Keys still queued (not yet read), and how many reads found the queue empty.
size_t queued_key_count();
int exhausted_key_reads();

// The screen as text: one CP437 line per row, trailing blanks removed.
std::vector<std::string> screen_lines();
std::string screen_line(int row);
std::string screen_text();  // all rows joined with '\n', trailing empty rows dropped

// The character and attribute of one cell.
char screen_char(int row, int column);
uint8_t screen_attr(int row, int column);

}  // namespace dkv
