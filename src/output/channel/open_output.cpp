// The destination question, the page geometry and the opening of the printer port or file.
#include <algorithm>
#include <optional>

#include "config/settings.h"
#include "output/channel/channel.h"
#include "platform/dos.h"
#include "tui/console_settings.h"
#include "tui/file_names.h"
#include "tui/prompts.h"

namespace dkv {

namespace {

constexpr int kFileNameChars = 57;
// Near the top of the uint16_t range (65535), so an export runs for 63000 lines before a page
// counts as full.
constexpr uint16_t kExportLinesPerPage = 63000;

// A question shown as a message without waiting; the answer is read after it.
void ask(const char* question) { show_message(question, msg_quiet | msg_no_wait); }

// The file name for "D" and "E": typed until it is not empty and may be written. Empty when the
// user pressed Esc.
std::optional<std::string> ask_disk_file_name() {
    for (;;) {
        put_prompt("\vEnter disk file name: ");
        std::optional<std::string> name = get_file_name(kFileNameChars, "");
        // Esc is tested before the missing name: an empty answer asks again, and Esc must leave
        // the loop.
        if (edit_state.edit_aborted) return std::nullopt;
        if (!name) continue;
        if (confirm_overwrite(*name) != 0) continue;
        return name;
    }
}

// The export questions: the separator and the quotes. False on Esc.
bool ask_export_format() {
    ask("Enter character to use as field separator (comma, space, tab, etc): ");
    const int key = get_answer_key(0xFF);
    if (key == key_esc) return false;
    output.separator = char(key & 0xFF);
    ask("Put quotes around all strings? ");
    output.quote_all = ask_yes_no(0) == 1;
    output.quote = output.quote_all ? "\"" : "";
    return true;
}

// The disk file's questions after its name: PostScript, headers, the left margin.
void ask_disk_file_format() {
    output.postscript_on = settings.use_postscript && settings.disk_postscript;
    ask("Do you want headers in disk file? (Y/N) ");
    const int headers = ask_yes_no(1);
    output.headers_on = headers == 1;
    // Without a margin there is nothing to ask. Only an answer of 0 drops it; any other result
    // keeps the setting.
    if (output.left_margin > 0) {
        ask("Do you want left margin allowance in disk file? (Y/N) ");
        if (ask_yes_no(headers) == 0) output.left_margin = 0;
    }
}

// Opens the printer port or file for writing. 0 when open.
int open_stream(const std::string& name) {
    uint16_t handle = 0;
    // The stream is attached only after the create succeeds, so a failure leaves the channel's
    // stream as it was.
    if (dos_create(name, 0, handle) != 0) {
        show_message("Unable to open " + name + " for output", 0);
        return 1;
    }
    out_attach(handle, name);
    return 0;
}

}  // namespace

int open_output(int screen_forced, int screen_geometry, int export_allowed) {
    if (output.kind == StreamKind::dos_file) out_close();  // a listing left open cannot go on
    // Worked out in int, so margins larger than the paper go negative and end as 1 line instead of
    // wrapping: 66 - 3 - 3 gives 60, 10 - 6 - 6 gives -2 and so 1.
    const int lines = int(settings.paper_length) - settings.top_margin - settings.bottom_margin;
    output.lines_per_page = uint16_t(std::max(lines, 1));
    output.left_margin = settings.left_margin;
    output.line_width = settings.paper_width;
    output.postscript_on = false;
    output.export_on = false;
    output.headers_on = true;
    output.quote_all = false;
    output.quote.clear();
    output.error = false;

    std::string name;
    for (bool chosen = false; !chosen;) {
        // With screen_forced this value goes straight to the screen case, and no question is
        // asked.
        int key = dest_screen;
        if (!screen_forced) {
            ask(export_allowed ? "Output to Printer, Screen, Disk or Export (P/S/D/E)? "
                               : "Output to Printer, Screen or Disk (P/S/D)? ");
            key = get_answer_key(0xFF);
        }
        switch (key) {
            case key_esc:
                return 1;
            case dest_printer:
                // The index is held to the last of the five names, so a setting of 9 opens EPT.
                name = kPrinterPorts[std::min<uint16_t>(settings.printer_port, 4)];
                output.postscript_on = settings.use_postscript != 0;
                chosen = true;
                break;
            case dest_screen:
                output.left_margin = 0;
                if (screen_geometry) {
                    // One row and one column stay free: 25 by 80 gives 24 lines of 79. The pager
                    // writes its prompt on that last row.
                    output.lines_per_page = uint16_t(std::max(screen.rows - 1, 1));
                    output.line_width = uint16_t(std::max(screen.columns - 1, 1));
                }
                chosen = true;
                break;
            case dest_export:
                // Where export was not offered, E counts as an unknown key and the question comes
                // again.
                if (!export_allowed) break;
                output.export_on = true;
                output.headers_on = false;
                output.left_margin = 0;
                output.lines_per_page = kExportLinesPerPage;
                if (!ask_export_format()) return 1;
                // An export needs a file name too, but skips the disk file's format questions: its
                // headers and margin are already off.
                [[fallthrough]];
            case dest_disk: {
                std::optional<std::string> typed = ask_disk_file_name();
                if (!typed) return 1;
                name = *typed;
                if (key == dest_disk) ask_disk_file_format();
                chosen = true;
                break;
            }
            default:
                break;
        }
        if (chosen) output.destination = char(key);
    }

    abort_requested = 0;
    if (output.destination == dest_screen) return 0;
    // The margin comes out of the width only now, because the disk questions may have set it to 0.
    // A width of 80 with a margin of 5 leaves 75.
    output.line_width = uint16_t(std::max(int(output.line_width) - output.left_margin, 1));
    if (output.destination != dest_printer && run_drive_check(name) != 0) return 1;
    if (open_stream(name) != 0) {
        output.destination = dest_screen;
        output.postscript_on = false;
        return 1;
    }
    // Written right after the attach, ahead of whatever the caller prints.
    if (output.postscript_on) ps_prologue();
    // Cleared a second time, so a break during the drive check or the opening does not stop the
    // listing at its first line.
    abort_requested = 0;
    return 0;
}

void page_top(int page, int lines_used) {
    if (!output.headers_on) return;
    if (output.destination == dest_printer && settings.pause_at_breaks) {
        ready_printer();
    } else if (page > 1) {
        if (settings.use_form_feeds) {
            out_char('\f');
        } else {
            // Line feeds fill the rest of the sheet. lines_used leaves out the top margin, so it
            // is subtracted separately: 66 - 3 - 58 sends 5, and the loop below then adds the new
            // page's top margin.
            for (int n = int(settings.paper_length) - settings.top_margin - lines_used; n > 0; --n)
                out_char('\n');
        }
    }
    for (int n = settings.top_margin; n > 0; --n) out_char('\n');
}

int end_output(bool finished) {
    int failed = 0;
    if (output.kind != StreamKind::standard_output) {
        // The order matters: the form feed belongs to the page content, the trailer ends the
        // PostScript, and both must be written before the close. An export has its headers off and
        // so gets no form feed.
        if (finished && output.headers_on && !settings.pause_at_breaks && settings.use_form_feeds)
            out_char('\f');
        if (output.postscript_on) ps_trailer();
        failed = out_close();
    }
    output.destination = dest_screen;
    output.postscript_on = false;
    output.export_on = false;
    return failed;
}

}  // namespace dkv
