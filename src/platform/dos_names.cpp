#include "platform/dos_names.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/dos.h"
#include "platform/terminal_charset.h"

namespace dkv {

namespace {

constexpr size_t kMaxDirChars = kDosMaxDirChars;
constexpr size_t kMaxPathChars = 127;

// Characters DOS accepts in a file name: letters, digits, CP437 bytes above 127 and these.
struct NameCharTable {
    bool ok[256];
    constexpr NameCharTable() : ok() {
        for (int c = 0; c < 256; ++c)
            ok[c] = c >= 128 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    (c >= '0' && c <= '9');
        for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p) ok[static_cast<unsigned char>(*p)] = true;
    }
};
constexpr NameCharTable kNameChars;

bool dos_name_char(unsigned char c) { return kNameChars.ok[c]; }

// DOS's upper-case table for CP437: ASCII letters and the accented letters CP437 has a capital
// for. Letters without one (á, ÿ, ...) stay as they are, as DOS's country table leaves them.
struct UpperTable {
    unsigned char to[256];
    constexpr UpperTable() : to() {
        for (int c = 0; c < 256; ++c)
            to[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        constexpr unsigned char pairs[][2] = {
            {0x82, 0x90}, {0x81, 0x9A}, {0x84, 0x8E}, {0x94, 0x99},  // é ü ä ö
            {0x86, 0x8F}, {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5},  // å æ ç ñ
        };
        for (const auto& p : pairs) to[p[0]] = p[1];
    }
};
constexpr UpperTable kUpper;

char upper_char(unsigned char c) { return static_cast<char>(kUpper.to[c]); }

// Length of the valid UTF-8 sequence at `i` and its code point; 0 when the byte starts none
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t utf8_sequence(const std::string& s, size_t i, char32_t& cp) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = b & (0x3F >> (len - 1));
    for (size_t k = 1; k < len; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return len;
}

bool valid_83(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (unsigned char c : base)
        if (!dos_name_char(c)) return false;
    for (unsigned char c : ext)
        if (!dos_name_char(c)) return false;
    return true;
}

// Eight bytes at a time: long names are checked before each alias.
bool all_ascii(std::string_view s) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = 0;
    for (uint64_t word = 0; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        if (word & kHigh) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// What an alias is made of: the characters DOS takes of the name's base (after any leading dots,
// up to its last dot), at most 8, "_" when none, and of its extension, at most 3; blanks and dots
// are left out.
struct AliasBasis {
    char base[8] = {};
    char ext[3] = {};
    size_t base_length = 0, ext_length = 0;
};

// Each byte as an alias shows it (the name is CP437 here, converted from the host's UTF-8): upper
// case, '_' for what DOS would not take, 0 for the blanks and dots an alias leaves out.
struct AliasCharTable {
    unsigned char to[256];
    constexpr AliasCharTable() : to() {
        for (int c = 0; c < 256; ++c) to[c] = kNameChars.ok[c] ? kUpper.to[c] : '_';
        to[static_cast<unsigned char>(' ')] = to[static_cast<unsigned char>('.')] = 0;
    }
};
constexpr AliasCharTable kAliasChars;

void alias_basis(std::string_view host, AliasBasis& out) {
    const size_t start = host.find_first_not_of('.');
    const std::string_view stem =
        start == std::string_view::npos ? std::string_view() : host.substr(start);
    const size_t dot = stem.rfind('.');
    const std::string_view base = stem.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : stem.substr(dot + 1);
    for (size_t i = 0; i < base.size() && out.base_length < sizeof out.base; ++i) {
        const char c = static_cast<char>(kAliasChars.to[static_cast<unsigned char>(base[i])]);
        if (c) out.base[out.base_length++] = c;
    }
    for (size_t i = 0; i < extension.size() && out.ext_length < sizeof out.ext; ++i) {
        const char c = static_cast<char>(kAliasChars.to[static_cast<unsigned char>(extension[i])]);
        if (c) out.ext[out.ext_length++] = c;
    }
    if (out.base_length == 0) out.base[out.base_length++] = '_';
}

}  // namespace

char dos_upper(char c) { return upper_char(static_cast<unsigned char>(c)); }

std::string dos_upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = upper_char(static_cast<unsigned char>(c));
    return out;
}

bool host_name_to_dos(const std::string& host, std::string& out) {
    if (all_ascii(host)) {
        out = host;
        return true;
    }
    out.clear();
    bool exact = true;
    for (size_t i = 0; i < host.size();) {
        unsigned char b = static_cast<unsigned char>(host[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        size_t len = utf8_sequence(host, i, cp);
        // Only the glyphs above 127 count: bytes below 32 are control codes in a DOS name.
        int byte = len ? unicode_to_cp437(cp) : -1;
        if (byte < 0x80) {
            out += '_';
            exact = false;
            i += len ? len : 1;
            continue;
        }
        out += static_cast<char>(byte);
        i += len;
    }
    return exact;
}

std::string dos_name_to_host(const std::string& name) {
    if (all_ascii(name)) return name;
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += cp437_to_utf8(c);
    }
    return out;
}

bool is_valid_83_name(const std::string& name) { return valid_83(name); }

bool host_spelling_wins(std::string_view name) {
    if (!all_ascii(name) || !valid_83(name)) return false;
    for (char c : name)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

std::string fcb_form(const std::string& name) {
    if (name == "." || name == "..") return name + std::string(11 - name.size(), ' ');
    std::string out(11, ' ');
    size_t i = 0, o = 0;
    for (; i < name.size() && name[i] != '.'; ++i) {
        if (name[i] == '*') {
            while (o < 8) out[o++] = '?';
            continue;
        }
        if (o < 8) out[o++] = name[i];
    }
    if (i < name.size()) {  // at the first dot
        o = 8;
        for (++i; i < name.size(); ++i) {
            if (name[i] == '*') {
                while (o < 11) out[o++] = '?';
                continue;
            }
            if (name[i] == '.') break;
            if (o < 11) out[o++] = name[i];
        }
    }
    for (char& c : out) c = upper_char(static_cast<unsigned char>(c));
    return out;
}

bool fcb_match(const std::string& pattern11, const std::string& name11) {
    if (pattern11.size() != 11 || name11.size() != 11) return false;
    for (size_t i = 0; i < 11; ++i) {
        char p = pattern11[i];
        if (p == '?') continue;
        if (p != upper_char(static_cast<unsigned char>(name11[i]))) return false;
    }
    return true;
}

std::string name_from_fcb(const std::string& name11) {
    std::string base = name11.substr(0, 8);
    std::string ext = name11.size() >= 11 ? name11.substr(8, 3) : std::string();
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

namespace {

// Each byte's upper-case form when it is a name character, 0 when it is not ('.' included).
struct ShortCharTable {
    unsigned char to[256];
    constexpr ShortCharTable() : to() {
        for (int c = 0; c < 256; ++c) to[c] = kNameChars.ok[c] ? kUpper.to[c] : 0;
    }
};
constexpr ShortCharTable kShortChars;

// The short form of a name that is a valid 8.3 name: upper-cased, with its 11-character form
// (what valid_83, upper-casing and fcb_form do, for names without wildcards). 1 when it is one, 0
// when it is not; -1 when `ascii_only` and the name has a byte past ASCII (its CP437 form decides).
int short_form(std::string_view name, bool ascii_only, ShortName& out) {
    const size_t n = name.size();
    if (n > 12) return ascii_only && !all_ascii(name) ? -1 : 0;
    size_t dot = 0;
    while (dot < n && name[dot] != '.') ++dot;
    const size_t ext = dot < n ? n - dot - 1 : 0;
    if (dot == 0 || dot > 8 || ext > 3 || (dot < n && ext == 0))
        return ascii_only && !all_ascii(name) ? -1 : 0;
    std::memset(out.name, 0, sizeof out.name);
    std::memset(out.fcb, ' ', sizeof out.fcb);
    unsigned bytes = 0, bad = 0;
    for (size_t i = 0; i < dot; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const char upper = static_cast<char>(kShortChars.to[c]);
        bytes |= c;
        bad |= upper == 0;
        out.name[i] = out.fcb[i] = upper;
    }
    if (ext) {
        out.name[dot] = '.';
        for (size_t i = 0; i < ext; ++i) {
            const unsigned char c = static_cast<unsigned char>(name[dot + 1 + i]);
            const char upper = static_cast<char>(kShortChars.to[c]);  // a second dot is 0
            bytes |= c;
            bad |= upper == 0;
            out.name[dot + 1 + i] = out.fcb[8 + i] = upper;
        }
    }
    if (ascii_only && (bytes & 0x80)) return -1;
    if (bad) return 0;
    out.length = static_cast<uint8_t>(n);
    return 1;
}

}  // namespace

ShortNames::ShortNames(size_t count) {
    size_t size = 16;
    while (size < 2 * count + 2) {
        size *= 2;
        --shift_;
    }
    slots_.assign(size, Key{});
}

bool ShortNames::take(const ShortName& name) {
    Key key;
    std::memcpy(&key.a, name.name, 8);
    std::memcpy(&key.b, name.name + 8, 8);
    // The slot from the top bits of the product, which depend on every byte of the name: the
    // low bits see only the first few characters, which a folder's names often share.
    const size_t mask = slots_.size() - 1;
    const uint64_t mixed = key.a ^ (key.b * 0x9E3779B97F4A7C15ull) ^ (key.a >> 29);
    for (size_t i = static_cast<size_t>((mixed * 0xC2B2AE3D27D4EB4Full) >> shift_);;
         i = (i + 1) & mask) {
        Key& slot = slots_[i];
        if (slot.a == 0) {  // a name's first byte is never zero
            slot = key;
            return true;
        }
        if (slot.a == key.a && slot.b == key.b) return false;
    }
}

bool ShortNames::keep(std::string_view host_name, ShortName& out) {
    // Names that are valid 8.3 names keep them (first come first served), so that adding a long
    // name never renames an existing short one. Plain ASCII names (nearly all) are read as they
    // are; a name with a character CP437 lacks can only have an alias.
    int form = short_form(host_name, true, out);
    if (form < 0) {
        std::string dos;
        if (!host_name_to_dos(std::string(host_name), dos)) return false;
        form = short_form(dos, false, out);
    }
    return form > 0 && take(out);
}

void ShortNames::alias(std::string_view host_name, ShortName& out) {
    std::string converted;
    if (!all_ascii(host_name)) host_name_to_dos(std::string(host_name), converted);
    AliasBasis basis;
    alias_basis(converted.empty() ? host_name : std::string_view(converted), basis);
    // The basis and extension, zeros after each, stand for their pair: neither holds a zero.
    BasisKey key;
    std::memcpy(&key.base, basis.base, sizeof basis.base);
    std::memcpy(&key.ext, basis.ext, sizeof basis.ext);
    unsigned& n = next_number_.try_emplace(key, 1).first->second;
    for (;; ++n) {
        // BASIS~N.EXT, the basis cut to leave room for the tail: at most 12 characters (16 with
        // the ten digits of the largest number).
        char tail[16] = {'~'};
        const size_t tail_length =
            static_cast<size_t>(std::to_chars(tail + 1, tail + sizeof tail, n).ptr - tail);
        const size_t kept = tail_length < 8 ? std::min(basis.base_length, 8 - tail_length) : 0;
        std::memset(out.name, 0, sizeof out.name);
        std::memcpy(out.name, basis.base, kept);
        std::memcpy(out.name + kept, tail, tail_length);
        size_t length = kept + tail_length;
        if (basis.ext_length) {
            out.name[length++] = '.';
            std::memcpy(out.name + length, basis.ext, basis.ext_length);
            length += basis.ext_length;
        }
        out.length = static_cast<uint8_t>(length);
        if (take(out)) {
            ++n;
            break;
        }
    }
    std::memset(out.fcb, ' ', sizeof out.fcb);
    const size_t base =
        std::min<size_t>(out.length - (basis.ext_length ? basis.ext_length + 1 : 0), 8);
    for (size_t i = 0; i < base; ++i) out.fcb[i] = out.name[i];
    for (size_t i = 0; i < basis.ext_length; ++i) out.fcb[8 + i] = basis.ext[i];
}

std::vector<std::string> assign_short_names(const std::vector<std::string>& host_names) {
    std::vector<std::string> out(host_names.size());
    ShortNames::give(
        host_names.size(), [&](size_t i) -> std::string_view { return host_names[i]; },
        [&](size_t i, const ShortName& name) { out[i].assign(name.view()); });
    return out;
}

namespace {

// Characters no part of a DOS path may hold: control codes and these.
struct PathRefusalTable {
    bool refused[256];
    constexpr PathRefusalTable() : refused() {
        for (int c = 0; c < 32; ++c) refused[c] = true;
        for (const char* p = "\"+,;=[]|<>:"; *p; ++p)
            refused[static_cast<unsigned char>(*p)] = true;
    }
};
constexpr PathRefusalTable kPathRefusals;

}  // namespace

int parse_dos_path(const std::string& path, uint8_t current_drive,
                   const std::vector<std::string>& current_dirs, DosPath& out) {
    out = DosPath{};
    if (path.size() > kMaxPathChars) return DOS_PATH_NOT_FOUND;
    std::string_view rest = path;
    out.drive = current_drive;
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = rest[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
        if (letter < 'A' || letter > 'Z') return DOS_INVALID_DRIVE;
        out.drive = static_cast<uint8_t>(letter - 'A');
        rest.remove_prefix(2);
    }
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    std::vector<std::string>& parts = out.components;
    if (rest.empty() || !separator(rest[0])) {
        const std::string& cwd =
            out.drive < current_dirs.size() ? current_dirs[out.drive] : std::string();
        size_t start = 0;
        while (start < cwd.size()) {
            size_t end = cwd.find('\\', start);
            if (end == std::string::npos) end = cwd.size();
            if (end > start) parts.push_back(cwd.substr(start, end - start));
            start = end + 1;
        }
    }
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !separator(rest[end])) ++end;
        std::string_view part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return DOS_PATH_NOT_FOUND;
            parts.pop_back();
            continue;
        }
        // DOS ignores trailing blanks and cuts each part to 8.3.
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        std::string& upper = parts.emplace_back(part);
        for (char& c : upper) {
            if (kPathRefusals.refused[static_cast<unsigned char>(c)]) {
                parts.clear();
                return DOS_PATH_NOT_FOUND;
            }
            c = upper_char(static_cast<unsigned char>(c));
        }
    }
    size_t dir_chars = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) dir_chars += parts[i].size() + 1;
    if (dir_chars > kMaxDirChars) return DOS_PATH_NOT_FOUND;
    return 0;
}

std::string join_dos_dir(const std::vector<std::string>& components) {
    std::string out;
    for (const std::string& c : components) {
        if (!out.empty()) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace dkv
