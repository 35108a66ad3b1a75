// Helpers for the image tests: walking a drive through the DOS services, and reading what
// mtools and sleuthkit listed on the same image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dkv::test {

struct Listed {
    std::string path;  // DOS path without drive, "\DIR\NAME.EXT"
    std::string name;
    uint8_t attribute = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
};

// Every entry of every directory of a drive through find first / find next (hidden, system and
// directories included), depth first in directory order. Stops descending at `max_depth`;
// `error` gets the first failing return code (0 when all went well).
std::vector<Listed> walk_drive(char letter, int& error, int max_depth = 40);

// One directory of mdir -/ -a output: entries in order, by upper-cased short name.
struct MdirEntry {
    std::string name;  // "NAME.EXT", upper case
    bool directory = false;
    uint32_t size = 0;
    std::string date;  // YYYY-MM-DD
    std::string time;  // H:MM as mdir prints it
};

// The sections of an mdir -/ -a listing keyed by DOS path ("\" , "\L1\L2"), long names in the
// section headers mapped back to short names; `bytes_free` from its last line.
std::map<std::string, std::vector<MdirEntry>> parse_mdir(const std::filesystem::path& file,
                                                         uint64_t& bytes_free);

// mattrib -/ output: DOS path -> attribute letters ("A", "ASH", ...), paths mapped with `mdir`.
std::map<std::string, std::string> parse_mattrib(const std::filesystem::path& file,
                                                 const std::filesystem::path& mdir);

// fls -r -p -l output: inode -> (kind 'r' or 'd', size, "YYYY-MM-DD HH:MM:SS"), and the label.
struct FlsEntry {
    char kind = 'r';
    uint32_t size = 0;
    std::string mtime;
};
std::map<uint32_t, FlsEntry> parse_fls(const std::filesystem::path& file, std::string& label,
                                       std::string& label_time);

// "YYYY-MM-DD" and "H:MM" / "HH:MM:SS" of DOS words.
std::string dos_date_text(uint16_t date);
std::string dos_time_text(uint16_t time, bool seconds);

}  // namespace dkv::test
