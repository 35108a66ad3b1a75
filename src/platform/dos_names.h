// The pure rules of DOS names: 8.3 validity, FCB form, wildcard matching, aliases, DOS paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dkv {

// True for a CP437 name DOS could hold as it is (after upper-casing): 1-8 characters, optionally
// a dot and 1-3 more, only characters DOS allows in file names (CP437 bytes above 127 included).
// "." and ".." are not names.
bool is_valid_83_name(const std::string& name);

// Upper-cases the DOS way: ASCII letters, and the accented CP437 letters that have an upper-case
// form in CP437 (é -> É, ü -> Ü, ñ -> Ñ, ...); the others stay as they are.
std::string dos_upper(const std::string& text);
char dos_upper(char c);

// A host (UTF-8) name in CP437. Each character without a CP437 form, and each byte that is not
// part of a valid UTF-8 sequence, becomes '_'. Returns true when every character had its form.
bool host_name_to_dos(const std::string& host, std::string& out);

// The host (UTF-8) form of a CP437 name: bytes above 127 become their UTF-8 characters.
std::string dos_name_to_host(const std::string& name);

// True when a host entry spelled exactly as `name` gets that very name in its folder whatever else
// the folder holds: an 8.3 name of ASCII characters without small letters. The 8.3 names are given
// out before any alias, first come first served in the order of the host names' bytes, and every
// other spelling that upper-cases to it has a small letter where it has a capital, so sorts after
// it. A folder need not be listed to find such an entry.
bool host_spelling_wins(std::string_view name);

// The 11-character blank-padded FCB form of a name or a pattern: "README.TXT" -> "README  TXT";
// '*' fills the rest of its part with '?'. "." and ".." keep their dots.
std::string fcb_form(const std::string& name);

// DOS wildcard match of an 11-character FCB pattern against an FCB name: '?' matches any
// character, including the blank padding.
bool fcb_match(const std::string& pattern11, const std::string& name11);

// "NAME.EXT" from the 11-byte form of a directory entry (blanks trimmed, no dot without extension).
std::string name_from_fcb(const std::string& name11);

// Deterministic VFAT-style short names for the host names of one folder, given in the order they
// are listed. Valid 8.3 names are shown upper-cased; the others (and later names that collide
// with an earlier one when upper-cased) get an alias "BASIS~N.EXT" unique in the folder.
std::vector<std::string> assign_short_names(const std::vector<std::string>& host_names);

// A short name as a folder gives it out: "NAME.EXT" (zeros after it, so that it is its own key
// in the folder's table of names taken) and its 11-character form.
struct ShortName {
    char name[16];
    char fcb[11];
    uint8_t length;
    std::string_view view() const { return {name, length}; }
};

// The short names of one folder, given out as assign_short_names does, to a caller that keeps
// the names where it likes (a listing builds its entries in place): `give` hands the short name of
// each of `count` host names (host_name(i)) to put(i, short_name).
class ShortNames {
public:
    template <class HostName, class Put>
    static void give(size_t count, HostName host_name, Put put) {
        ShortNames names(count);
        ShortName name;
        std::vector<uint32_t> need_alias;
        for (size_t i = 0; i < count; ++i) {
            if (names.keep(host_name(i), name))
                put(i, name);
            else
                need_alias.push_back(static_cast<uint32_t>(i));
        }
        for (const uint32_t i : need_alias) {
            names.alias(host_name(i), name);
            put(i, name);
        }
    }

    // The two steps `give` takes: every host name is offered to `keep` in listing order, then
    // each one `keep` refused, in the same order, to `alias`.
    explicit ShortNames(size_t count);
    // True, with its short name, when the name is a valid 8.3 name no earlier name took.
    bool keep(std::string_view host_name, ShortName& out);
    // The alias of a name `keep` refused.
    void alias(std::string_view host_name, ShortName& out);

private:
    bool take(const ShortName& name);  // false when the name was taken already
    // Open addressing over the names' 16 bytes: a folder of thousands of names costs one
    // allocation, not one a name.
    struct Key {
        uint64_t a = 0, b = 0;
    };
    std::vector<Key> slots_;
    unsigned shift_ = 60;  // 64 less the bits of a slot's number
    // Where each basis goes on counting, so that a folder of many similar long names costs one
    // try per name instead of trying every number taken before.
    struct BasisKey {
        uint64_t base = 0;
        uint32_t ext = 0;
        bool operator==(const BasisKey&) const = default;
    };
    struct BasisHash {
        size_t operator()(const BasisKey& k) const {
            return static_cast<size_t>((k.base ^ (uint64_t{k.ext} << 40)) * 0x9E3779B97F4A7C15ull >>
                                       17);
        }
    };
    std::unordered_map<BasisKey, unsigned, BasisHash> next_number_;
};

// A DOS path split into drive and normalised components.
struct DosPath {
    uint8_t drive = 0;                    // A = 0
    std::vector<std::string> components;  // upper case, "." and ".." resolved, from the root
};

// Resolves a path against the current drive and that drive's current directory
// ("" or "DIR\SUB"). Returns 0, or DOS_PATH_NOT_FOUND for a malformed or too long path (the
// directory part at most 64 characters, the whole at most 127).
int parse_dos_path(const std::string& path, uint8_t current_drive,
                   const std::vector<std::string>& current_dirs, DosPath& out);

// "DIR\SUB" from components (no leading backslash).
std::string join_dos_dir(const std::vector<std::string>& components);

}  // namespace dkv
