/*
 * Turns the text of an mdir listing into the records that indexing the same image should produce.
 * A first pass groups the entries by directory, under the path names the catalogue uses. A second
 * pass walks that map from Root, so the records come out in indexing order whatever the order of
 * the listing's sections.
 */
#include "indexing/mdir_listing.h"

#include <fstream>
#include <map>
#include <sstream>

namespace dkv::test {

namespace {

// The listing gives no seconds, so a time is kept as hour and minute only, not as a DOS time word.
struct Entry {
    std::string name;  // NAME.EXT or NAME
    bool dir = false;
    uint32_t size = 0;
    uint16_t date = 0;
    int hour = 0, minute = 0;
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// "::/UTIL/ARC" -> "\UTIL\ARC"; the root is "Root" as the catalogue names it.
std::string dos_dir(const std::string& mtools) {
    std::string path = mtools.substr(2);
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path == "\\" ? "Root" : path;
}

// Columns 0 to 7 hold the name, 9 to 11 the extension, and size, date and time follow from 12. A
// long name after the time is never read.
bool parse_entry(const std::string& line, Entry& e) {
    // Shorter lines would make the substr calls below throw.
    if (line.size() < 30) return false;
    const std::string name = trim(line.substr(0, 8));
    const std::string ext = trim(line.substr(9, 3));
    if (name.empty() || name == "." || name == "..") return false;
    std::istringstream rest(line.substr(12));
    std::string size, date, time;
    rest >> size >> date >> time;
    // Header and summary lines also arrive here; the shape of the date and time tells entries from
    // them, before the number conversions that would throw on other text.
    if (date.size() != 10 || time.find(':') == std::string::npos) return false;
    e.name = ext.empty() ? name : name + "." + ext;
    e.dir = size == "<DIR>";
    e.size = e.dir ? 0 : static_cast<uint32_t>(std::stoul(size));
    const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)),
              d = std::stoi(date.substr(8, 2));
    // DOS date word: 1995-05-09 gives 15 * 512 + 5 * 32 + 9 = 7849.
    e.date = static_cast<uint16_t>((y - 1980) * 512 + m * 32 + d);
    e.hour = std::stoi(time.substr(0, time.find(':')));
    e.minute = std::stoi(time.substr(time.find(':') + 1));
    return true;
}

// Files come first, then each subdirectory's .ID entry followed at once by everything below it. A
// directory without a section of its own adds nothing more.
void expect_dir(const std::map<std::string, std::vector<Entry>>& dirs, const std::string& dir,
                MdirListing& out) {
    const auto it = dirs.find(dir);
    if (it == dirs.end()) return;
    for (const Entry& e : it->second) {
        if (e.dir) continue;
        out.records.push_back({dir + "|" + e.name, false, e.date, e.hour, e.minute, e.size});
        ++out.files;
    }
    for (const Entry& e : it->second) {
        if (!e.dir) continue;
        // Root adds no prefix: UTIL becomes \UTIL, and ARC inside it \UTIL\ARC, the same keys
        // dos_dir makes.
        const std::string child = (dir == "Root" ? "" : dir) + "\\" + e.name;
        out.records.push_back({child + "|.ID", true, 0, 0, 0, 0});
        ++out.subdirs;
        expect_dir(dirs, child, out);
    }
}

}  // namespace

MdirListing read_mdir_listing(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::map<std::string, std::vector<Entry>> dirs;
    std::string line, current;
    MdirListing out;
    while (std::getline(in, line)) {
        if (line.rfind("Directory for ", 0) == 0) {
            current = dos_dir(line.substr(14));
            dirs[current];
            continue;
        }
        const auto free_at = line.find(" bytes free");
        if (free_at != std::string::npos) {
            // The number may be printed in groups, so 1 457 664 is joined to 1457664 before
            // conversion.
            std::string digits;
            for (char c : line.substr(0, free_at)) {
                if (c >= '0' && c <= '9') digits += c;
            }
            out.bytes_free = static_cast<uint32_t>(std::stoul(digits));
            continue;
        }
        Entry e;
        // Lines before the first directory heading belong to no directory and are dropped.
        if (!current.empty() && parse_entry(line, e)) dirs[current].push_back(e);
    }
    // No entry in the listing stands for the root, so its record is added here and not counted in
    // subdirs.
    out.records.push_back({"Root|.ID", true, 0, 0, 0, 0});
    expect_dir(dirs, "Root", out);
    return out;
}

}  // namespace dkv::test
