// Archives made by the real archivers, read by our parsers and compared with the archivers' own
// listers, and the real-archiver samples of tests/data/corpus.
#include <gtest/gtest.h>

#include "indexing/readers/comment_text.h"
#include "parser_harness.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Parses fixture archives with parse_archive and checks what comes back. The parameterised
// ToolArchive test runs once for each entry of tool_cases and compares the members and the archive
// comment with the .expect file beside the archive. The corpus tests further down compare ZOO and
// LBR samples with values written in the tests, through expect_members. Comments go through
// cleaned before they are compared, so differences which clean_comment removes do not count.
struct ToolCase {
    const char* file;
    ArchiveParser parser;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; without it a case
// would be shown as the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.file; }

// The three volume files are separate cases, each parsed by itself and held against its own
// .expect file. File names must stay unique once dots become underscores, because the test names
// are built from them.
const ToolCase tool_cases[] = {
    {"paths.zip", read_zip},    {"comments.zip", read_zip},
    {"stream.zip", read_zip},   {"short_long_comment.zip", read_zip},
    {"paths.arj", read_arj},    {"comments.arj", read_arj},
    {"volume.arj", read_arj},   {"volume.a01", read_arj},
    {"volume.a02", read_arj},   {"methods.arc", read_arc},
    {"squashed.arc", read_arc}, {"level0.lzh", read_lzh},
    {"level1.lzh", read_lzh},   {"level2.lzh", read_lzh},
    {"methods.lzs", read_lzh},
};

std::string cleaned(const std::string& text) { return clean_comment(text, text.size(), 1023); }

class ToolArchive : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolArchive, MatchesTheArchiversOwnListing) {
    const std::string name = std::string("archives/") + GetParam().file;
    const std::string bytes = read_file(fixture_path(name));
    ASSERT_FALSE(bytes.empty()) << name;
    const ExpectedArchive expected = read_expect(fixture_path(name + ".expect").string());

    // Comments have to be requested: with the options left out, the parser returns none, as
    // CommentsAreLeftAloneUnlessAskedFor checks.
    const ParseOutcome got =
        parse_archive(GetParam().parser, bytes, {.members = true, .comments = true});
    EXPECT_EQ(got.end, ReadEnd::done);
    std::vector<Member> files;
    // Members are paired with the listing by position, so the entries without a name must go first
    // or every later pair would be shifted.
    for (const Member& m : got.members) {
        if (!m.name.empty()) files.push_back(m);  // directory entries have no name of their own
    }
    // Fatal on purpose: with differing counts the loop below could index past the end of
    // expected.members.
    ASSERT_EQ(files.size(), expected.members.size()) << name;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Expected& want = expected.members[i];
        SCOPED_TRACE(name + " member " + want.name);
        EXPECT_EQ(files[i].name, want.name);
        EXPECT_EQ(std::to_string(files[i].size), want.size);
        EXPECT_EQ(dos_date_text(files[i].date), want.date);
        // Only as much of the time is compared as the listing gives. An expected "10:20" is held
        // against the first five characters of "10:20:30", so the seconds are not checked there.
        EXPECT_EQ(dos_time_text(files[i].time).substr(0, want.time.size()), want.time);
        EXPECT_EQ(cleaned(files[i].comment), cleaned(want.comment));
    }
    // The archive's own comment is stored under key 0. Its presence is compared first and its text
    // only if there is an entry, since an archive without a comment has none.
    const auto archive_comment = got.comments.find(0);
    EXPECT_EQ(archive_comment != got.comments.end(), expected.has_comment) << name;
    if (archive_comment != got.comments.end()) {
        EXPECT_EQ(cleaned(archive_comment->second), cleaned(expected.comment));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ToolArchive, ::testing::ValuesIn(tool_cases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "paths.zip" becomes "paths_zip".
                             std::string n = info.param.file;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

// A plain TEST runs once under the suite name ToolArchive, while the parameterised cases run under
// Readers/ToolArchive, so the two kinds do not clash.
TEST(ToolArchive, OnlyCommentsRecordsNoMembersButKeepsTheArchiveComment) {
    for (const ToolCase& c :
         {ToolCase{"comments.zip", read_zip}, ToolCase{"comments.arj", read_arj}}) {
        const char* file = c.file;
        const std::string bytes = read_file(fixture_path(std::string("archives/") + file));
        const ParseOutcome got =
            parse_archive(c.parser, bytes, {.members = false, .comments = true});
        EXPECT_EQ(got.end, ReadEnd::done) << file;
        EXPECT_TRUE(got.members.empty()) << file;
        ASSERT_EQ(got.comments.count(0), 1u) << file;
    }
}

// The call leaves out the options argument, so this pins the defaults: no archive comment is
// stored and no member is flagged as having one.
TEST(ToolArchive, CommentsAreLeftAloneUnlessAskedFor) {
    const ParseOutcome zip =
        parse_archive(read_zip, read_file(fixture_path("archives/comments.zip")));
    EXPECT_TRUE(zip.comments.empty());
    for (const Member& m : zip.members) EXPECT_FALSE(m.has_comment);
}

// ---- The corpus: made by real ZOO and LBR archivers ---------------------------------------------

struct CorpusMember {
    const char* name;
    const char* date;
    // DOS times count seconds in steps of two, so expected values need even seconds; 23:59:58 is
    // the last time of a day that can be stored.
    const char* time;
    std::uint32_t size;
    // Compared with the cleaned member comment but not cleaned itself, so write it here in its
    // cleaned form, or "" for none.
    const char* comment;
};

// Order matters, as members are compared by position. A failed ASSERT leaves only this helper,
// which must return void for that, and the calling test carries on.
void expect_members(const ParseOutcome& got, const std::vector<CorpusMember>& want) {
    ASSERT_EQ(got.members.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Member& m = got.members[i];
        // With split set the name is taken alone; otherwise "HELLO" and "TXT" are joined to
        // "HELLO.TXT", and an empty extension would leave a trailing dot.
        const std::string name = m.split ? m.name : m.name + "." + m.extension;
        EXPECT_EQ(name, want[i].name);
        EXPECT_EQ(dos_date_text(m.date), want[i].date) << name;
        EXPECT_EQ(dos_time_text(m.time), want[i].time) << name;
        EXPECT_EQ(m.size, want[i].size) << name;
        EXPECT_EQ(cleaned(m.comment), want[i].comment) << name;
    }
}

TEST(Corpus, ZooSampleWithComments) {
    const std::string bytes = read_file(corpus_path("sample.zoo"));
    ASSERT_FALSE(bytes.empty());
    const ParseOutcome got = parse_archive(read_zoo, bytes, {.members = true, .comments = true});
    EXPECT_EQ(got.end, ReadEnd::done);
    expect_members(got, {{"HELLO.TXT", "1991-03-15", "10:20:30", 13, "hello file comment"},
                         {"RANDOM.BIN", "1993-12-31", "12:00:00", 3000, ""},
                         {"README.DOC", "1992-07-04", "23:59:58", 7692, ""},
                         {"X.DAT", "1993-12-31", "12:00:00", 5, ""},
                         {"NOTE.TXT", "1993-12-31", "12:00:00", 9, ""}});
    // Checked before at(0), which throws if the key is absent.
    ASSERT_EQ(got.comments.count(0), 1u);
    EXPECT_EQ(cleaned(got.comments.at(0)), "Zoo archive comment");
}

TEST(Corpus, ZooWithLzhMethod) {
    // Read with the default options, so the empty comments expected below do not tell whether the
    // archive holds any.
    const ParseOutcome got = parse_archive(read_zoo, read_file(corpus_path("lzh.zoo")));
    EXPECT_EQ(got.end, ReadEnd::done);
    expect_members(got, {{"HELLO.TXT", "1991-03-15", "10:20:30", 13, ""},
                         {"README.DOC", "1992-07-04", "23:59:58", 7692, ""}});
}

TEST(Corpus, LbrSamples) {
    const ParseOutcome sample = parse_archive(read_lbr, read_file(corpus_path("sample.lbr")));
    EXPECT_EQ(sample.end, ReadEnd::done);
    expect_members(sample, {{"HELLO.TXT", "1991-03-15", "10:20:30", 13, ""},
                            {"README.DOC", "1992-07-04", "23:59:58", 7692, ""},
                            {"RANDOM.BIN", "1993-12-31", "12:00:00", 3000, ""},
                            {"NOTE.TXT", "1993-12-31", "12:00:00", 9, ""}});
    const ParseOutcome dated = parse_archive(read_lbr, read_file(corpus_path("dated.lbr")));
    EXPECT_EQ(dated.end, ReadEnd::done);
    expect_members(dated, {{"HELLO.TXT", "1985-06-07", "08:09:00", 13, ""},
                           {"NOTE.TXT", "1993-12-31", "12:00:00", 9, ""}});
}

}  // namespace
}  // namespace dkv::test
