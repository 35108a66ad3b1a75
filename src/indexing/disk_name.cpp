/*
 * Settles what a disk will be called before any of its files are recorded. The label is read
 * first; in manual mode the user may override it, otherwise a label found is taken as it is and a
 * missing one leads to a menu. Writing a label from that menu starts the loop again, so the name
 * then comes from the disk itself. Other outcomes go straight back to the caller as chosen, again
 * or stop.
 */
#include "indexing/disk_name.h"

#include <optional>

#include "catalog/catalogue.h"
#include "indexing/disk_error.h"
#include "indexing/drive_check.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "indexing/volume_label.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kCtrlD = 4, kCtrlE = 5;

// Reads the label as the disk's name source. False after a critical error (reported).
bool read_label(const std::string& search, std::optional<std::string>& label) {
    scr_puts("\n", 1);
    scan.display_lines = 1;
    const auto found = FILEDIRX(search, search_label, scan_index);
    // An empty result also means a disk without a label, so the error test has to come before
    // `found` is interpreted.
    if (crit_code() != 0) {
        report_disk_error(1, catalogue.disks[catalogue.disk_count]);
        // A changer's image whose label cannot be read is taken out, so that the next run goes
        // on with the image after it.
        dos_changer_advance(dos_drive_number(search[0]));
        return false;
    }
    label = found ? std::optional<std::string>(found->label) : std::nullopt;
    return true;
}

// A typed name of at most 11 characters; none with `aborted` set on Esc.
std::optional<std::string> type_name(bool upper_case, bool& aborted) {
    std::optional<std::string> typed = getname(11, upper_case ? 1 : 0, "");
    aborted = edit_state.edit_aborted;
    // Enter on an empty line returns no name with `aborted` false, which lets callers tell it from
    // Esc.
    if (!typed || typed->empty()) return std::nullopt;
    pad_disk_name(*typed);
    return typed;
}

NameChoice unlabelled_choice(DiskaddRun& run, const std::string& root, std::string& name,
                             bool& relabel) {
    const char letter = root[0];
    scr_puts(
        std::string(
            "No volume name found, enter\n    \fL\t  - to write a label on the disk in drive ") +
            letter +
            "\n    \fE\t  - to enter a name to use without writing on disk\n"
            "    \f^E\t - to enter a mixed-case name\n    \fD\t  - to list directory\n"
            "    \fENTER\t - to return to menu\n",
        1);
    put_prompt("Enter option L,E,^E,D,ENTER: ");
    const int key = get_answer_key(0xFF) & 0xFF;
    if (key == 'L') {
        if (!write_volume_label(root)) return NameChoice::stop;
        // With relabel set, the caller ignores the returned choice and reads the label again.
        relabel = true;
        return NameChoice::again;
    }
    if (key == 'E' || key == kCtrlE) {
        put_prompt("Enter name for this disk: ");
        bool aborted = false;
        const auto typed = type_name(key == 'E', aborted);
        if (aborted) return NameChoice::stop;
        // An empty name is no cancellation here: the user goes back to the disk prompt.
        if (!typed) return NameChoice::again;
        name = *typed;
        run.typed_name = true;
        return NameChoice::chosen;
    }
    if (key == 'D' || key == kCtrlD) {
        dkvifl(root, scan_display, false);
        return NameChoice::again;
    }
    // Enter and unrecognised keys both end the command.
    return NameChoice::stop;
}

// A typed name wins over the label, and the label over nothing. With label WORK, typing GAMES
// gives GAMES and a bare Enter gives WORK; on an unlabelled disk a bare Enter stops.
NameChoice manual_choice(DiskaddRun& run, const std::optional<std::string>& label,
                         std::string& name) {
    // A disk named by hand is never recognised by its label's date.
    scan.label_date = 0;
    scan.label_time = 0;
    if (label) {
        put_prompt("Volume label is " + *label + " enter name in database if different: ");
    } else {
        put_prompt("Disk is unlabeled, enter name to use in database: ");
    }
    bool aborted = false;
    const auto typed = type_name(!run.mixed_case, aborted);
    if (aborted) return NameChoice::stop;
    if (typed) {
        name = *typed;
    } else if (label) {
        name = *label;
    } else {
        return NameChoice::stop;
    }
    return NameChoice::chosen;
}

}  // namespace

NameChoice choose_disk_name(DiskaddRun& run, const std::string& root, const std::string& search,
                            std::string& name) {
    // `run` outlives the disk, so a name typed for the previous one must not mark this one as
    // typed.
    run.typed_name = false;
    for (;;) {
        std::optional<std::string> label;
        if (!read_label(search, label)) return NameChoice::stop;
        if (run.mode == scan_manual) return manual_choice(run, label, name);
        if (label) {
            name = *label;
            return NameChoice::chosen;
        }
        bool relabel = false;
        const NameChoice choice = unlabelled_choice(run, root, name, relabel);
        // Only a freshly written label repeats the loop; its text is picked up by reading it back.
        if (!relabel) return choice;
    }
}

}  // namespace dkv
