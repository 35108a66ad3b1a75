// dksplit's dialogue: the names, the input's header and disk records, the two outputs (created
// before the marking screen opens), the screen, then the stream and the patched headers.
#include "utils/dksplit.h"

#include <new>

#include "catalog/catalogue_io.h"
#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/screen.h"
#include "utils/input_file.h"
#include "utils/output_file.h"
#include "utils/split_screen.h"
#include "utils/split_stream.h"

namespace dkv {

const UtilityInfo kDksplitInfo = {
    "dksplit", "DKSPLIT - DSKVAULT database splitting utility version 5.23 - July 15, 1992",
    "usage: dksplit [CONFIG [INPUT [OUTPUT1 [OUTPUT2]]]]  (* keeps a default name, = as INPUT "
    "names it after CONFIG)"};

namespace {

// With four taken, positions 2 and 3 map onto output[0] and output[1]; raising this limit would
// index past both output arrays.
constexpr std::size_t kMaxArguments = 4;
const char* const kHalfNames[2] = {"1ST_HALF", "2ND_HALF"};

// Names gathered first from the defaults, then from the arguments, then from the prompts.
// output_given records which output names came from the command line, so that dksplit_run
// recomputes only the others once the input name is final.
struct SplitJob {
    std::string config;
    std::string input;
    std::string output[2];
    bool output_given[2] = {false, false};
};

// An output's default: its base name with the input's drive, directory and extension.
std::string half_name(int which, const std::string& input) {
    // For an input C:\CATS\OLD.DIR, half 0 becomes C:\CATS\1ST_HALF.DIR. An input without an
    // extension still yields .DIR, and a result over the length limit loses characters from its
    // end.
    std::string name = merge_path(kHalfNames[which], input);
    if (split_file_name(name).extension.empty()) name += ".DIR";
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return name;
}

// Arguments build on each other from left to right: "=" derives the input from the config name set
// just before it, and an output default derives from the input name. Taking them in another order
// would use stale names.
void apply_arguments(const std::vector<std::string>& args, SplitJob& job) {
    for (std::size_t i = 0; i < args.size() && i < kMaxArguments; ++i) {
        const std::string& arg = args[i];
        if (i == 0) {
            apply_name_argument(arg, job.config);
        } else if (i == 1) {
            if (arg == "=") {
                job.input = with_extension(job.config, ".DIR");
            } else {
                apply_name_argument(arg, job.input);
            }
        } else {
            int which = static_cast<int>(i) - 2;
            // The default goes in first because the argument may be one that keeps it, such as
            // "*".
            job.output[which] = half_name(which, job.input);
            job.output_given[which] = apply_name_argument(arg, job.output[which]);
        }
    }
    // The note names just the first surplus argument; the rest are dropped without a word.
    if (args.size() > kMaxArguments) utility_note(extra_arguments_text(args[kMaxArguments]));
}

// The header lines and counts; 0 to go on, else the exit status.
int check_header(InputFile& input) {
    CatalogueReader& in = input.in();
    // Magic, version and counts lie one after the other in a forward stream, so these reads must
    // keep this order; afterwards the reader stands at the first disk record.
    if (!in.read_magic(input.kind) || input.kind == MagicKind::other) {
        return fail_on_status_line("Not a DSKVAULT database!\n");
    }
    // The test looks at the first character alone, so "1.5" is refused while an empty version
    // passes.
    if (!in.read_version(input.version) || (!input.version.empty() && input.version[0] == '1')) {
        scr_puts(
            "This is a release 1 database.  It must be loaded and resaved by\n"
            "DSKVAULT version 2.0 or later to convert it to a form which this\n"
            "routine can handle.\n",
            1);
        return fail_on_status_line("Bad version\n");
    }
    if (!in.read_counts(input.counts)) return fail_on_status_line("\nError reading input file\n");
    utility_note(format_text(
        "%ld disks, %ld subdirectories, %ld files\n", static_cast<long>(input.counts.disks),
        static_cast<long>(input.counts.subdirs), static_cast<long>(input.counts.files)));
    return 0;
}

// Every disk record into the table; 0, or the exit status.
int read_disks(InputFile& input, std::vector<SplitDisk>& disks) {
    // The count comes straight from the header, so an absurd value fails here, before any record
    // is read, and ends with a message instead of an uncaught exception.
    try {
        disks.reserve(input.counts.disks);
    } catch (const std::exception&) {  // no memory, or more than a table can hold
        return fail_on_status_line("Not enough memory\n");
    }
    // One record serves the whole loop: read_disk fills its fields, and whatever else it holds
    // goes into the table with its initial value.
    SplitDisk disk;
    for (std::uint32_t i = 0; i < input.counts.disks; ++i) {
        if (!input.in().read_disk(disk.fields)) {
            return fail_on_status_line("\nError reading input file\n");
        }
        disks.push_back(disk);
    }
    return 0;
}

// May be called when one or both outputs were not created yet, since output_discard deletes a file
// only when a temporary name is set.
void discard_outputs(OutputFile (&outputs)[2]) {
    for (OutputFile& output : outputs) output_discard(output);
}

// Names, checks and creates both outputs; 0, or the exit status.
int open_outputs(SplitJob& job, OutputFile (&outputs)[2]) {
    for (int i = 0; i < 2; ++i) {
        scr_puts(format_text("\nEnter/edit name for output database number %d:\n", i + 1), 1);
        std::string& name = job.output[i];
        // Esc in the name field and a refused overwrite both end the run. When this happens at the
        // second name, the first output's temporary file is already on disk and has to go too.
        if (!edit_name_field(name) || confirm_overwrite(name) != 0) {
            discard_outputs(outputs);
            return utility_end(1);
        }
        // Both halves put in place under one name would leave only the second.
        bool clash = i == 1 && same_dos_name(name, job.output[0]);
        // Names that the temporary file of this half must not receive: the input, the other half's
        // name and, for the second half, the first one's temporary file. In the first round
        // output[1] is still a default or an argument and can change at its prompt.
        std::vector<std::string> taken = {job.input, job.output[1 - i]};
        if (i == 1) taken.push_back(outputs[0].temporary);
        // The clash is tested first, so two equal names end the run before a second temporary file
        // is made.
        if (clash || !output_create(outputs[i], name, taken)) {
            discard_outputs(outputs);
            return fail_on_status_line("Can't open output file\n");
        }
    }
    return 0;
}

// A: nothing is written. Names that had no file get the empty file the message speaks of; an
// older file of a name is kept as it was.
int abort_split(OutputFile (&outputs)[2]) {
    // The existed flag was taken when the output was created, before anything stood under its
    // name. No writer has run yet, so committing here renames an empty temporary file.
    for (OutputFile& output : outputs) {
        if (output.existed) {
            output_discard(output);
        } else {
            output_commit(output);
        }
    }
    scr_clear(1);
    const char* text = "\nAborting, zero-byte output files have already been created\n";
    show_message(text, 0);
    utility_remember(text);
    return utility_end(1);
}

int write_outputs(InputFile& input, std::vector<SplitDisk>& disks, OutputFile (&outputs)[2]) {
    con_goto(0, screen.rows - 1, 1);
    scr_puts("\nWriting...", 1);
    scr_sync_cursor(1);
    SplitResult result;
    {
        // The writers live in this block alone, so they are gone before the headers are patched
        // and the files closed.
        LineWriter first = output_writer(outputs[0]);
        LineWriter second = output_writer(outputs[1]);
        CatalogueWriter out0(first, input.in().variant);
        CatalogueWriter out1(second, input.in().variant);
        result = split_stream(input.in(), input.counts, disks, out0, out1);
    }
    input.close();
    // When reading and writing both failed, the read error is the one shown.
    if (result.read_failed || result.write_failed) {
        discard_outputs(outputs);
        return fail_on_status_line(result.read_failed ? "\nError reading input file\n"
                                                      : "\nError writing output file\n");
    }
    // The share of each half is known only after the stream has run, so its counts are written
    // over those in the header. Both halves are patched before either is committed; a failed patch
    // thus leaves neither under its final name.
    for (int i = 0; i < 2; ++i) {
        std::string counts = encode_counts(result.counts[i], input.in().variant);
        if (!output_patch(outputs[i], split_counts_offset(), counts)) {
            discard_outputs(outputs);
            return fail_on_status_line("\nError positioning to patch number of files\n");
        }
    }
    for (OutputFile& output : outputs) {
        if (output_commit(output) != 0) {
            discard_outputs(outputs);
            return fail_on_status_line("\nError closing output file\n");
        }
    }
    scr_clear(1);
    return utility_end(0, "\n** Done **\n");
}

}  // namespace

int dksplit_run(const std::vector<std::string>& host_args) {
    utility_open(kDksplitInfo);
    UtilityNames names = utility_default_names();
    SplitJob job{names.config, names.catalogue, {}, {}};
    apply_arguments(dos_arguments(host_args), job);
    // Set before utility_settings, which is given no file name of its own.
    config_state.file_name = job.config;
    if (!utility_settings()) return utility_end(1);

    con_begin_line();
    ask_file_name(0, FileKind::database, job.input);
    if (edit_state.edit_aborted) return utility_end(1);
    // The prompt may have moved the input to another drive or directory, so defaults worked out
    // earlier no longer fit. An output named on the command line is left alone.
    for (int i = 0; i < 2; ++i) {
        if (!job.output_given[i]) job.output[i] = half_name(i, job.input);
    }
    InputFile input;
    if (!input.open(job.input)) return fail_on_status_line("Can't open file\n");
    if (int status = check_header(input)) return status;
    std::vector<SplitDisk> disks;
    if (int status = read_disks(input, disks)) return status;

    // From here on temporary files exist, so each way out has to commit or discard them.
    OutputFile outputs[2];
    if (int status = open_outputs(job, outputs)) return status;
    if (!mark_disks(disks)) return abort_split(outputs);
    return write_outputs(input, disks, outputs);
}

}  // namespace dkv
