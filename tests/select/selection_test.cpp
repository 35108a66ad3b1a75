// Selection: every option and its rejection twin typed at the prompts, the option-line rules and
// their messages, the kept spec lists, option 18 and the .ID exclusion of the analyses.
#include <gtest/gtest.h>

#include <ostream>

#include "select/selection.h"
#include "select_fixture.h"

namespace dkv::test {
namespace {

using Indices = std::vector<std::uint32_t>;

// Records of the catalogue below, by index.
enum : std::uint32_t {
    // The numbers hold only while SetUp adds its records in this same order, because file()
    // returns the next free index. A record put in the middle shifts every later one, here and in
    // the expected lists.
    root_id,   // .ID of disk ABC
    readme,    // README.TXT on ABC, comment "read me first"
    foo_zip,   // FOO.ZIP on ABC in \UTIL
    bar_doc,   // BAR.DOC, member of FOO.ZIP
    foo_a01,   // FOO.A01 on ABC in \UTIL
    command,   // COMMAND.COM on ABCD
    notes,     // NOTES.TXT on ABCD in \UTIL\ARC, category "READING"
    x_bas,     // X.BAS on DISK12A, comment "already done"
    subdir_id  // .ID of \UTIL\ARC on ABCD
};

// Nine records on three disks, with values placed on the edges that the options test: sizes on
// both sides of the default maximum, dates on both sides of 1990 and 2005, and disk names where
// one is the start of another.
class Selection : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        disk("ABC");
        disk("ABCD");
        disk("DISK12A");
        // Disks are referred to by the order of the calls above, so 0 is ABC and 1 is ABCD.
        // Subdirectory 0 is the root, which the files placed there rely on.
        const std::uint16_t util = subdir(0, "\\UTIL");
        const std::uint16_t arc = subdir(1, "\\UTIL\\ARC");
        id_entry(0, 0);
        file("README.TXT", 0, 0, 100, dos_date(1990, 5, 1));
        catalogue.files[readme].comment = "read me first";
        file("FOO.ZIP", 0, util, 5000, dos_date(2005, 1, 1));
        // The member has no subdirectory of its own, yet a selection of \UTIL is expected to
        // include it, by way of FOO.ZIP.
        member("BAR.DOC", foo_zip, 4000, dos_date(2005, 1, 1));
        file("FOO.A01", 0, util, 10, dos_date(1989, 12, 31));
        file("COMMAND.COM", 1, 0, 25000, dos_date(1991, 6, 1));
        // Exactly the default maximum size, so it is still selected with the defaults; X.BAS below
        // is one byte larger and drops out.
        file("NOTES.TXT", 1, arc, 10000000, dos_date(2005, 1, 2));
        catalogue.files[notes].category = "READING";
        file("X.BAS", 2, 0, 10000001, dos_date(2010, 1, 1));
        catalogue.files[x_bas].comment = "already done";
        id_entry(1, arc);
    }

    // Types the keys at the option prompt and what follows; the result of the selection.
    int select(const std::string& keys) {
        EXPECT_TRUE(queue_keys(keys)) << keys;
        // With false the option line is asked for; with true, as in the preset tests, the options
        // already in selection are used.
        return select_files(false);
    }
};

struct OptionCase {
    const char* name;
    const char* keys;  // from the option line on
    Indices selected;  // empty: nothing matches
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c) { return os << c.name; }

// Selection is already a gtest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class OptionTable : public Selection, public ::testing::WithParamInterface<OptionCase> {};

// Must be defined above option_cases: both are initialised at start-up in the order written, and
// the table copies this list and calls all_but, which reads it.
const Indices everything = {root_id, readme, foo_zip, bar_doc,  foo_a01,
                            command, notes,  x_bas,   subdir_id};

// Keeps the ascending order of the catalogue, which matters because subsets are compared element
// by element.
Indices all_but(Indices gone) {
    Indices out;
    for (std::uint32_t i : everything)
        if (std::find(gone.begin(), gone.end(), i) == gone.end()) out.push_back(i);
    return out;
}

// A minus sign turns an option into its rejecting twin. "4" with FOO keeps names from FOO upwards,
// so BAR, COMMAND and the nameless .ID entries go, and "-4" keeps just those. An empty limit
// excludes nothing in either direction, whereas an empty disk or subdirectory name matches
// nothing. Where the list is empty, the keys end in an extra blank, which the program takes after
// its no-match message.
const OptionCase option_cases[] = {
    {"EmptyLineSelectsAll", "<Enter>", everything},
    {"ZeroSelectsAll", "0<Enter>", everything},
    {"Names", "1<Enter>*.txt<Enter><Enter>", {readme, notes}},
    {"NamesAnyEntry", "1<Enter>foo.*<Enter>x<Enter><Enter>", {foo_zip, foo_a01}},
    {"RejectNames", "-1<Enter>*.txt<Enter><Enter>", all_but({readme, notes})},
    {"SubdirWholePath", "2<Enter>\\util<Enter>", {foo_zip, bar_doc, foo_a01}},
    {"SubdirWildcard", "2<Enter>\\UTIL*<Enter>", {foo_zip, bar_doc, foo_a01, notes, subdir_id}},
    {"SubdirRoot", "2<Enter>Root<Enter>", {root_id, readme, command, x_bas}},
    {"SubdirEmptyMatchesNone", "2<Enter><Enter> ", {}},
    {"RejectSubdir", "-2<Enter>\\UTIL<Enter>", all_but({foo_zip, bar_doc, foo_a01})},
    {"DiskPadded", "3<Enter>abc<Enter>", {root_id, readme, foo_zip, bar_doc, foo_a01}},
    {"DiskStar", "3<Enter>ABC*<Enter>", all_but({x_bas})},
    {"DiskEmptyMatchesNone", "3<Enter><Enter> ", {}},
    {"RejectDisk", "-3<Enter>ABC<Enter>", {command, notes, x_bas, subdir_id}},
    {"FromName", "4<Enter>FOO<Enter>", {readme, foo_zip, foo_a01, notes, x_bas}},
    {"FromNameEmptyNoLimit", "4<Enter><Enter>", everything},
    {"RejectFromName", "-4<Enter>FOO<Enter>", {root_id, bar_doc, command, subdir_id}},
    {"RejectFromNameEmptyNoLimit", "-4<Enter><Enter>", everything},
    {"FromExtension", "5<Enter>T<Enter>", {readme, foo_zip, notes}},
    {"RejectFromExtension", "-5<Enter>T<Enter>", all_but({readme, foo_zip, notes})},
    {"FromSubdirPrefixFirst", "6<Enter>\\UTIL\\A<Enter>", {notes, subdir_id}},
    {"RejectFromSubdir", "-6<Enter>\\UTIL\\A<Enter>", all_but({notes, subdir_id})},
    {"FromDiskPadded", "7<Enter>ABCD<Enter>", {command, notes, x_bas, subdir_id}},
    {"RejectFromDisk", "-7<Enter>ABCD<Enter>", {root_id, readme, foo_zip, bar_doc, foo_a01}},
    {"FromDiskNumber", "8<Enter>12<Enter>", {x_bas}},
    {"FromDiskNumberZero", "8<Enter>0<Enter>", everything},
    {"RejectFromDiskNumber", "-8<Enter>12<Enter>", all_but({x_bas})},
    {"NoComment", "9<Enter><Enter>", all_but({readme, x_bas})},
    {"AnyComment", "9<Enter>*<Enter>", {readme, x_bas}},
    {"CommentInside", "9<Enter>*first<Enter>", {readme}},
    {"RejectAnyComment", "-9<Enter>*<Enter>", all_but({readme, x_bas})},
    {"RejectCommentEmptyRejectsNone", "-9<Enter><Enter>", everything},
    {"AnyCategory", "10<Enter>*<Enter>", {notes}},
    {"NoCategory", "10<Enter><Enter>", all_but({notes})},
    {"RejectCategory", "-10<Enter>READ*<Enter>", all_but({notes})},
    {"DatesFrom2005", "11<Enter>1/1/05<Enter><Enter>", {foo_zip, bar_doc, notes, x_bas}},
    {"DatesUpTo1989", "11<Enter><Enter>12/31/1989<Enter>", {root_id, foo_a01, subdir_id}},
    {"DatesBoth", "11<Enter>1/1/1990<Enter>12/31/1991<Enter>", {readme, command}},
    {"DatesInvalidAskedAgain",
     "11<Enter>1/1<Enter>1/1/2005<Enter><Enter>",
     {foo_zip, bar_doc, notes, x_bas}},
    {"SizesDefault", "12<Enter><Enter><Enter>", all_but({x_bas})},
    {"SizesTyped", "12<Enter>100<Enter>5000<Enter>", {readme, foo_zip, bar_doc}},
    {"SizesNotANumberKeepsDefault", "12<Enter>abc<Enter>10<Enter>", {root_id, foo_a01, subdir_id}},
    {"NoExceptions", "13<Enter>", all_but({command})},
    {"NoMembers", "14<Enter>", all_but({bar_doc})},
    {"OnlyArchivesPlainExtension", "15<Enter>", {foo_zip, bar_doc}},
    {"ArchiveName", "16<Enter>foo.zip<Enter>", {foo_zip, bar_doc}},
    {"ArchiveNameWildcard", "16<Enter>*.*<Enter>", everything},
    {"Universal", "17<Enter>read<Enter><Enter>", {readme, notes, x_bas}},
    {"UniversalWithDotFindsNothing", "17<Enter>readme.txt<Enter><Enter> ", {}},
    {"UniversalTwoStrings", "17<Enter>bar<Enter>com<Enter><Enter>", {bar_doc, command}},
    {"OptionsInOrder", "14,3<Enter>ABC<Enter>", {root_id, readme, foo_zip, foo_a01}},
    {"BlanksAndCommas", " 13 , 14<Enter>", all_but({command, bar_doc})},
};

TEST_P(OptionTable, SelectsExactlyTheseFiles) {
    const OptionCase& c = GetParam();
    const int result = select(c.keys);
    // Leftover keys would mean that fewer prompts appeared than the case expects.
    EXPECT_EQ(queued_key_count(), 0u);
    if (c.selected.empty()) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(on_screen("No files match selection criteria"));
        // A selection without a match leaves no previous subset for option 18 to start from.
        EXPECT_FALSE(file_subset.previous_valid);
        return;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(subset(), c.selected);
    EXPECT_TRUE(file_subset.previous_valid);
    // The wording is not adapted to the number: a single match reads "1 files match selection
    // criteria".
    EXPECT_TRUE(on_screen(std::to_string(c.selected.size()) + " files match selection criteria"));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionTable, ::testing::ValuesIn(option_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, ValuePromptsAreTheProgramsOwn) {
    // The first Enter ends the option line and the second the disk name; the other four accept the
    // two size defaults and the two open date limits, in the order the options were typed.
    select("3,12,11<Enter>ABC<Enter><Enter><Enter><Enter><Enter>");
    EXPECT_TRUE(on_screen("Enter disk name: ABC"));
    EXPECT_TRUE(on_screen("Enter minimum file size: 0"));
    EXPECT_TRUE(on_screen("Enter maximum file size: 10000000"));
    EXPECT_TRUE(on_screen("Enter earliest date (mm/dd/yy): (no limit)"));
    EXPECT_TRUE(on_screen("Enter latest date (mm/dd/yy): (no limit)"));
    EXPECT_TRUE(on_screen("Selecting..."));
}

TEST_F(Selection, OptionMenuShowsOption18OnlyAfterAMatch) {
    select("<Esc>");
    EXPECT_TRUE(on_screen("   (-)9 - comment"));
    EXPECT_FALSE(on_screen("18 - select from previous subset"));
    // Set by hand in place of a real match; the menu is expected to depend on this flag alone.
    file_subset.previous_valid = true;
    select("<Esc>");
    EXPECT_TRUE(on_screen("                       18 - select from previous subset"));
}

struct LineErrorCase {
    const char* name;
    const char* line;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const LineErrorCase& c) { return os << c.name; }

class OptionLineErrors : public Selection, public ::testing::WithParamInterface<LineErrorCase> {};

// Option 11 has no rejecting twin, so -11 is illegal. The row of zeros is refused for its length
// and not as a duplicate, so repeating 0 is no error in itself. Option 18 is illegal here because
// no selection has matched yet.
const LineErrorCase line_error_cases[] = {
    {"Duplicate", "1,1", "Duplicate selection option 1"},
    {"Illegal19", "19", "Illegal selection option 19"},
    {"IllegalMinus11", "3,-11", "Illegal selection option -11"},
    {"PreviousWithoutMatch", "18", "Illegal selection option 18"},
    {"Letters", "3,abc", "Error, bad selection option abc"},
    {"ThirtyOne", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
     "Too many selection options"},
};

// Each message is shown without waiting; the option menu and the line come back for editing,
// and Esc then cancels with the subset as it was.
TEST_P(OptionLineErrors, AskAgainBelow) {
    const LineErrorCase& c = GetParam();
    subset_all();
    // A count of 2 is a mark: a selection that ran through would replace it.
    file_subset.count = 2;
    std::string typed;
    for (const char* p = c.line; *p; ++p) typed += *p;
    const int result = select(typed + "<Enter><Esc>");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_TRUE(on_screen(c.message)) << screen_text();
    EXPECT_EQ(file_subset.count, 2u);
}

INSTANTIATE_TEST_SUITE_P(Lines, OptionLineErrors, ::testing::ValuesIn(line_error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, BadLineIsEditedAgainAndThenAccepted) {
    // The typed line stays for editing: Ctrl+End cuts it, and the new line is taken.
    EXPECT_EQ(select("1,1<Enter><C-End>14<Enter>"), 0);
    // Only BAR.DOC is gone, so option 14 was taken alone and nothing of "1,1" remained in the
    // line.
    EXPECT_EQ(subset(), all_but({bar_doc}));
}

// A preset selection has no line to go back to, so the error ends it with 1 where a typed line
// would be offered again. No keys are queued.
TEST_F(Selection, PresetSelectionEndsOnAnIllegalOption) {
    selection.options = {18};
    EXPECT_EQ(select_files(true), 1);
    EXPECT_TRUE(on_screen("Illegal selection option 18"));
}

TEST_F(Selection, PresetQuickFindAsksOnlyTheSpecs) {
    selection.options = {1};
    // The first Enter takes the spec and the second, on an empty line, closes the list.
    queue_keys("readme.*<Enter><Enter>");
    EXPECT_EQ(select_files(true), 0);
    EXPECT_EQ(subset(), (Indices{readme}));
    EXPECT_FALSE(on_screen("Available selection options"));
}

TEST_F(Selection, ConfiguredSelectionListStartsTheLine) {
    // The configured text is already in the option line when it opens, so Enter alone runs option
    // 14.
    settings.selection_list = "14";
    EXPECT_EQ(select("<Enter>"), 0);
    EXPECT_EQ(subset(), all_but({bar_doc}));
}

TEST_F(Selection, OtherKeyEndingTheLineSelectsAll) {
    // Were the configured option 3 used, a disk name would be asked for; the other key discards
    // the line instead and the result is the full catalogue.
    settings.selection_list = "3";
    EXPECT_EQ(select("<C-r>"), 0);
    EXPECT_EQ(subset(), everything);
}

// Each way out returns 1 and leaves both the count and the flag alone, which is why the loop can
// go on without restoring them. It is not only Esc that cancels: an empty or non-numeric disk
// number at option 8 and an empty archive name at option 16 do so too. Esc after a first search
// string at option 17 also gives up the string already entered.
TEST_F(Selection, EscAtAValuePromptLeavesTheSubset) {
    subset_all();
    file_subset.count = 3;
    file_subset.previous_valid = true;
    for (const char* keys :
         {"3<Enter><Esc>", "12<Enter><Esc>", "11<Enter><Esc>", "1<Enter><Esc>",
          "17<Enter>x<Enter><Esc>", "8<Enter><Enter>", "-8<Enter>abc<Enter>", "16<Enter><Enter>"}) {
        EXPECT_EQ(select(keys), 1) << keys;
        EXPECT_EQ(file_subset.count, 3u) << keys;
        EXPECT_TRUE(file_subset.previous_valid) << keys;
        EXPECT_EQ(queued_key_count(), 0u) << keys;
    }
}

TEST_F(Selection, SpecListsAreKeptForTheNextSelection) {
    select("1<Enter>*.txt<Enter><Enter>");
    // Offered again: Enter on the first line keeps it.
    ASSERT_TRUE(selection.select_specs);
    // The spec is stored in two parts and in capitals, although it was typed as "*.txt".
    EXPECT_EQ(selection.select_specs->name, "*");
    EXPECT_EQ(selection.select_specs->extension, "TXT");
    // A spec without an extension covers any extension, so com* rejects COMMAND.COM.
    EXPECT_EQ(select("-1<Enter>com*<Enter><Enter>"), 0);
    EXPECT_EQ(subset(), all_but({command}));
    ASSERT_TRUE(selection.select_specs);  // the other list stays too
    ASSERT_TRUE(selection.reject_specs);
}

TEST_F(Selection, EmptySpecListIsAskedAgain) {
    // The second Enter leaves the list empty, which is not accepted, so the prompt returns; x.bas
    // then fills it and the last Enter closes it.
    EXPECT_EQ(select("1<Enter><Enter>x.bas<Enter><Enter>"), 0);
    EXPECT_EQ(subset(), (Indices{x_bas}));
}

TEST_F(Selection, Option18NarrowsThePreviousSubset) {
    ASSERT_EQ(select("3<Enter>ABC*<Enter>"), 0);
    ASSERT_EQ(select("18,-1<Enter>*.txt<Enter><Enter>"), 0);
    EXPECT_TRUE(on_screen("Selection starting from previous subset"));
    // Nothing in the second selection rejects X.BAS. It is missing because the first one had
    // already left it out, which shows that option 18 starts from that subset and not from the
    // catalogue.
    EXPECT_EQ(subset(), all_but({readme, notes, x_bas}));
    // The previous subset's order is kept, whatever it is.
    std::swap(file_subset.entries[0], file_subset.entries[1]);
    // After the swap the entries are no longer in ascending order, so a selection that rebuilt the
    // subset by walking the catalogue would fail here.
    const Indices before = subset();
    ASSERT_EQ(select("18<Enter>"), 0);
    EXPECT_EQ(subset(), before);
}

TEST_F(Selection, AnalysesDropTheIdEntries) {
    // Applies even with an empty option line, and to .ID entries in the root and in subdirectories
    // alike.
    selection.drop_id_entries = true;
    EXPECT_EQ(select("<Enter>"), 0);
    EXPECT_EQ(subset(), all_but({root_id, subdir_id}));
}

TEST_F(Selection, BackupModeAppliesTheSubdirectoryToTheCheckedDiskOnly) {
    backup.active = true;
    // Disk 0 is ABC. README.TXT and the root .ID are on it but outside \UTIL, so they go; the
    // files of the other two disks stay wherever they are.
    backup.disk = 0;
    EXPECT_EQ(select("2<Enter>\\UTIL<Enter>"), 0);
    EXPECT_TRUE(on_screen("Subdirectory selection will only be applied to disk being checked"));
    EXPECT_EQ(subset(), (Indices{foo_zip, bar_doc, foo_a01, command, notes, x_bas, subdir_id}));
}

TEST_F(Selection, EmptyCatalogueMatchesNothing) {
    // The catalogue is emptied but keeps a root subdirectory, so the selection runs with zero
    // files and must end as an ordinary no-match.
    free_catalogue();
    init_root_subdir();
    EXPECT_EQ(select("<Enter> "), 1);
    EXPECT_TRUE(on_screen("No files match selection criteria"));
}

TEST_F(Selection, HugeAndControlInputIsRefusedCleanly) {
    // Two hundred nines do not fit an int. The value is held at 2147483647, the largest 32-bit
    // one, and is then refused as an illegal option instead of wrapping round to a legal number.
    std::string keys;
    for (int i = 0; i < 200; ++i) keys += "9";
    keys += "<Enter><Esc>";
    EXPECT_EQ(select(keys), 1);
    EXPECT_TRUE(on_screen("Illegal selection option 2147483647"));
    // A control key ends the line like any key but Enter and Esc: every file.
    EXPECT_EQ(select("<C-a>"), 0);
    EXPECT_EQ(subset(), everything);
}

struct NumberCase {
    const char* name;
    const char* disk_name;
    std::int32_t number;
};

std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.name; }

class DiskNameNumber : public ::testing::TestWithParam<NumberCase> {};

// Reading stops at the first non-digit after a digit, so "A1B22" gives 1 and not 122 or 22. A name
// without digits gives 0, the same as a name whose number is 0.
TEST_P(DiskNameNumber, FirstRunOfDigits) {
    EXPECT_EQ(disk_name_number(GetParam().disk_name), GetParam().number);
}

const NumberCase number_cases[] = {
    {"DigitsInside", "DISK12A", 12}, {"NoDigits", "BACKUP", 0},      {"FirstRunOnly", "A1B22", 1},
    {"Leading", "007", 7},           {"Padded", "DISK100    ", 100}, {"Empty", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Names, DiskNameNumber, ::testing::ValuesIn(number_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* name;
    std::uint16_t style;
    const char* typed;
    std::uint16_t date;
};

std::ostream& operator<<(std::ostream& os, const DateCase& c) { return os << c.name; }

class DateLimits : public SelectTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateLimits, ReadInTheStylesOrder) {
    const DateCase& c = GetParam();
    settings.date_style = c.style;
    // Both start at 1, which is neither open limit, so the checks below fail if either one is left
    // unwritten.
    std::uint16_t earliest = 1, latest = 1;
    queue_keys(std::string(c.typed) + "<Enter><Enter>");
    EXPECT_EQ(enter_date_limits(earliest, latest), 0);
    EXPECT_EQ(earliest, c.date);
    // The empty second answer means no upper limit, stored as the highest 16-bit value; an empty
    // first answer is stored as 0, the lowest.
    EXPECT_EQ(latest, 0xFFFF);
}

// The same day, 2 January 2005, is typed as 1/2/05, 2/1/05 and 2005/1/2, so reading the parts in
// the wrong order gives 1 February and fails. Of the two-digit years, 05 becomes 2005 while 87 and
// 91 stay in the 1900s.
const DateCase date_cases[] = {
    {"MdyShortYear", date_mdy, "1/2/05", dos_date(2005, 1, 2)},
    {"MdyLongYear", date_mdy, "1/2/1990", dos_date(1990, 1, 2)},
    {"MdyNineties", date_mdy, "12/31/91", dos_date(1991, 12, 31)},
    {"DmyOrder", date_dmy, "2/1/05", dos_date(2005, 1, 2)},
    {"YmdOrder", date_ymd, "2005/1/2", dos_date(2005, 1, 2)},
    {"FourthStyleTypedAsDmy", date_dd_mon_yy, "2/1/87", dos_date(1987, 1, 2)},
    {"EmptyIsNoLimit", date_mdy, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Styles, DateLimits, ::testing::ValuesIn(date_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The style that shows month names is still typed as numbers, day first, and its prompt says so.
TEST_F(SelectTest, DatePromptNamesTheStyleAndEscSkipsTheLatest) {
    settings.date_style = date_dd_mon_yy;
    std::uint16_t earliest = 0, latest = 0;
    queue_keys("<Esc>");
    EXPECT_EQ(enter_date_limits(earliest, latest), 1);
    EXPECT_TRUE(edit_state.edit_aborted);
    EXPECT_TRUE(on_screen("Enter earliest date (dd/mm/yy): "));
    EXPECT_FALSE(on_screen("latest"));
    // "1/1" lacks a year and is refused, so the first prompt comes back and takes 1/1/80. The "x"
    // goes to the second prompt, which is also repeated until the empty answer.
    queue_keys("1/1<Enter>1/1/80<Enter>x<Enter><Enter>");  // "x" is refused too
    EXPECT_EQ(enter_date_limits(earliest, latest), 0);
    EXPECT_TRUE(on_screen("Invalid date"));
    EXPECT_EQ(earliest, dos_date(1980, 1, 1));
}

TEST_F(SelectTest, SearchStringsGetTheirStarAndEscDropsThem) {
    // The empty third line ends the list and is not stored as a string.
    queue_keys("abc<Enter>d<Enter><Enter>");
    const auto strings = get_zip();
    ASSERT_TRUE(strings);
    EXPECT_EQ(*strings, (std::vector<std::string>{"*ABC", "*D"}));
    queue_keys("abc<Enter><Esc>");
    // Esc returns no list at all, even though "abc" was already entered.
    EXPECT_FALSE(get_zip());
}

}  // namespace
}  // namespace dkv::test
