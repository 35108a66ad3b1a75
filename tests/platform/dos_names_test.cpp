#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/dos.h"

namespace dkv {
namespace {

TEST(DosNames, ValidShortNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"README.TXT", true},   {"readme.txt", true}, {"A", true},       {"12345678.123", true},
        {"$X~1.{}", true},      {"123456789", false}, {"A.1234", false}, {"A.", false},
        {".profile", false},    {"a b", false},       {"a.b.c", false},  {"", false},
        {".", false},           {"..", false},        {"x+y", false},    {"caf\x82.txt", true},
        {"\x9a\x81\xa4", true},  // CP437 letters above 127 are DOS name characters
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_83_name(c.name), c.valid) << c.name;
}

TEST(DosNames, FcbFormAndMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "NOEXT", true},
        {"*.*", "..", true},
        {"*", "NOEXT", true},
        {"*", "README.TXT", false},
        {"*.TXT", "readme.txt", true},
        {"R?ADME.*", "README.DOC", true},
        {"A??", "AB", true},
        {"A??", "ABCD", false},
        {"README", "README.TXT", false},
        {"DATA*.D?R", "DATABASE.DIR", true},
        {"*.", "NOEXT", true},
        {"LONGFILENAME.TXT", "LONGFILE.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fcb_match(fcb_form(c.pattern), fcb_form(c.name)), c.match)
            << c.pattern << " " << c.name;
    EXPECT_EQ(fcb_form("readme.txt"), "README  TXT");
    EXPECT_EQ(fcb_form("*.T*"), "????????T??");
    EXPECT_EQ(name_from_fcb("README  TXT"), "README.TXT");
    EXPECT_EQ(name_from_fcb("NOEXT      "), "NOEXT");
}

TEST(DosNames, AliasesAreStableAndUnique) {
    std::vector<std::string> names = {".hidden",
                                      "Long File Name.text",
                                      "Long File Number.text",
                                      "README.TXT",
                                      "a.b.c",
                                      "readme.txt",
                                      "x"};
    std::vector<std::string> expected = {
        "HIDDEN~1", "LONGFI~1.TEX", "LONGFI~2.TEX", "README.TXT", "AB~1.C", "README~1.TXT", "X"};
    EXPECT_EQ(assign_short_names(names), expected);
    // A valid short name keeps it even when an alias sorting before it would want the same.
    EXPECT_EQ(assign_short_names({"longfi~1.tex", "longfilename.tex"}),
              (std::vector<std::string>{"LONGFI~1.TEX", "LONGFI~2.TEX"}));
    std::vector<std::string> many;
    for (int i = 0; i < 120; ++i) many.push_back("a very long name " + std::to_string(i));
    std::vector<std::string> aliases = assign_short_names(many);
    std::set<std::string> unique(aliases.begin(), aliases.end());
    EXPECT_EQ(unique.size(), many.size());
    for (const std::string& a : aliases) EXPECT_TRUE(is_valid_83_name(a)) << a;
    EXPECT_EQ(aliases[100], "AVER~101");
}

// Host names are UTF-8; DOS sees them in CP437, upper-cased with CP437's own capitals.
TEST(DosNames, AccentedHostNames) {
    struct Case {
        const char* host;
        const char* dos;
    } cases[] = {
        {"caf\xc3\xa9.txt", "CAF\x90.TXT"},  // café -> CAFÉ
        {"\xc3\x9c"
         "bersicht.doc",
         "\x9a"
         "BERSI~1.DOC"},                 // Übersicht: Ü kept in the alias
        {"m\xc3\xbcller", "M\x9aLLER"},  // ü -> Ü
        {"\xc3\xbc"
         "bersich.doc",
         "\x9a"
         "BERSICH.DOC"},  // eight characters, nine bytes: still 8.3
        {"ni\xc3\xb1o.\xc3\xa4\xc3\xb6\xc3\xa5", "NI\xa5O.\x8e\x99\x8f"},  // ñ ä ö å
        {"\xc3\xa6\xc3\xa7", "\x92\x80"},                                  // æ ç
        {"pl\xc3\xa1n", "PL\xa0N"},  // á has no capital in CP437
        {"\xe2\x95\x94"
         "box",
         "\xc9"
         "BOX"},                          // box-drawing corner
        {"euro\xe2\x82\xac", "EURO_~1"},  // € has no CP437 form
        {"cafe\xcc\x81", "CAFE_~1"},      // decomposed é: the accent has none
        {"\xe2\x98\xba", "_~1"},          // ☺ is a control code in a name
        {"bad\xff\xfe", "BAD__~1"},       // invalid UTF-8: one '_' per byte
        {"cut\xc3", "CUT_~1"},            // sequence cut short
        {"over\xc0\xaf", "OVER__~1"},     // overlong '/'
    };
    for (const Case& c : cases)
        EXPECT_EQ(assign_short_names({c.host}), std::vector<std::string>{c.dos}) << c.host;
    // Names that differ only in case are one DOS name: the first keeps it, the next gets an alias.
    EXPECT_EQ(assign_short_names({"CAF\xc3\x89", "caf\xc3\xa9"}),
              (std::vector<std::string>{"CAF\x90", "CAF\x90~1"}));
}

// The listing names its entries in one pass over each name; it must give what the general rules
// give: an 8.3 name upper-cased in CP437, its 11-character form, and an alias for the rest.
TEST(DosNames, ShortNamesAgreeWithTheGeneralRules) {
    std::vector<std::string> names = {
        "README.TXT",
        "readme.txt",
        "A",
        "a.b",
        "12345678.123",
        "123456789",
        "12345678.1234",
        "ABCDEFGH.IJ",
        "A.",
        ".A",
        ".",
        "..",
        "a.b.c",
        "a..b",
        "a b.txt",
        "x+y",
        "F12.TXT",
        "caf\xc3\xa9.txt",
        "\xc3\xbc"
        "bersich.doc",
        "\xc3\xbc"
        "bersicht.doc",
        "euro\xe2\x82\xac",
        "bad\xff",
        "a.\xc3\xa4\xc3\xb6\xc3\xa5",
        "abcdefgh.\xc3\xa4\xc3\xb6\xc3\xa5x",
        "Long File Name.text",
        "a long file name 12.text",
        "~1",
        "x~1.~~~",
        "{}.()",
        "*.*",
        "a?b",
    };
    // Every byte in the first place, the middle, the last place of the base and of the extension;
    // past ASCII both as a byte of its own (no UTF-8) and as the character CP437 has there.
    for (int c = 1; c < 256; ++c) {
        const std::string byte(1, static_cast<char>(c));
        for (const std::string& b : {byte, dos_name_to_host(byte)})
            for (const std::string& n :
                 {b, "a" + b + "c", "abcdefg" + b, "x." + b, "x.a" + b + "b"})
                names.push_back(n);
    }
    for (const std::string& host : names) {
        std::string dos;
        const bool exact = host_name_to_dos(host, dos);
        const bool valid = exact && is_valid_83_name(dos);
        ShortNames taken(1);
        ShortName got;
        ASSERT_EQ(taken.keep(host, got), valid) << host;
        if (!valid) taken.alias(host, got);
        const std::string name(got.view());
        if (valid) {
            EXPECT_EQ(name, dos_upper(dos)) << host;
        }
        EXPECT_TRUE(is_valid_83_name(name)) << host << " -> " << name;
        EXPECT_EQ(std::string(got.fcb, sizeof got.fcb), fcb_form(name)) << host;
    }
}

TEST(DosNames, CaseAndHostFormsOfCp437) {
    EXPECT_EQ(dos_upper("caf\x82 \x81\x84\x94\x86\x91\x87\xa4 \xa0\x98"),
              "CAF\x90 \x9a\x8e\x99\x8f\x92\x80\xa5 \xa0\x98");
    EXPECT_TRUE(fcb_match(fcb_form("CAF\x90.*"), fcb_form("caf\x82.txt")));
    EXPECT_TRUE(fcb_match(fcb_form("*.*"), fcb_form("\x9a"
                                                    "BERSI~1.DOC")));
    EXPECT_FALSE(fcb_match(fcb_form("CAFE.*"), fcb_form("CAF\x90.TXT")));
    EXPECT_EQ(dos_name_to_host("CAF\x90.TXT"), "CAF\xc3\x89.TXT");
    EXPECT_EQ(dos_name_to_host("README.TXT"), "README.TXT");
    std::string back;
    EXPECT_TRUE(host_name_to_dos(dos_name_to_host("\x80\x9a\xc9\xe1\xff"), back));
    EXPECT_EQ(back, "\x80\x9a\xc9\xe1\xff");
}

TEST(DosNames, Paths) {
    std::vector<std::string> cwd(26);
    cwd[2] = "UTIL\\ARC";
    struct Case {
        const char* path;
        int rc;
        uint8_t drive;
        const char* joined;
    } cases[] = {
        {"A:\\DIR\\FILE.TXT", 0, 0, "DIR\\FILE.TXT"},
        {"a:/dir/file.txt", 0, 0, "DIR\\FILE.TXT"},
        {"FILE", 0, 2, "UTIL\\ARC\\FILE"},
        {"..\\X", 0, 2, "UTIL\\X"},
        {"\\X\\.\\Y", 0, 2, "X\\Y"},
        {"C:", 0, 2, "UTIL\\ARC"},
        {"C:\\..", DOS_PATH_NOT_FOUND, 2, ""},
        {"1:\\X", DOS_INVALID_DRIVE, 0, ""},
        {"C:\\A|B", DOS_PATH_NOT_FOUND, 0, ""},
    };
    for (const Case& c : cases) {
        DosPath p;
        EXPECT_EQ(parse_dos_path(c.path, 2, cwd, p), c.rc) << c.path;
        if (c.rc) continue;
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(join_dos_dir(p.components), c.joined) << c.path;
    }
    // The directory part of a path is limited as in DOS, which bounds walks through looping trees.
    std::string deep = "C:";
    for (int i = 0; i < 14; ++i) deep += "\\ABCD";
    DosPath p;
    EXPECT_EQ(parse_dos_path(deep + "\\F", 2, cwd, p), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(parse_dos_path(deep.substr(0, 2 + 5 * 12) + "\\F", 2, cwd, p), 0);
}

}  // namespace
}  // namespace dkv
