// The configuration and catalogue file names: defaults from the environment and the current
// directory, then the command line.
#include <cstddef>

#include "catalog/startup.h"
#include "platform/dos.h"
#include "tui/file_names.h"

namespace dkv {

namespace {

constexpr std::size_t kMaxCurrentDirectory = 70;

const char* non_empty(const char* value) { return value && *value ? value : nullptr; }

// The configuration name with its extension replaced by ".DIR".
std::string with_dir_extension(const std::string& name) {
    FileNameParts parts = split_file_name(name);
    return parts.drive + parts.directory + parts.base + ".DIR";
}

std::string cut_to_name_length(std::string name) {
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return name;
}

}  // namespace

bool current_directory(std::string& out) {
    uint8_t drive = dos_get_current_drive();
    std::string dir;
    if (dos_get_current_dir(drive, dir) != DOS_OK) return false;
    out.clear();
    out += static_cast<char>('A' + drive);
    out += ":\\";
    out += dir;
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

std::string apply_command_line(const std::vector<std::string>& args, StartupNames& names,
                               bool& name_given) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i >= 2) {
            return "Extra command line parameter(s) starting with " + arg + " ignored";
        }
        std::string& name = i == 0 ? names.config : names.catalogue;
        if (i == 1) name_given = true;
        if (!arg.empty() && arg[0] == '*') continue;
        if (arg == "=") {
            if (i == 1) name = with_dir_extension(names.config);
            continue;
        }
        // An empty argument ("") names nothing; keep the default rather than a blank name.
        if (arg.empty()) continue;
        name = cut_to_name_length(merge_path(arg, name));
    }
    return {};
}

}  // namespace dkv
