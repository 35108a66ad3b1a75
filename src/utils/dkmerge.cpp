// dkmerge's dialogue: names and categories from the command line or the prompts, the two inputs
// checked and counted, the output variant decided (asking before two standard inputs become an
// extended output), then the stream and the duplicate-name report.
#include "utils/dkmerge.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/prompts.h"
#include "utils/input_file.h"
#include "utils/merge_stream.h"
#include "utils/output_file.h"

namespace dkv {

// Merges two catalogues into one, with names and categories taken from defaults, then arguments,
// then prompts. dkmerge_run gathers these in a MergeJob and checks both inputs, which stay open
// behind their headers until write_output hands them to merge_stream. The output is created only
// after both inputs have passed and overwriting is settled. A step that ends the program returns
// its exit status, which the callers pass straight up.
const UtilityInfo kDkmergeInfo = {
    "dkmerge", "DSKVAULT database merging utility version 5.23 - July 15, 1992",
    "usage: dkmerge [CONFIG [INPUT1 [INPUT2 [OUTPUT [CATEGORY1 [CATEGORY2]]]]]]  "
    "(* keeps a default name, - gives no category)"};

namespace {

// The positions are the configuration (0), the inputs (1 and 2), the output (3) and the categories
// (4 and 5); MergeJob::given is indexed by the same numbers.
constexpr std::size_t kMaxArguments = 6;
// Shared by the two places where memory can run out: reserving the name table and sorting it.
// Either way the merge itself goes on.
const char* const kNoNameCheck =
    "Warning, not enough memory to do check for duplicate volume names";

// The names hold defaults until an argument or a prompt changes them. A category left as it is
// created means that none is assigned.
struct MergeJob {
    std::string config;
    std::string input[2];
    std::string output;
    bool given[kMaxArguments] = {};  // which positions the command line filled
    MarkedLine category[2];
};

// Defaults: the inputs from DKVIDIR with ".DIR" (no base name without it), the output MERGED.DIR
// in DKVIDIR's directory or the current one.
void default_job(MergeJob& job) {
    UtilityNames names = utility_default_names();
    job.config = names.config;
    const char* dkvidir = std::getenv("DKVIDIR");
    // getenv gives null for an unset variable, from which no string may be built.
    std::string dir = dkvidir ? host_text_to_cp437(dkvidir) : std::string();
    std::string input = build_file_name(dir, names.directory, ".DIR");
    job.input[0] = job.input[1] = input;
    FileNameParts parts = split_file_name(input);
    // The output's folder is taken from the finished input name, so it follows whatever DKVIDIR
    // led to.
    job.output = merge_path("MERGED.DIR", parts.drive + parts.directory);
}

// Needs default_job to have run, as an argument may keep the default already in place.
void apply_arguments(const std::vector<std::string>& args, MergeJob& job) {
    std::string* names[] = {&job.config, &job.input[0], &job.input[1], &job.output};
    for (std::size_t i = 0; i < args.size() && i < kMaxArguments; ++i) {
        // Set for "*" and "-" as well: they are answers, so the matching prompt is skipped.
        job.given[i] = true;
        if (i < 4) {
            apply_name_argument(args[i], *names[i]);
        } else if (args[i] != "-") {
            job.category[i - 4] = {true, args[i]};
        }
    }
    // Arguments past the sixth are ignored with a note that names the first of them; the run
    // continues.
    if (args.size() > kMaxArguments) utility_note(extra_arguments_text(args[kMaxArguments]));
}

int done(int status) { return utility_end(status, std::string("\n") + kDoneText); }

// Asks for a name until one is typed; false on Esc.
bool ask_name(const char* prompt, const char* empty_text, std::string& name) {
    for (;;) {
        scr_puts(prompt, 1);
        if (!edit_name_field(name)) return false;
        // Trimming comes before the test, so a name of blanks counts as empty and is asked for
        // again.
        trim_right(name);
        if (!name.empty()) return true;
        show_message(empty_text, 0);
    }
}

int read_failure(const InputFile& input) {
    return fail_on_status_line(format_text("Error reading input file %s", input.name.c_str()));
}

// Opens an input and reads its header; 0, or the exit status after the program's end.
int check_catalogue_file(InputFile& input, const std::string& name) {
    // The magic, the version and the counts are read in file order, and on success the reader
    // stands right behind them, where merge_stream takes over. Only success returns 0, so the
    // caller can treat another value as the exit status.
    if (!input.open(name)) return fail_on_status_line("Can't open file " + name);
    CatalogueReader& in = input.in();
    if (!in.read_magic(input.kind)) return read_failure(input);
    if (input.kind == MagicKind::other) {
        return fail_on_status_line(name + " is not a DSKVAULT database!");
    }
    if (!in.read_version(input.version)) return read_failure(input);
    // The version may be an empty string, so its length is tested before its first character.
    if (!input.version.empty() && input.version[0] == '1') {
        scr_puts(name +
                     " is a release 1 database.  It must be loaded and resaved by\n"
                     "DSKVAULT version 2.0 or later to convert it to a form which this\n"
                     "routine can handle.",
                 1);
        return fail_on_status_line("Bad version");
    }
    if (!in.read_counts(input.counts)) return read_failure(input);
    con_begin_line();
    utility_note(format_text("%s: %ld disks, %ld subdirectories, %ld files", name.c_str(),
                             static_cast<long>(input.counts.disks),
                             static_cast<long>(input.counts.subdirs),
                             static_cast<long>(input.counts.files)));
    return 0;
}

// The volume name table, or none when there is no memory for it.
bool reserve_names(std::vector<VolumeName>& names, std::uint64_t count) {
    try {
        // Room for all names is asked for before the merge starts, so a shortage shows up here and
        // not halfway through the output. A count beyond the vector's limit throws length_error,
        // not bad_alloc, hence the wide catch.
        names.reserve(static_cast<std::size_t>(count));
        return true;
    } catch (const std::exception&) {  // no memory, or more than a table can hold
        show_message(kNoNameCheck, msg_no_wait);
        return false;
    }
}

std::optional<std::string> ask_category(const char* prompt) {
    con_begin_line();
    scr_puts(prompt, 1);
    con_newline(1);
    return getname(settings.category_length, 0, "");
}

void ask_categories(MergeJob& job) {
    // With both categories given, the explanation is left out along with the questions.
    if (job.given[4] && job.given[5]) return;
    con_begin_line();
    scr_puts(
        "\nYou may specify common categories to be assigned to all files from\n"
        "each database, or just hit return if you do not want to do this.\n"
        "In any case, existing categories will not be overwritten",
        1);
    const char* prompts[] = {"Enter common category for files from first database:",
                             "Enter common category for files from second database:"};
    for (int i = 0; i < 2; ++i) {
        if (job.given[4 + i]) continue;
        std::optional<std::string> text = ask_category(prompts[i]);
        // When getname returns nothing, the category is unmarked again and none is assigned.
        job.category[i] = text ? MarkedLine{true, *text} : MarkedLine{};
    }
}

void report_duplicates(const std::vector<VolumeName>& names) {
    std::vector<std::string> duplicates;
    try {
        duplicates = duplicate_names(names);
    } catch (const std::bad_alloc&) {  // the sort's index did not fit beside the table
        show_message(kNoNameCheck, msg_no_wait);
        return;
    }
    // Duplicates are only reported; they neither stop the merge nor change the exit status.
    for (const std::string& name : duplicates) {
        utility_message(format_text("Error: duplicate volume name %s", name.c_str()));
    }
}

int write_output(MergeJob& job, InputFile (&inputs)[2], const CatalogueCounts& total,
                 std::vector<VolumeName>* names) {
    OutputFile output;
    if (!output_create(output, job.output, {job.input[0], job.input[1]})) {
        utility_message(format_text("Can't open output file %s", job.output.c_str()));
        return done(1);
    }
    ask_categories(job);
    LineWriter writer = output_writer(output);
    // merged_variant gets the same totals as in dkmerge_run, so the variant written is the one the
    // user was asked about.
    CatalogueWriter out(writer, merged_variant(total));
    MergeSource sources[2];
    for (int i = 0; i < 2; ++i) {
        sources[i] = {&inputs[i].in(), inputs[i].counts, job.category[i]};
    }
    // names is null when its table could not be reserved; the merge then runs without the
    // duplicate check.
    MergeResult result = merge_stream(sources, out, names, [&] {
        if (names) report_duplicates(*names);
    });
    // Closed before the result is looked at, so success and failure both release the inputs.
    // read_failure needs only the input's name afterwards.
    inputs[0].close();
    inputs[1].close();
    if (!result.ok()) {
        output_discard(output);
        // A write failure is tested first; failed_input is used only when the trouble came from
        // reading.
        if (result.write_failed) return fail_on_status_line("Error writing output file");
        return read_failure(inputs[result.failed_input]);
    }
    return done(output_commit_or_say(output, "merged database") ? 0 : 1);
}

}  // namespace

int dkmerge_run(const std::vector<std::string>& host_args) {
    utility_open(kDkmergeInfo);
    MergeJob job;
    default_job(job);
    std::vector<std::string> args = dos_arguments(host_args);
    apply_arguments(args, job);
    // The configuration's name has to be in place before utility_settings runs. The settings are
    // needed later too, for the length of the category field.
    config_state.file_name = job.config;
    if (!utility_settings()) return done(1);

    InputFile inputs[2];
    const char* prompts[] = {"\nEnter/edit name of first input database:",
                             "\nEnter/edit name of second input database:"};
    for (int i = 0; i < 2; ++i) {
        if (!job.given[1 + i] && !ask_name(prompts[i], "Need a file name!", job.input[i])) {
            return done(1);
        }
        // Each input is checked right after its name is known, so a bad first file ends the run
        // before the second is asked for.
        if (int status = check_catalogue_file(inputs[i], job.input[i])) return status;
    }
    CatalogueCounts total;
    // The totals are refused here, before any output exists, if they pass the 32-bit limit.
    if (!merged_counts(inputs[0].counts, inputs[1].counts, total)) {
        return fail_on_status_line("The merged database would have more than 4294967295 records");
    }
    bool both_standard =
        inputs[0].kind == MagicKind::standard && inputs[1].kind == MagicKind::standard;
    // The question comes only when two standard inputs together outgrow the standard form; if
    // either is extended already, nothing is asked. Any answer but yes ends with status 1.
    if (both_standard && merged_variant(total) == CatalogueVariant::extended) {
        con_begin_line();
        scr_puts("Output database size will require Dskvault/Extended, is this acceptable: ", 1);
        if (ask_yes_no(-1) != 1) return done(1);
    }
    std::vector<VolumeName> names;
    bool check_names = reserve_names(names, std::uint64_t{total.disks});

    if (!job.given[3] && !ask_name("\nEnter/edit name for merged database:",
                                   "Need an output file name", job.output)) {
        return done(1);
    }
    con_begin_line();
    // This also covers an output name from the command line, which skipped the prompt above.
    if (confirm_overwrite(job.output) != 0) return done(1);
    return write_output(job, inputs, total, check_names ? &names : nullptr);
}

}  // namespace dkv
