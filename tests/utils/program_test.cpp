// The three programs run whole, headless, on catalogues that dskvault made by indexing floppy
// images and on catalogues laid out by hand or generated; dskvault then loads what they wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_support.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "support/shell.h"

namespace dkv::test {
namespace {

// Runs dksplit, dkmerge, dkstamp and dskvault as whole programs and judges them by exit status,
// screens and the files they leave. A test fills a ProgramFolder, which stands for C:, passes
// arguments and a string of keys, and gets back the screen at each <dump> plus the last one.
// Output catalogues are parsed into records or loaded again by dskvault, whose statistics lines
// are matched as text. The bad-input cases and the start-up cases use folders of their own instead
// of the shared fixture.
std::string count_line(std::uint32_t n, const char* what) {
    std::string number = std::to_string(n);
    // The number is right-aligned in ten columns, which a 32-bit value never exceeds, so the
    // subtraction cannot go below zero. The padding also keeps 4 from matching inside 14.
    return std::string(10 - number.size(), ' ') + number + "  " + what;
}

// dskvault indexes four floppy images (DISK01, TESTDISK with its subdirectories, ARCHBOOT with
// its archives, DISK03) and writes DSKVAULT.DIR.
void index_with_dskvault(ProgramFolder& folder) {
    const std::filesystem::path images = folder / "floppies";
    std::filesystem::create_directories(images);
    const char* sources[] = {"indexing/changer/01.img", "indexing/testdisk.img",
                             "indexing/archboot.img", "indexing/changer/03.img"};
    char letter = 'a';
    // The copies are named a.img to d.img, so name order behind the *.img pattern is the order of
    // this list.
    for (const char* source : sources) {
        std::filesystem::copy_file(fixture_path(source),
                                   images / (std::string(1, letter++) + ".img"));
    }
    ProgramRun r =
        folder.run("dskvault", {}, "<Esc>ai<Space><Space><Space><Space>N<Esc>w<Enter><dump>qy",
                   {{"DKVDRIVES", "A=" + (images / "*.img").string()}});
    // A fatal assertion needs a function returning void and leaves just this helper; the calling
    // test carries on after it.
    ASSERT_EQ(r.status, 0) << r.all();
    ASSERT_TRUE(r.shows("Ready")) << r.all();
}

class Programs : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a folder holding nothing
    // but the configuration file.
    ProgramFolder folder;
};

TEST_F(Programs, SplitThenMergeOfADskvaultCatalogueGivesItBack) {
    index_with_dskvault(folder);
    const std::string original = folder.get("DSKVAULT.DIR");
    ParsedCatalogue in = parse_catalogue(original);
    ASSERT_TRUE(in.ok);
    ASSERT_EQ(in.counts.disks, 4u);
    // The input name and both output names as offered; the list is in name order (ARCHBOOT,
    // DISK01, DISK03, TESTDISK): mark ARCHBOOT and write.
    ProgramRun split = folder.run("dksplit", {}, "<Enter><Enter><Enter><dump><Space><dump>w");
    ASSERT_EQ(split.status, 0) << split.all();
    // Screen 0 is read below, so its presence is settled first; the two dumps give at least two
    // screens.
    ASSERT_GE(split.screens.size(), 2u);
    EXPECT_TRUE(split.shows("4 disks, " + std::to_string(in.counts.subdirs) + " subdirectories"));
    EXPECT_LT(split.screens[0].find("ARCHBOOT"), split.screens[0].find("DISK01")) << split.all();
    EXPECT_TRUE(
        split.shows("space - toggle mark, arrows or PgUp/PgDn - move, S - sort, "
                    "W - write, A - abort"));
    EXPECT_TRUE(split.shows("** Done **"));
    ParsedCatalogue first = parse_catalogue(folder.get("1ST_HALF.DIR"));
    ParsedCatalogue second = parse_catalogue(folder.get("2ND_HALF.DIR"));
    ASSERT_TRUE(first.ok && second.ok);
    // Marked disks go to the second half, the rest to the first: 4 - 1 = 3.
    EXPECT_EQ(first.counts.disks, 3u);
    ASSERT_EQ(second.counts.disks, 1u);
    EXPECT_STREQ(second.disks[0].name, "ARCHBOOT   ");
    // The listing leaves out just DSKVAULT.CNF, so a forgotten temporary file would show up here,
    // and the floppies folder has to be named too.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"1ST_HALF.DIR", "2ND_HALF.DIR",
                                                        "DSKVAULT.DIR", "floppies"}));

    // ARCHBOOT was the third disk: merging puts it last, so compare records, not bytes.
    ProgramRun merge = folder.run("dkmerge", {"*", "1ST_HALF", "2ND_HALF", "BACK", "-", "-"}, "");
    // The last three arguments answer the questions for output name and both categories, with -
    // for no category, so the run needs no keys.
    ASSERT_EQ(merge.status, 0) << merge.all();
    ParsedCatalogue back = parse_catalogue(folder.get("BACK.DIR"));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.counts.files, in.counts.files);
    // Each half has a root entry of its own and the merge drops the second one, so the halves
    // together hold one subdirectory more than the original.
    EXPECT_EQ(back.counts.subdirs, in.counts.subdirs);
    std::vector<std::tuple<std::string, std::string>> was, now;
    // Split and merge renumber disks, subdirectories and archives, so each reference is replaced
    // by the name it leads to, and sorting removes the order. A member's subdir field indexes the
    // files, any other file's indexes the subdirectories.
    auto describe = [](const ParsedCatalogue& c, auto& out) {
        for (const ParsedFile& f : c.files) {
            out.emplace_back(c.disks[f.fields.disk].name,
                             f.name() + " in " +
                                 (f.fields.member ? "archive " + c.files[f.fields.subdir].name()
                                                  : c.subdirs[f.fields.subdir].name));
        }
        std::sort(out.begin(), out.end());
    };
    describe(in, was);
    describe(back, now);
    EXPECT_EQ(was, now);

    // Every standard output loads in dskvault.
    for (const char* name : {"1ST_HALF", "2ND_HALF", "BACK"}) {
        ParsedCatalogue c = parse_catalogue(folder.get(std::string(name) + ".DIR"));
        std::string stats = folder.dskvault_statistics(name);
        EXPECT_NE(stats.find(count_line(c.counts.files, "files")), std::string::npos)
            << name << "\n"
            << stats;
        EXPECT_NE(stats.find(count_line(c.counts.disks, "disks")), std::string::npos) << name;
    }
}

TEST_F(Programs, SplitAbortLeavesEmptyFilesAndKeepsAnOlderOne) {
    index_with_dskvault(folder);
    folder.put("2ND_HALF.DIR", "older contents");
    folder.put("2ND_HALF.$$$", "a file of the user's");  // never a temporary's name
    // Compared with the earlier split there is an extra y, as an output of that name exists this
    // time. The a then aborts at the list of disks.
    ProgramRun r = folder.run("dksplit", {}, "<Enter><Enter><Enter>y<dump>a<dump><Enter>");
    EXPECT_EQ(r.status, 1) << r.all();
    EXPECT_TRUE(r.shows("Aborting, zero-byte output files have already been created"));
    EXPECT_TRUE(folder.has("1ST_HALF.DIR"));
    EXPECT_EQ(folder.get("1ST_HALF.DIR"), "");
    // An output that did not exist stays behind with zero bytes, while one that did keeps its old
    // contents.
    EXPECT_EQ(folder.get("2ND_HALF.DIR"), "older contents");
    EXPECT_EQ(folder.get("2ND_HALF.$$$"), "a file of the user's");
}

TEST_F(Programs, SplitSortsByNumberAndWritesExtendedInputsExtended) {
    GeneratorOptions options;
    options.extended = true;
    options.disks = 12;
    options.files = 240;
    options.prefix = "V";
    folder.put("BIG.DIR", generate_catalogue(options));
    // Names V000000001 .. V000000012; sort 3 keeps that order; Down twice marks V000000003.
    ProgramRun r = folder.run("dksplit", {"*", "BIG", "*", "C:\\PART2"},
                              "<Enter><Enter><Enter>s<dump>3<Enter><Down><Down><Space>w");
    ASSERT_EQ(r.status, 0) << r.all();
    EXPECT_TRUE(r.shows("3 = numeric volume name: 0"));
    ParsedCatalogue second = parse_catalogue(folder.get("PART2.DIR"));
    ASSERT_TRUE(second.ok);
    // 12 disks and 240 files would fit a standard catalogue, but a split keeps the kind of its
    // input; a merge chooses by the totals instead.
    EXPECT_EQ(second.kind, MagicKind::extended);
    ASSERT_EQ(second.counts.disks, 1u);
    EXPECT_STREQ(second.disks[0].name, "V000000003 ");
    ParsedCatalogue first = parse_catalogue(folder.get("1ST_HALF.DIR"));
    EXPECT_EQ(first.kind, MagicKind::extended);
    // No file may be lost or written to both halves.
    EXPECT_EQ(first.counts.files + second.counts.files, 240u);
}

TEST_F(Programs, MergeAsksBeforeTwoStandardInputsBecomeExtended) {
    GeneratorOptions options;
    options.disks = 20;
    // 10000 files fit a standard catalogue, but the merged 20000 exceed its limit of 16383, which
    // is what brings up the question.
    options.files = 10000;
    folder.put("A.DIR", generate_catalogue(options));
    options.prefix = "B";
    folder.put("B.DIR", generate_catalogue(options));
    ProgramRun no = folder.run("dkmerge", {"*", "A", "B"}, "<dump>n");
    EXPECT_EQ(no.status, 1) << no.all();
    EXPECT_TRUE(
        no.shows("Output database size will require Dskvault/Extended, is this acceptable:"));
    EXPECT_TRUE(no.shows("** Done **"));
    // Answering n ends with status 1 and leaves the two inputs alone in the folder.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"A.DIR", "B.DIR"}));

    // Asked for the output name and both categories: the first gets one, the second none.
    ProgramRun yes =
        folder.run("dkmerge", {"*", "A", "B"}, "y<dump><Enter>from a<Enter><dump><Enter>");
    ASSERT_EQ(yes.status, 0) << yes.all();
    EXPECT_TRUE(yes.shows("Enter/edit name for merged database:")) << yes.all();
    EXPECT_TRUE(yes.shows("C:\\MERGED.DIR"));
    EXPECT_TRUE(yes.shows("Enter common category for files from second database:"));
    ParsedCatalogue out = parse_catalogue(folder.get("MERGED.DIR"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.kind, MagicKind::extended);
    EXPECT_EQ(out.counts.files, 20000u);
    EXPECT_EQ(out.files[1].category.text, "from a");
    // Record 10001 is the second input's record 1, the counterpart of the one checked above; an
    // empty answer must leave it without a category.
    EXPECT_FALSE(out.files[10001].category.present);
    // The dskvault run here does not load extended catalogues, so its refusal is the expected
    // result and not the statistics.
    EXPECT_TRUE(folder.dskvault_statistics("MERGED").find("This database requires "
                                                          "DSKVAULT/Extended") !=
                std::string::npos);
}

TEST_F(Programs, MergeOfStandardFilesThatFitAsksNothingAndReportsDuplicates) {
    folder.put("A.DIR", catalogue_bytes(two_disks()));
    // The second category is missing from the arguments, so it is still asked for. The dumps are
    // searched together, so it does not matter which of them shows which duplicate.
    ProgramRun r = folder.run("dkmerge", {"*", "A", "A", "TWICE", "-"},
                              "<dump><Enter><dump><Enter><dump><Enter>");
    // Duplicate names are reported but are no failure: both copies stay, giving 2 + 2 disks and 3
    // + 3 files.
    ASSERT_EQ(r.status, 0) << r.all();
    EXPECT_FALSE(r.shows("Dskvault/Extended"));
    EXPECT_TRUE(r.shows("Error: duplicate volume name GAMES"));
    EXPECT_TRUE(r.shows("Error: duplicate volume name WORK"));
    std::string stats = folder.dskvault_statistics("TWICE");
    EXPECT_NE(stats.find(count_line(4, "disks")), std::string::npos) << stats;
    EXPECT_NE(stats.find(count_line(6, "files")), std::string::npos) << stats;
}

TEST_F(Programs, StampAddsIdEntriesThatDskvaultLoads) {
    GeneratorOptions options;
    options.id_entries = false;
    options.disks = 10;
    options.files = 600;
    folder.put("OLD.DIR", generate_catalogue(options));
    ProgramRun r = folder.run("dkstamp", {"*", "OLD"}, "<dump><Enter>");
    ASSERT_EQ(r.status, 0) << r.all();
    EXPECT_TRUE(r.shows("10 disks, 21 subdirectories, 600 files"));
    // 30 agrees with one entry for each of the 10 disks and one for each of the 20 subdirectories
    // other than the root, which brings the files to 630.
    EXPECT_TRUE(r.shows("30 .ID entries made"));
    ParsedCatalogue out = parse_catalogue(folder.get("ID-ADDED.DIR"));
    ASSERT_TRUE(out.ok);
    // ParsedFile::name joins name and extension with a dot, so an entry with an empty name and
    // extension ID reads as .ID.
    EXPECT_EQ(out.files[0].name(), ".ID");
    std::string stats = folder.dskvault_statistics("ID-ADDED");
    EXPECT_NE(stats.find(count_line(630, "files")), std::string::npos) << stats;

    // Stamped again into itself: the file is replaced by the same bytes once the copy is whole.
    const std::string stamped = folder.get("ID-ADDED.DIR");
    // The input is now also the output name on offer, and y accepts replacing it. With the entries
    // already present nothing is added, so the bytes must come out the same.
    ProgramRun again = folder.run("dkstamp", {"*", "ID-ADDED"}, "<Enter>y");
    ASSERT_EQ(again.status, 0) << again.all();
    EXPECT_FALSE(again.shows(".ID entries made"));
    EXPECT_EQ(folder.get("ID-ADDED.DIR"), stamped);
}

// A bad input: each program says what is wrong, ends with status 1 and leaves no file behind.
struct BadInput {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must be
    // unique.
    const char* name;
    std::string bytes;  // empty: no file at all
    // The three texts are searched for as substrings of the whole run's output, so they may leave
    // out a path that a program adds.
    const char* split_text;
    const char* merge_text;
    const char* stamp_text;
};
// Keeps GoogleTest from printing the struct as raw bytes, or the catalogue inside it, when a case
// fails.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

std::string truncated() {
    std::string whole = catalogue_bytes(two_disks());
    // The header still promises the full number of records, so the error turns up while the last
    // one is read.
    return whole.substr(0, whole.size() - 4);
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreRefusedWithTheirMessage) {
    ProgramFolder folder;
    // Empty bytes stand for an absent file, so nothing is written and opening it has to fail.
    if (!GetParam().bytes.empty()) folder.put("IN.DIR", GetParam().bytes);
    // A good first input for dkmerge, so that the message can be put down to IN, its second.
    folder.put("A.DIR", catalogue_bytes(one_disk()));
    // The same keys serve each case, however early the program stops.
    ProgramRun split = folder.run("dksplit", {"*", "IN"}, "<Enter><Enter><Enter><Space>w<dump>x");
    EXPECT_EQ(split.status, 1) << split.all();
    EXPECT_TRUE(split.shows(GetParam().split_text)) << split.all();
    ProgramRun merge = folder.run("dkmerge", {"*", "A", "IN", "OUT", "-", "-"}, "<dump>x");
    EXPECT_EQ(merge.status, 1) << merge.all();
    EXPECT_TRUE(merge.shows(GetParam().merge_text)) << merge.all();
    // dkstamp asks again for an input it cannot open: Esc ends it there.
    ProgramRun stamp = folder.run("dkstamp", {"*", "IN"}, "<Enter><dump>x<Esc>");
    EXPECT_EQ(stamp.status, 1) << stamp.all();
    EXPECT_TRUE(stamp.shows(GetParam().stamp_text)) << stamp.all();
    std::vector<std::string> expected = {"A.DIR"};
    if (!GetParam().bytes.empty()) expected.push_back("IN.DIR");
    // Unlike an abort from the keyboard, which leaves a zero-byte output, a failed input must
    // leave no new file.
    EXPECT_EQ(folder.files(), expected);
}

// The release_1 bytes contain zeros, so the length is given: 9 for the first line, 4 for the
// version and 6 after it make 19, where a plain literal would end at the first zero. In
// header_only the file stops after one byte of the counts, before any record.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputs,
    ::testing::Values(BadInput{"missing", "", "Can't open file", "Can't open file C:\\IN.DIR",
                               "Can't open file C:\\IN.DIR"},
                      BadInput{"wrong_magic", "NOTADB\n5.23\n", "Not a DSKVAULT database!",
                               "C:\\IN.DIR is not a DSKVAULT database!",
                               "Not a DSKVAULT database!"},
                      BadInput{"release_1", std::string("DSKVAULT\n1.0\n\1\0\1\0\0\0", 19),
                               "Bad version", "C:\\IN.DIR is a release 1 database.", "Bad version"},
                      BadInput{"truncated", truncated(), "Error reading input file",
                               "Error reading input file C:\\IN.DIR", "Error reading input file"},
                      BadInput{"header_only", "DSKVAULT\n5.23\n\1", "Error reading input file",
                               "Error reading input file C:\\IN.DIR", "Error reading input file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Programs, HundredThousandFileExtendedCataloguesStream) {
    GeneratorOptions options;
    options.extended = true;
    options.disks = 400;
    options.files = 100000;
    const std::string original = generate_catalogue(options);
    folder.put("BIG.DIR", original);
    // Split off the first disk (first in name order too), merge it back in front: the same bytes.
    ProgramRun split = folder.run("dksplit", {"*", "BIG"}, "<Enter><Enter><Enter><Space>w");
    ASSERT_EQ(split.status, 0) << split.all();
    ProgramRun merge = folder.run("dkmerge", {"*", "2ND_HALF", "1ST_HALF", "BACK", "-", "-"}, "");
    ASSERT_EQ(merge.status, 0) << merge.all();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both catalogues.
    EXPECT_TRUE(folder.get("BACK.DIR") == original);

    options.id_entries = false;
    folder.put("NOID.DIR", generate_catalogue(options));
    ProgramRun stamp = folder.run("dkstamp", {"*", "NOID"}, "<Enter>");
    ASSERT_EQ(stamp.status, 0) << stamp.all();
    // 1200 entries for 400 disks is three per disk, the same ratio as 30 for 10 in the smaller
    // test, and 100000 + 1200 gives the 101200 files below.
    EXPECT_TRUE(stamp.shows("1200 .ID entries made"));
    ParsedCatalogue stamped = parse_catalogue(folder.get("ID-ADDED.DIR"));
    ASSERT_TRUE(stamped.ok);
    EXPECT_EQ(stamped.counts.files, 101200u);
    EXPECT_EQ(stamped.trailing, 0u);
}

TEST(ProgramUsage, HelpAndUnknownOptionsPrintTheUsageLine) {
    for (const char* program : {"dksplit", "dkmerge", "dkstamp"}) {
        std::string bin = shell_quoted(bin_path(program).string());
        // The shell prints the exit code into the captured text, so one search covers it: 0 after
        // --help, 2 after an unknown option.
        std::string help = command_output(bin + " --help; echo status $?");
        EXPECT_NE(help.find(std::string("usage: ") + program), std::string::npos) << help;
        EXPECT_NE(help.find("status 0"), std::string::npos) << help;
        // 2>&1 brings the error stream into the captured text as well.
        std::string wrong = command_output(bin + " --frobnicate 2>&1; echo status $?");
        EXPECT_NE(wrong.find("unknown option --frobnicate"), std::string::npos) << wrong;
        EXPECT_NE(wrong.find("status 2"), std::string::npos) << wrong;
    }
}

TEST(ProgramStart, BannerAndExtraArgumentsBeforeTheConfiguration) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* banner;
    };
    // Each list is one argument longer than its program takes: four for dksplit, six for dkmerge,
    // two for dkstamp. The surplus one comes last, where args.back() finds it.
    const Case cases[] = {
        {"dksplit",
         {"*", "A", "*", "*", "FIFTH"},
         "DKSPLIT - DSKVAULT database splitting utility version 5.23 - July 15, 1992"},
        {"dkmerge",
         {"*", "A", "A", "*", "-", "-", "SEVENTH"},
         "DSKVAULT database merging utility version 5.23 - July 15, 1992"},
        {"dkstamp",
         {"*", "A", "THIRD"},
         "DKSTAMP - DSKVAULT database modification utility version 5.23 - July 15, 1992"},
    };
    for (const Case& c : cases) {
        // A ProgramFolder would not do here, since its constructor writes DSKVAULT.CNF.
        TempDir dir;  // no configuration file: its absence is reported and waits
        ProgramRun r = run_program(c.program, dir.path(), c.args, "<dump><Esc><Esc><Esc>");
        ASSERT_FALSE(r.screens.empty()) << c.program;
        // Screen 0 is taken before the first Esc, so the banner, the extra argument and the absent
        // configuration must all be shown by then. The newline after the banner checks that its
        // line ends there.
        EXPECT_NE(r.screens[0].find(std::string(c.banner) + "\n"), std::string::npos)
            << r.screens[0];
        EXPECT_NE(r.screens[0].find("Extra command line parameter(s) starting with " +
                                    c.args.back() + "ignored"),
                  std::string::npos)
            << r.screens[0];
        EXPECT_NE(r.screens[0].find("Configuration file C:\\DSKVAULT.CNF not found."),
                  std::string::npos)
            << r.screens[0];
    }
}

}  // namespace
}  // namespace dkv::test
