// Splitting, merging and building DOS file names.
#include "tui/file_names.h"

#include <gtest/gtest.h>

namespace dkv {
namespace {

struct SplitCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* base;
    const char* extension;
};

TEST(SplitFileName, PartsOfPaths) {
    const SplitCase cases[] = {
        {"", "", "", "", ""},
        {"README.TXT", "", "", "README", ".TXT"},
        {"A:", "A:", "", "", ""},
        {"A:FOO", "A:", "", "FOO", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"C:\\CATS\\MINE", "C:", "\\CATS\\", "MINE", ""},
        {"C:\\CATS\\MINE.DIR", "C:", "\\CATS\\", "MINE", ".DIR"},
        {"d:/util/arc/x.com", "d:", "/util/arc/", "x", ".com"},  // slashes kept as typed
        {"\\A\\B/C\\", "", "\\A\\B/C\\", "", ""},
        {"LONGFILENAME.DOC", "", "", "LONGFILE", ".DOC"},  // base cut to 8
        {"FILE.TEXT", "", "", "FILE", ".TEX"},             // extension cut to dot + 3
        {"FOO.", "", "", "FOO", "."},                      // explicit empty extension
        {"..\\UP.CNF", "", "..\\", "UP", ".CNF"},
        {"A.B.C", "", "", "A", ".B.C"},
        {"X", "", "", "X", ""},
        // A component keeps 12 characters before its separator.
        {"\\ABCDEFGHIJKLMNOP\\F", "", "\\ABCDEFGHIJKL\\", "F", ""},
    };
    for (const auto& c : cases) {
        FileNameParts p = split_file_name(c.path);
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.directory, c.directory) << c.path;
        EXPECT_EQ(p.base, c.base) << c.path;
        EXPECT_EQ(p.extension, c.extension) << c.path;
    }
}

TEST(SplitFileName, DirectoryIsCutTo62Characters) {
    std::string path;
    for (int i = 0; i < 8; ++i) path += "\\DIRECTRY";  // 8 x 9 = 72 characters
    path += "\\NAME.EXT";
    FileNameParts p = split_file_name(path);
    EXPECT_EQ(p.directory.size(), 62u);
    EXPECT_EQ(p.directory, path.substr(0, 62));
    EXPECT_EQ(p.base, "NAME");
    EXPECT_EQ(p.extension, ".EXT");
}

struct MergeCase {
    const char* primary;
    const char* defaults;
    const char* merged;
};

TEST(MergePath, EachPartFromPrimaryElseDefaults) {
    const MergeCase cases[] = {
        {"MYDISKS", "C:\\DSKVAULT.DIR", "C:\\MYDISKS.DIR"},
        {"OTHER", "C:\\DSKVAULT.CNF", "C:\\OTHER.CNF"},
        {"D:", "C:\\WORK\\DSKVAULT.DIR", "D:\\WORK\\DSKVAULT.DIR"},
        {"\\CATS\\", "C:\\WORK\\DSKVAULT.DIR", "C:\\CATS\\DSKVAULT.DIR"},
        {".BAK", "C:\\WORK\\DSKVAULT.DIR", "C:\\WORK\\DSKVAULT.BAK"},
        {"A:\\X.Y", "C:\\WORK\\DSKVAULT.DIR", "A:\\X.Y"},
        {"FOO.", "DSKVAULT.DIR", "FOO."},
        {"", "C:\\DSKVAULT.DIR", "C:\\DSKVAULT.DIR"},
        {"C:\\CATS\\MINE", "", "C:\\CATS\\MINE"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(merge_path(c.primary, c.defaults), c.merged) << c.primary << " + " << c.defaults;
}

struct BuildCase {
    const char* override_name;
    const char* base;
    const char* default_name;
    const char* built;
};

TEST(BuildFileName, StartUpNames) {
    const BuildCase cases[] = {
        // No environment variable: the current directory and the default name.
        {"", "C:\\", "DSKVAULT.CNF", "C:\\DSKVAULT.CNF"},
        {"", "D:\\WORK\\", "DSKVAULT.DIR", "D:\\WORK\\DSKVAULT.DIR"},
        // A catalogue named without extension gets the default one.
        {"C:\\CATS\\MINE", "C:\\", "DSKVAULT.DIR", "C:\\CATS\\MINE.DIR"},
        // An override naming only a drive and directory: that directory and the default name.
        {"E:\\CFG\\", "C:\\WORK\\", "DSKVAULT.CNF", "E:\\CFG\\DSKVAULT.CNF"},
        // A bare name takes drive and directory from the base.
        {"OTHER", "C:\\WORK\\", "DSKVAULT.CNF", "C:\\WORK\\OTHER.CNF"},
        {"B:X.Y", "C:\\WORK\\", "DSKVAULT.DIR", "B:\\WORK\\X.Y"},
        // Nothing but the default.
        {"", "", "DSKVAULT.DIR", "DSKVAULT.DIR"},
        {"ID-ADDED", "", "C:\\CATS\\MINE.DIR", "C:\\CATS\\ID-ADDED.DIR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(build_file_name(c.override_name, c.base, c.default_name), c.built)
            << c.override_name << " | " << c.base << " | " << c.default_name;
}

TEST(BuildFileName, ResultIsCutTo60Characters) {
    std::string base = "C:";
    for (int i = 0; i < 6; ++i) base += "\\DIRECTRY";  // 2 + 54 characters, then a backslash
    base += "\\";
    std::string built = build_file_name("", base, "DSKVAULT.DIR");
    EXPECT_EQ(built.size(), 60u);
    EXPECT_EQ(built, (base + "DSKVAULT.DIR").substr(0, 60));
}

}  // namespace
}  // namespace dkv
