// Printer ports and NUL opened as DOS devices.
#include "platform/dos_devices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/drive.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

// Checks which paths name a DOS device and where output to a printer port ends up. The DKVPORTS
// variable maps ports to host files or, after a '|', to shell commands, and print() sends one job
// through create, write and close like a program would. Because DKVPORTS belongs to the whole
// process, TearDown removes it after each test.
class DosDevices : public ::testing::Test {
protected:
    void SetUp() override { drives_configure("", dir.path().string()); }
    void TearDown() override {
        unsetenv("DKVPORTS");
        drives_reset();
    }
    // Returns the first failure: the code from create or write, -1 for a short write, or else the
    // code from close. The handle is closed even after a failed write. The close code matters for
    // commands, as their failure shows only there.
    int print(const std::string& device, const std::string& text) {
        uint16_t h = 0;
        if (int rc = dos_create(device, 0, h)) return rc;
        uint32_t done = 0;
        int rc = dos_write(h, text.data(), static_cast<uint32_t>(text.size()), done);
        if (done != text.size()) rc = -1;
        if (int closed = dos_close(h); rc == 0) rc = closed;
        return rc;
    }
    test::TempDir dir;
};

TEST_F(DosDevices, NamesInAnyDirectoryWithoutExtension) {
    // An empty device means an ordinary file. Case and a trailing colon don't matter, but an
    // extension makes it a file, and PRN as a directory in the path does not count.
    struct Case {
        const char* path;
        const char* device;
    } cases[] = {
        {"PRN", "PRN"},  {"lpt1", "LPT1"},      {"C:\\OUT\\LPT2", "LPT2"},
        {"EPT:", "EPT"}, {"NUL", "NUL"},        {"PRN.TXT", ""},
        {"PRINTER", ""}, {"C:\\PRN\\FILE", ""}, {"LPT4", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_device_name(c.path), c.device) << c.path;
    unsetenv("DKVPORTS");
    EXPECT_EQ(printer_destination("LPT2"), "LPT2.TXT");
}

TEST_F(DosDevices, PortsGoWhereDkvportsSays) {
    std::string file = (dir / "lpt1.out").string(), piped = (dir / "piped.out").string();
    // Entries are divided by semicolons and port names may be in either case, as "prn" shows.
    setenv("DKVPORTS", ("LPT1=" + file + ";prn=|cat > '" + piped + "';EPT=|true").c_str(), 1);
    ASSERT_EQ(print("LPT1", "first job\r\n"), 0);
    ASSERT_EQ(print("C:\\LPT1", "second job\r\n"), 0);
    EXPECT_EQ(test::read_file(file), "first job\r\nsecond job\r\n");  // jobs follow one another
    ASSERT_EQ(print("PRN", "to the printer command\r\n"), 0);
    EXPECT_EQ(test::read_file(piped), "to the printer command\r\n");
    // A command that takes nothing: the output is dropped, the program goes on.
    EXPECT_EQ(print("EPT", std::string(1 << 20, 'x')), 0);
    EXPECT_EQ(print("NUL", "nothing"), 0);
    // A printer command that fails, or is not there, loses the job: the close reports it.
    setenv("DKVPORTS", "LPT2=|exit 3;LPT3=|no-such-printer-command-here 2>/dev/null", 1);
    EXPECT_NE(print("LPT2", "lost\r\n"), 0);
    EXPECT_NE(print("LPT3", "lost\r\n"), 0);
    setenv("DKVPORTS", ("LPT1=" + file + ";prn=|cat > '" + piped + "';EPT=|true").c_str(), 1);
    uint16_t h = 0;
    ASSERT_EQ(dos_open("NUL", DOS_OPEN_READ, h), 0);
    char buf[4];
    // Starts at 9, so that the 0 checked below must have been stored by dos_read: reading NUL
    // gives end of file at once.
    uint32_t done = 9;
    EXPECT_EQ(dos_read(h, buf, sizeof buf, done), 0);
    EXPECT_EQ(done, 0u);
    dos_close(h);
    // The parent folders don't exist, so the port's file can't be opened and the create itself
    // fails, unlike a bad command, which is noticed at close.
    setenv("DKVPORTS", ("LPT3=" + (dir / "no" / "such" / "dir").string()).c_str(), 1);
    EXPECT_EQ(dos_create("LPT3", 0, h), DOS_ACCESS_DENIED);
}

}  // namespace
}  // namespace dkv
