// Key input: pending keys, mouse and keyboard in one stream, the function-key layout, Ctrl-C /
// Ctrl-S polling during output, one-key answers and yes/no questions.
#include <cctype>

#include "platform/keys.h"
#include "tui/console.h"
#include "tui/console_settings.h"
#include "tui/mouse.h"

namespace dkv {

namespace {

// Function keys as read -> as delivered with "Function key layout matching IBM" on.
struct FunctionKeySwap {
    KeyCode read, delivered;
};
constexpr FunctionKeySwap ibm_layout[] = {
    {key_f2, key_f6}, {key_f3, key_f2}, {key_f4, key_f7}, {key_f5, key_f3},
    {key_f6, key_f8}, {key_f7, key_f4}, {key_f8, key_f9}, {key_f9, key_f5},
};

int take_pending() {
    if (console.pending_count == 0) return -1;
    int byte = console.pending_keys[0];
    for (int i = 1; i < console.pending_count; ++i)
        console.pending_keys[i - 1] = console.pending_keys[i];
    --console.pending_count;
    return byte;
}

// Sets the mouse up on the first key read after "Use Mouse" was switched on, and stops its reports
// once it is off again; false when it is off or not there (and then switched off).
bool mouse_available() {
    if (!cfg_use_mouse()) {
        if (console.mouse_ready) mouse_shutdown();
        console.mouse_ready = false;
        return false;
    }
    if (console.mouse_ready) return true;
    if (!mouse_setup()) {
        cfg_set_use_mouse(false);
        show_message("Mouse driver not installed", 0);
        return false;
    }
    console.mouse_ready = true;
    return true;
}

}  // namespace

void push_key(uint8_t byte) {
    if (console.pending_count < pending_keys_max)
        console.pending_keys[console.pending_count++] = byte;
}

void push_key_code(KeyCode key) {
    if (key & 0xFF) {
        push_key(uint8_t(key));
    } else if (console.pending_count + 2 <= pending_keys_max) {
        push_key(0);
        push_key(uint8_t(key >> 8));
    }
}

int poll_key() { return key_poll(); }

int read_key() {
    scr_sync_cursor(1);
    for (;;) {
        int byte = take_pending();
        if (byte >= 0) return byte;
        if (!mouse_available()) break;
        // BIOS and DOS keyboard reads come from the same host keyboard here.
        byte = poll_key();
        if (byte >= 0) return byte;
        int button = mouse_poll();
        if (button >= 0) return button;
        // Nothing yet: sleep until a key or a mouse report comes, no busy waiting.
        if (console.pending_count == 0 && !key_idle(-1)) break;
    }
    return key_wait();
}

KeyCode get_key() {
    int byte = read_key();
    if (byte != 0) return KeyCode(byte);
    KeyCode key = KeyCode(read_key() << 8);
    if (cfg_inverted_pgup_pgdn()) {
        if (key == key_pgup) return key_pgdn;
        if (key == key_pgdn) return key_pgup;
    } else if (cfg_ibm_function_keys() && key > key_f1 && key < key_f10) {
        for (const FunctionKeySwap& swap : ibm_layout)
            if (swap.read == key) return swap.delivered;
    }
    return key;
}

void check_interrupt() {
    for (;;) {
        // Type-ahead beyond what the buffer holds stays in the keyboard, not dropped here.
        if (!console.paused && console.pending_count >= pending_keys_max - 1) return;
        // While paused, wait for the key that ends the pause.
        int byte = console.paused ? key_wait() : poll_key();
        if (byte < 0) return;
        if (byte == 0) {
            // An extended key: both bytes are there already. Kept whole or not at all, so a
            // lone 0 never turns the next key into a scan code.
            int scan = poll_key();
            console.paused = false;
            if (console.pending_count + 2 <= pending_keys_max) {
                push_key(0);
                push_key(uint8_t(scan < 0 ? 0 : scan));
            }
            continue;
        }
        // Ctrl-C and Ctrl-S are recognised in the low 7 bits; type-ahead is kept whole, so a
        // CP437 letter typed during output is not turned into another letter.
        int key = byte & 0x7F;
        if (key == key_ctrl_c) {
            console.abort_requested = 1;
            console.pending_count = 0;
            console.paused = false;
        } else if (key == key_ctrl_s) {
            console.paused = !console.paused;
        } else if (console.paused) {
            console.paused = false;
        } else {
            push_key(uint8_t(byte));
        }
    }
}

int get_answer_key(int default_char) {
    if (default_char != 0xFF) {
        scr_putc(char(default_char), 1);
        scr_advance(-1, 1);
    }
    for (;;) {
        KeyCode key = get_key();
        if (key == key_up || key == key_down || key == key_left || key == key_right) continue;
        int answer;
        if (key == key_enter) {
            answer = default_char != 0xFF ? default_char : key_enter;
        } else if (key == key_esc) {
            answer = key_esc;
        } else {
            answer = std::toupper(key & 0xFF);
            if (answer < 0x20) {
                char echo[3] = {'^', char(answer + 0x40), 0};
                scr_puts(echo, 1);
            } else {
                scr_putc(char(answer), 1);
            }
        }
        con_newline(1);
        return answer;
    }
}

int ask_yes_no(int default_answer) {
    int shown = default_answer == 0 ? 'N' : default_answer == 1 ? 'Y' : ' ';
    for (;;) {
        int answer = get_answer_key(shown);
        if (answer == 'Y') return 1;
        if (answer == 'N') return 0;
        put_prompt("\nY or N answer required: ");
    }
}

}  // namespace dkv
