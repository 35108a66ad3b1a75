/*
 * Puts the console into a known state for a test, feeds it keys and reads back what it did. Keys
 * go into the queue in key_input; results come from the messages the console recorded and from the
 * cells of video memory. All of this is shared global state, so a test resets first and queues its
 * keys before the call that reads them.
 */
#include "tui/console_testing.h"

#include "output/stream/output_stream.h"

#include "platform/critical_error.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"

namespace dkv {

void reset_console_for_test() {
    reset_screen();
    reset_console();
    // Set after reset_console, because a ConsoleState starts with recording off.
    console.recording = true;
    reset_key_input();
    critical_error_reset();
    reset_output();
    int16_t type = display_vga;
    set_display(&type);
    scr_clear(1);
}

bool queue_keys(const std::string& script) {
    std::vector<int> entries;
    std::string error;
    // Parsing fills a local list first, so a bad script leaves keys queued earlier untouched.
    if (!parse_key_script(script, entries, error)) return false;
    key_input.queued.insert(key_input.queued.end(), entries.begin(), entries.end());
    return true;
}

void queue_key(KeyCode key) { queue_key_code(key); }

const std::vector<ShownMessage>& recorded_messages() { return console.recorded; }

void clear_recorded_messages() { console.recorded.clear(); }

std::vector<std::string> recorded_texts() {
    std::vector<std::string> texts;
    for (const ShownMessage& message : console.recorded) texts.push_back(message.text);
    return texts;
}

bool was_shown(const std::string& text) {
    for (const ShownMessage& message : console.recorded) {
        if (message.text == text) return true;
    }
    return false;
}

size_t queued_key_count() { return key_input.queued.size(); }

int exhausted_key_reads() { return key_input.exhausted_reads; }

std::vector<std::string> screen_lines() { return video_text(); }

std::string screen_line(int row) {
    std::vector<std::string> lines = video_text();
    return row >= 0 && size_t(row) < lines.size() ? lines[size_t(row)] : std::string();
}

std::string screen_text() {
    std::vector<std::string> lines = video_text();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    // Empty rows between text are kept: rows "A", "", "B", "" give "A\n\nB".
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

char screen_char(int row, int column) {
    uint16_t* cell = video_cell(row, column);
    // The low byte of a cell is the character, the high byte the attribute: 0x1F41 is 'A' with
    // attribute 0x1F.
    return cell ? char(*cell & 0xFF) : '\0';
}

uint8_t screen_attr(int row, int column) {
    uint16_t* cell = video_cell(row, column);
    return cell ? uint8_t(*cell >> 8) : 0;
}

}  // namespace dkv
