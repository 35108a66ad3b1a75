/*
 * Breaks DOS paths into drive, directory, base and extension, and fills the parts one path lacks
 * from another. Merging splits both paths first, so its result is made of parts already cut to
 * their limits. Building a name chains two merges, so each part comes from the first source that
 * has it.
 */
#include "tui/file_names.h"

#include <algorithm>

namespace dkv {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string cut(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, std::min(text.size(), limit)));
}

const std::string& either(const std::string& primary, const std::string& fallback) {
    return primary.empty() ? fallback : primary;
}

}  // namespace

FileNameParts split_file_name(std::string_view path) {
    FileNameParts parts;
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    // Each directory component keeps an 8.3 name's worth of characters and the separator it was
    // typed with; DOS accepts both slashes.
    for (;;) {
        auto sep = std::find_if(path.begin(), path.end(), is_separator);
        if (sep == path.end()) break;
        std::size_t len = static_cast<std::size_t>(sep - path.begin());
        // A 13-character component loses its last character but keeps its separator:
        // "LONGDIRECTORY\" becomes "LONGDIRECTOR\".
        parts.directory += cut(path, std::min(len, kMaxDirectoryComponent));
        parts.directory += *sep;
        path.remove_prefix(len + 1);
    }
    if (parts.directory.size() > kMaxDirectoryLength) parts.directory.resize(kMaxDirectoryLength);
    // The first dot ends the base, so "README.TXT.BAK" gives "README" and ".TXT". Without a dot
    // the whole rest is the base.
    std::size_t dot = path.find('.');
    parts.base = cut(path.substr(0, dot), kMaxBaseLength);
    if (dot != std::string_view::npos) parts.extension = cut(path.substr(dot), kMaxExtensionLength);
    return parts;
}

std::string merge_path(std::string_view primary, std::string_view defaults) {
    FileNameParts p = split_file_name(primary);
    FileNameParts d = split_file_name(defaults);
    return either(p.drive, d.drive) + either(p.directory, d.directory) + either(p.base, d.base) +
           either(p.extension, d.extension);
}

std::string build_file_name(std::string_view override_name, std::string_view base,
                            std::string_view default_name) {
    std::string_view first = !override_name.empty() ? override_name
                             : !base.empty()        ? base
                                                    : default_name;
    std::string_view second = !base.empty()            ? base
                              : !override_name.empty() ? override_name
                                                       : default_name;
    // Override "D:FOO", base "C:\DK\" and default "DKV.CFG" give "D:\DK\FOO" and then
    // "D:\DK\FOO.CFG". A base needs its final separator, or its last component is taken as a file
    // name.
    std::string name = merge_path(merge_path(first, second), default_name);
    if (name.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength);
    return name;
}

}  // namespace dkv
