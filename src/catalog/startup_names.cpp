// The configuration and catalogue file names: defaults from the environment and the current
// directory, then the command line.
#include <cstddef>

#include "catalog/startup.h"
#include "platform/dos.h"
#include "platform/terminal_charset.h"
#include "tui/file_names.h"

namespace dkv {

namespace {

// Measured on the finished text, with the drive, the colon and the closing backslash counted in:
// 70 characters pass, 71 fail.
constexpr std::size_t kMaxCurrentDirectory = 70;

// Null and "" count alike as not given; derive_file_names passes "" for a variable that is not
// set.
const char* non_empty(const char* value) { return value && *value ? value : nullptr; }

// The configuration name with its extension replaced by ".DIR".
std::string with_dir_extension(const std::string& name) {
    // Drive and directory are kept, so the catalogue stays beside its configuration: C:\A\MY.CNF
    // gives C:\A\MY.DIR.
    FileNameParts parts = split_file_name(name);
    return parts.drive + parts.directory + parts.base + ".DIR";
}

std::string cut_to_name_length(std::string name) {
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return name;
}

// The code point of the UTF-8 sequence at text[at] and its length; length 0 when none starts there.
std::size_t decode_utf8(const std::string& text, std::size_t at, char32_t& code_point) {
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    // 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5 up
    // would pass U+10FFFF, so none of them can lead.
    std::size_t length = lead >= 0xF5   ? 0
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    // Must come before the loop, which reads up to length - 1 bytes past the lead; a sequence cut
    // off by the end of the text is refused here.
    if (length == 0 || at + length > text.size()) return 0;
    // The shift leaves the lead's payload bits: 1F, 0F or 07 for lengths 2, 3 and 4. C3 A9 gives
    // 3, then (3 << 6) | 29 = E9 hex.
    code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (byte(at + i) & 0x3F);
    }
    return length;
}

}  // namespace

std::string host_text_to_cp437(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code_point = 0;
        std::size_t length =
            static_cast<uint8_t>(text[at]) < 0x80 ? 0 : decode_utf8(text, at, code_point);
        // ASCII and undecodable bytes share this path: one byte is copied and decoding resumes at
        // the next, so a broken sequence cannot swallow the text after it.
        if (length == 0) {
            out += text[at++];
            continue;
        }
        int cp437 = unicode_to_cp437(code_point);
        out += cp437 < 0 ? '?' : static_cast<char>(cp437);
        at += length;
    }
    return out;
}

// On false, out may be unchanged or hold the overlong path, so a caller must not use it;
// derive_file_names clears it.
bool current_directory(std::string& out) {
    uint8_t drive = dos_get_current_drive();
    std::string dir;
    if (dos_get_current_dir(drive, dir) != DOS_OK) return false;
    out.clear();
    out += static_cast<char>('A' + drive);
    out += ":\\";
    out += dir;
    // A root directory may already end in the backslash; the test avoids doubling it.
    if (out.back() != '\\') out += '\\';
    if (out.size() > kMaxCurrentDirectory) return false;
    return true;
}

StartupNames default_names(const std::string& cwd, const char* dkvicnf, const char* dkvidir) {
    StartupNames names;
    const char* cnf = non_empty(dkvicnf);
    const char* dir = non_empty(dkvidir);
    names.config = build_file_name(cnf ? cnf : "", cwd, kDefaultConfigName);
    names.catalogue = build_file_name(dir ? dir : "", cwd, kDefaultCatalogueName);
    return names;
}

// The arguments are applied in order, so "=" in position 2 sees the configuration name that
// position 1 has already changed.
std::string apply_command_line(const std::vector<std::string>& args, StartupNames& names,
                               bool& name_given) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i >= 2) {
            return "Extra command line parameter(s) starting with " + arg + " ignored";
        }
        std::string& name = i == 0 ? names.config : names.catalogue;
        // Set before the skips below, so a second argument of "*" or "" also counts as given
        // although the name stays.
        if (i == 1) name_given = true;
        if (!arg.empty() && arg[0] == '*') continue;
        if (arg == "=") {
            if (i == 1) name = with_dir_extension(names.config);
            continue;
        }
        // An empty argument ("") names nothing; keep the default rather than a blank name.
        if (arg.empty()) continue;
        // The limit is applied after the merge, since a short argument can still give a long name.
        name = cut_to_name_length(merge_path(arg, name));
    }
    return {};
}

}  // namespace dkv
