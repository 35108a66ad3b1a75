// The readers as the directory walk calls them through the extraction table.
#include <filesystem>

#include "../indexing_fixture.h"
#include "config/settings.h"
#include "indexing/scanner.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

namespace fs = std::filesystem;

// Runs dkvifl over a real directory tree mounted as drive D and checks the resulting catalogue
// records and the screen text. Each test first fills a directory under scratch, then mounts it and
// switches ID entries off, and only then starts the walk.
class ReadersInWalk : public IndexingTest {};

std::string record_text(const FileRecord& r) {
    std::string text = std::string(r.name) + "." + r.extension;
    // For an archive member, subdir holds the index of the archive's own file record instead of a
    // directory. PATHS.ZIP is record 1, so its members read "in 1".
    if (r.disk & kArchiveMember) text = "  " + text + " in " + std::to_string(r.subdir);
    if (!r.category.empty()) text += " [" + r.category.str() + "]";
    return text;
}

TEST_F(ReadersInWalk, ArchivesAndPicturesOfADirectory) {
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk / "sub");
    fs::copy_file(fixture_path("archives/paths.zip"), disk / "PATHS.ZIP");
    fs::copy_file(fixture_path("archives/level2.lzh"), disk / "sub" / "OLD.LZH");
    fs::copy_file(fixture_path("pictures/win8.bmp"), disk / "PIC.BMP");
    write_file(disk / "FOO.ASM", "mov ax, 4c00h\n");
    mount_path('D', disk);
    // Additional ID records would shift the indices that the expected list relies on, 1 for
    // PATHS.ZIP and 10 for OLD.LZH.
    settings.make_id_entries = 0;

    dkvifl("D:\\", 0, false);

    std::vector<std::string> got;
    for (std::uint16_t i = 0; i < catalogue.file_count; ++i)
        got.push_back(record_text(catalogue.files[i]));
    // Directory entries of both archives (SUB/, SUB/DEEP/) are members with an empty name.
    const std::vector<std::string> want = {
        "FOO.ASM",
        "PATHS.ZIP",
        "  HELLO.TXT in 1",
        "  README.DOC in 1",
        "  RANDOM.BIN in 1",
        "  . in 1",
        "  NOTE.TXT in 1",
        "  . in 1",
        "  X.DAT in 1",
        "PIC.BMP [40x30x256]",
        "OLD.LZH",
        "  HELLO.TXT in 10",
        "  README.DOC in 10",
        "  RANDOM.BIN in 10",
        "  . in 10",
        "  NOTE.TXT in 10",
        "  . in 10",
        "  X.DAT in 10",
    };
    EXPECT_EQ(got, want);
}

TEST_F(ReadersInWalk, ADamagedArchiveIsOneLineOnTheScreenAndTheWalkGoesOn) {
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk);
    const std::string zip = read_file(fixture_path("archives/paths.zip"));
    // The end of a ZIP holds its end-of-central-directory record, which the cut damages. The
    // fixture must be longer than 30 bytes, or the unsigned subtraction would wrap round.
    write_file(disk / "BROKEN.ZIP", zip.substr(0, zip.size() - 30));
    write_file(disk / "LATER.TXT", "x");
    mount_path('D', disk);
    settings.make_id_entries = 0;

    dkvifl("D:\\", 0, false);

    EXPECT_NE(screen_text().find("D:\\BROKEN.ZIP is corrupted or not a ZIP archive"),
              std::string::npos)
        << screen_text();
    // The damaged archive keeps its own record but adds no members, so LATER.TXT is record 1.
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_STREQ(catalogue.files[1].name, "LATER");
    EXPECT_FALSE(catalogue.abort_indexing);
}

}  // namespace
}  // namespace dkv::test
