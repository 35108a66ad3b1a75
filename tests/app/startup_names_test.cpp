// The configuration and catalogue file names a run starts with: environment, current directory
// and command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/startup.h"

namespace dkv {
namespace {

struct DefaultCase {
    const char* cwd;
    const char* dkvicnf;  // nullptr: not set
    const char* dkvidir;
    const char* config;
    const char* catalogue;
};

TEST(StartupNames, DefaultsComeFromEnvironmentDirectoryAndBuiltInNames) {
    const DefaultCase cases[] = {
        {"C:\\", nullptr, nullptr, "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR"},
        {"C:\\WORK\\", nullptr, nullptr, "C:\\WORK\\DSKVAULT.CNF", "C:\\WORK\\DSKVAULT.DIR"},
        // A path without extension takes the default's extension.
        {"C:\\", nullptr, "C:\\CATS\\MINE", "C:\\DSKVAULT.CNF", "C:\\CATS\\MINE.DIR"},
        // A bare name lives in the current directory; a bare directory takes the default name.
        {"C:\\WORK\\", "OTHER", "D:\\CATS\\", "C:\\WORK\\OTHER.CNF", "D:\\CATS\\DSKVAULT.DIR"},
        // An empty variable counts as not set.
        {"C:\\", "", "", "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR"},
        // Without a current directory the names are relative to wherever DOS is.
        {"", nullptr, nullptr, "DSKVAULT.CNF", "DSKVAULT.DIR"},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(std::string("cwd=") + c.cwd + " DKVICNF=" + (c.dkvicnf ? c.dkvicnf : "-") +
                     " DKVIDIR=" + (c.dkvidir ? c.dkvidir : "-"));
        StartupNames names = default_names(c.cwd, c.dkvicnf, c.dkvidir);
        EXPECT_EQ(names.config, c.config);
        EXPECT_EQ(names.catalogue, c.catalogue);
    }
}

struct ArgsCase {
    std::vector<std::string> args;
    const char* config;
    const char* catalogue;
    bool name_given;
    const char* printed;
};

TEST(StartupNames, CommandLineReplacesKeepsOrDerivesNames) {
    const ArgsCase cases[] = {
        {{}, "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR", false, ""},
        {{"*", "MYDISKS"}, "C:\\DSKVAULT.CNF", "C:\\MYDISKS.DIR", true, ""},
        {{"OTHER", "="}, "C:\\OTHER.CNF", "C:\\OTHER.DIR", true, ""},
        {{"D:\\CFG\\MY.CFG", "="}, "D:\\CFG\\MY.CFG", "D:\\CFG\\MY.DIR", true, ""},
        // '*' anything keeps the name but still counts as a catalogue argument.
        {{"*.CNF", "*KEEP"}, "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR", true, ""},
        // "=" means nothing in the first position.
        {{"="}, "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR", false, ""},
        // Each missing part comes from the current name.
        {{"OTHER", "D:"}, "C:\\OTHER.CNF", "D:\\DSKVAULT.DIR", true, ""},
        {{"\\SUB\\X.CFG"}, "C:\\SUB\\X.CFG", "C:\\DSKVAULT.DIR", false, ""},
        {{"A", "B", "C", "D"},
         "C:\\A.CNF",
         "C:\\B.DIR",
         true,
         "Extra command line parameter(s) starting with C ignored"},
        {{""}, "C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR", false, ""},
    };
    for (const ArgsCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        StartupNames names{"C:\\DSKVAULT.CNF", "C:\\DSKVAULT.DIR"};
        bool name_given = false;
        std::string printed = apply_command_line(c.args, names, name_given);
        EXPECT_EQ(names.config, c.config);
        EXPECT_EQ(names.catalogue, c.catalogue);
        EXPECT_EQ(name_given, c.name_given);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST(StartupNames, HostTextBecomesCp437) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\PLAIN.DIR", "C:\\PLAIN.DIR"},
        {"caf\xC3\xA9", "caf\x82"},  // é
        {"\xE2\x96\x91x", "\xB0x"},  // a box-drawing shade
        {"\xE2\x82\xAC", "?"},       // the euro sign is not in CP437
        {"a\xE9"
         "b",
         "a\xE9"
         "b"},                        // Latin-1, not UTF-8: kept as it is
        {"\xC3", "\xC3"},             // cut off
        {"\xF0\x9F\x98\x80!", "?!"},  // outside the BMP
    };
    for (const auto& [host, dos] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(host_text_to_cp437(host), dos);
    }
}

}  // namespace
}  // namespace dkv
