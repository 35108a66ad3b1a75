// dkstamp's dialogue: the input (asked again until it opens), its header checked and counted, the
// output name (asked again until it can be written), then the copy and the patched file count.
#include "utils/dkstamp.h"

#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/screen.h"
#include "utils/input_file.h"
#include "utils/output_file.h"
#include "utils/stamp_stream.h"

namespace dkv {

const UtilityInfo kDkstampInfo = {
    "dkstamp", "DKSTAMP - DSKVAULT database modification utility version 5.23 - July 15, 1992",
    "usage: dkstamp [CONFIG [INPUT]]  (* keeps a default name; the output is asked for)"};

namespace {

int done(int status) { return utility_end(status, std::string("\n") + kDoneText); }

// Shown, then the end.
int fail(const char* text) {
    utility_message(text);
    return done(1);
}

// Opens the input, asking for its name unless the command line gave it and it opens. False
// when the user pressed Esc.
bool open_input(InputFile& input, std::string& name, bool given) {
    bool ask = !given;
    for (;;) {
        if (ask) {
            con_begin_line();
            ask_file_name(0, FileKind::database, name);
            if (edit_state.edit_aborted) return false;
        }
        if (input.open(name)) return true;
        show_message(format_text("Can't open file %s\n", name.c_str()), msg_no_wait);
        ask = true;
    }
}

// The header lines and counts; 0 to go on, else the exit status after the end.
int check_header(InputFile& input) {
    CatalogueReader& in = input.in();
    if (!in.read_magic(input.kind)) return fail("Error reading input file");
    if (input.kind == MagicKind::other) return fail("Not a DSKVAULT database!");
    if (!in.read_version(input.version)) return fail("Error reading input file");
    if (!input.version.empty() && input.version[0] == '1') {
        scr_puts(
            "This is a release 1 database.  It must be loaded and resaved by\n"
            "any DSKVAULT 2.xx or 3.xx version to convert it to a form which this\n"
            "routine can handle.\n",
            1);
        return fail("Bad version");
    }
    if (!in.read_counts(input.counts)) return fail("Error reading input file");
    con_begin_line();
    utility_note(format_text(
        "%ld disks, %ld subdirectories, %ld files", static_cast<long>(input.counts.disks),
        static_cast<long>(input.counts.subdirs), static_cast<long>(input.counts.files)));
    return 0;
}

// Asks for the output until it can be created; each new prompt starts from the default. False
// when the user pressed Esc.
bool open_output(OutputFile& output, const std::string& default_name, const std::string& input) {
    for (;;) {
        std::string name = default_name;
        con_begin_line();
        ask_file_name(1, FileKind::database, name);
        if (edit_state.edit_aborted) return false;
        if (confirm_overwrite(name) != 0) continue;
        if (output_create(output, name, {input})) return true;
        show_message(format_text("Can't open output file %s\n", name.c_str()), msg_no_wait);
    }
}

// The file count with the inserted entries; false when the variant cannot hold it.
bool patch_file_count(OutputFile& output, CatalogueVariant variant, std::uint32_t files,
                      std::uint32_t inserted) {
    std::uint64_t total = std::uint64_t{files} + inserted;
    std::uint64_t limit = variant == CatalogueVariant::standard ? 0xFFFFu : 0xFFFFFFFFu;
    if (total > limit) return false;
    CatalogueCounts counts;
    counts.files = static_cast<std::uint32_t>(total);
    std::string bytes = encode_counts(counts, variant).substr(2 * count_bytes(variant));
    return output_patch(output, file_count_offset(variant), bytes);
}

int stamp(InputFile& input, OutputFile& output) {
    scr_puts("\nWriting to " + output.name + "...", 1);
    scr_sync_cursor(1);
    CatalogueVariant variant = input.in().variant;
    StampResult result;
    {
        LineWriter writer = output_writer(output);
        CatalogueWriter out(writer, variant);
        result = stamp_stream(input.in(), input.counts, out);
    }
    input.close();
    if (result.read_failed || result.write_failed) {
        output_discard(output);
        return fail(result.read_failed ? "Error reading input file" : "Error writing output file");
    }
    if (result.inserted > 0) {
        utility_note(format_text("\n%d .ID entries made", static_cast<int>(result.inserted)));
        if (!patch_file_count(output, variant, input.counts.files, result.inserted)) {
            output_discard(output);
            show_message("Error positioning to patch number of files", msg_no_wait);
            return fail("Error writing output file");
        }
    }
    return done(output_commit_or_say(output, "new database") ? 0 : 1);
}

}  // namespace

int dkstamp_run(const std::vector<std::string>& host_args) {
    utility_open(kDkstampInfo);
    UtilityNames names = utility_default_names();
    std::vector<std::string> args = dos_arguments(host_args);
    std::string* positions[] = {&names.config, &names.catalogue};
    for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
        apply_name_argument(args[i], *positions[i]);
    }
    if (args.size() > 2) utility_note(extra_arguments_text(args[2]));
    config_state.file_name = names.config;
    if (!utility_settings()) return done(1);

    InputFile input;
    std::string input_name = names.catalogue;
    if (!open_input(input, input_name, args.size() >= 2)) return done(1);
    if (int status = check_header(input)) return status;
    OutputFile output;
    std::string default_output = merge_path("ID-ADDED", input_name);
    if (!open_output(output, default_output, input_name)) return done(1);
    return stamp(input, output);
}

}  // namespace dkv
