/*
 * Lists a drive through the DOS find calls and parses text listings of the same image into maps,
 * so that tests can compare the two. The mdir and mattrib parsers key their results by DOS path;
 * they translate mtools paths through a map filled as entries are read, so a directory's entry
 * must come before its own section. The fls parser keys by inode instead. No state is kept between
 * calls. The two text helpers turn DOS date and time words into the form the listings use.
 */
#include "image_listing.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dos.h"
#include "platform/dos_names.h"

namespace dkv::test {

namespace {

// Strips spaces only. An all-blank field must return early, since substr from npos would throw.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The root already ends in its separator: "\" and "A" give "\A", while "\A" and "B" give "\A\B".
std::string join(const std::string& dir, const std::string& name) {
    return dir == "\\" ? "\\" + name : dir + "\\" + name;
}

// The map from mtools paths ("::/SUB/Long name") to DOS paths, built from the mdir sections.
struct PathMap {
    // The root is seeded because no parent section ever names it.
    std::map<std::string, std::string> to_dos{{"::/", "\\"}};
};

}  // namespace

std::vector<Listed> walk_drive(char letter, int& error, int max_depth) {
    std::vector<Listed> out;
    error = 0;
    std::function<void(const std::string&, int)> walk = [&](const std::string& dir, int depth) {
        std::string spec = std::string(1, letter) + ":" + (dir == "\\" ? "\\" : dir + "\\") + "*.*";
        FindBuffer b;
        // Subdirectories are entered after the loop, so a directory's entries stay together in the
        // result, ahead of those of its children.
        std::vector<std::string> subdirs;
        int rc = dos_find_first(spec, 0x16, b);
        for (; rc == 0; rc = dos_find_next(b)) {
            Listed l{join(dir, b.name), b.name, b.attribute, b.date, b.time, b.size};
            out.push_back(l);
            // "." and ".." are recorded like other entries but not entered, or the walk would
            // circle back.
            if ((b.attribute & 0x10) && b.name != "." && b.name != "..") subdirs.push_back(l.path);
        }
        // The loop ends on a nonzero code, and running out of files is the normal one. Another
        // code is kept if it is the first, and the walk still goes on.
        if (rc != DOS_NO_MORE_FILES && error == 0) error = rc;
        // The root has depth 0, so a limit of 0 lists the root alone. The limit also ends a walk
        // over directories that loop.
        if (depth >= max_depth) return;
        for (const std::string& s : subdirs) walk(s, depth + 1);
    };
    walk("\\", 0);
    return out;
}

std::map<std::string, std::vector<MdirEntry>> parse_mdir(const std::filesystem::path& file,
                                                         uint64_t& bytes_free) {
    std::map<std::string, std::vector<MdirEntry>> out;
    PathMap paths;
    std::ifstream in(file);
    std::string line, section, section_tools;
    bytes_free = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Directory for ", 0) == 0) {
            section_tools = line.substr(14);
            // "::/SUB/" loses its slash to match the map's keys; the root "::/" is three
            // characters long and keeps it.
            if (section_tools.size() > 3 && section_tools.back() == '/') section_tools.pop_back();
            // A header with no known entry is filed under "?" and its mtools path, which cannot
            // match a DOS path.
            section = paths.to_dos.count(section_tools) ? paths.to_dos[section_tools]
                                                        : "?" + section_tools;
            // Indexing creates the section, so an empty directory still appears in the result.
            out[section];
            continue;
        }
        if (line.rfind("Total files listed", 0) == 0) {
            // With no current section, the entry filter below drops lines until the next header.
            section.clear();
            continue;
        }
        if (line.find("bytes free") != std::string::npos) {
            // Joining the digits removes the grouping: "1 457 664 bytes free" gives 1457664. The
            // line must hold no other number, and at least one digit, or stoull throws.
            std::string digits;
            for (char c : line)
                if (c >= '0' && c <= '9') digits += c;
            bytes_free = std::stoull(digits);
            continue;
        }
        // Entries start in the first column, and 13 characters guarantee that the fixed columns
        // cut below exist.
        if (section.empty() || line.size() < 13 || line[0] == ' ') continue;
        MdirEntry e;
        std::string base = trim(line.substr(0, 8)), ext = trim(line.substr(9, 3));
        e.name = dos_upper(ext.empty() ? base : base + "." + ext);
        std::istringstream rest(line.substr(12));
        std::string size, date, time;
        rest >> size >> date >> time;
        e.directory = size == "<DIR>";
        e.size = e.directory ? 0 : static_cast<uint32_t>(std::stoul(size));
        e.date = date;
        e.time = time;
        std::string long_name;
        // The long name is the whole remainder of the line, as it may contain spaces.
        std::getline(rest, long_name);
        long_name = trim(long_name);
        std::string shown = long_name.empty() ? (ext.empty() ? base : base + "." + ext) : long_name;
        std::string tools_path = (section_tools == "::/" ? "::/" : section_tools + "/") + shown;
        // This entry lets a later section header be translated: "::/SUB/Long name" maps to the
        // short name joined to "\SUB".
        paths.to_dos[tools_path] = join(section, e.name);
        out[section].push_back(e);
    }
    return out;
}

std::map<std::string, std::string> parse_mattrib(const std::filesystem::path& file,
                                                 const std::filesystem::path& mdir) {
    // Rebuild the path map from the mdir listing of the same image.
    PathMap paths;
    {
        std::ifstream in(mdir);
        std::string line, section = "\\", section_tools = "::/";
        while (std::getline(in, line)) {
            if (line.rfind("Directory for ", 0) == 0) {
                section_tools = line.substr(14);
                section = paths.to_dos.count(section_tools) ? paths.to_dos[section_tools] : "?";
                continue;
            }
            if (line.size() < 13 || line[0] == ' ') continue;
            std::string base = trim(line.substr(0, 8)), ext = trim(line.substr(9, 3));
            std::istringstream rest(line.substr(12));
            std::string size, date, time, long_name;
            rest >> size >> date >> time;
            std::getline(rest, long_name);
            long_name = trim(long_name);
            std::string shown =
                long_name.empty() ? (ext.empty() ? base : base + "." + ext) : long_name;
            std::string name = dos_upper(ext.empty() ? base : base + "." + ext);
            paths.to_dos[(section_tools == "::/" ? "::/" : section_tools + "/") + shown] =
                join(section, name);
        }
    }
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find("::/");
        if (at == std::string::npos) continue;
        // The path runs from "::/" to the line's end, so spaces in long names survive; the letters
        // before it are packed together, "A  SH" becoming "ASH".
        std::string tools = line.substr(at);
        if (tools == "::/") continue;
        std::string letters;
        for (char c : line.substr(0, at))
            if (c != ' ') letters += c;
        out[paths.to_dos.count(tools) ? paths.to_dos[tools] : "?" + tools] = letters;
    }
    return out;
}

std::map<uint32_t, FlsEntry> parse_fls(const std::filesystem::path& file, std::string& label,
                                       std::string& label_time) {
    std::map<uint32_t, FlsEntry> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // "r/r 4:\tNAME\tMTIME (UTC)\t...\tSIZE\tUID\tGID"
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        // Six fields keep the size lookup from the end in range, and the length test guards
        // line[1].
        if (fields.size() < 6 || line.size() < 4 || line[1] != '/') continue;
        char kind = line[0];
        if (kind != 'r' && kind != 'd') continue;
        std::string head = fields[0];
        if (head.find('*') != std::string::npos) continue;  // a deleted entry
        size_t colon = head.find(':');
        // The number sits between offset 4 and the colon: "r/r 4:" gives 4. Deleted entries had to
        // go first, as their "*" would make stoul throw.
        uint32_t inode = static_cast<uint32_t>(std::stoul(head.substr(4, colon - 4)));
        std::string mtime = fields[2].substr(0, 19);
        // The label is kept out of the map, with its 11 characters including padding. Without such
        // an entry both output strings keep the caller's values.
        if (fields[1].find("(Volume Label Entry)") != std::string::npos) {
            label = fields[1].substr(0, 11);
            label_time = mtime;
            continue;
        }
        // SIZE, UID and GID close the line, so counting back three finds the size however many
        // time columns precede it.
        FlsEntry e{kind, static_cast<uint32_t>(std::stoul(fields[fields.size() - 3])), mtime};
        out[inode] = e;
    }
    return out;
}

// Year, month and day take 7, 4 and 5 bits: 22621 gives "2024-02-29".
std::string dos_date_text(uint16_t date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31);
    return buf;
}

// For 27080 the results are "13:14:16" and "13:14". Only the form with seconds pads the hour, so
// nine o'clock is "09:00:00" or "9:00".
std::string dos_time_text(uint16_t time, bool seconds) {
    char buf[16];
    if (seconds)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", time >> 11, (time >> 5) & 63,
                      (time & 31) * 2);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", time >> 11, (time >> 5) & 63);
    return buf;
}

}  // namespace dkv::test
