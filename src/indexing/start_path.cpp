#include "indexing/start_path.h"

namespace dkv {

void normalise_start_path(std::string& setting) {
    // The menu edits the whole string, so the "X:" may have been typed away; what is left is the
    // path. The letter is only a placeholder: each disk's walk puts in the drive in use.
    if (!setting.empty() && (setting.size() < 2 || setting[1] != ':')) setting.insert(0, "A:");
    if (setting.size() <= 2) return;
    std::string path = setting.substr(2);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (!path.empty() && path[0] != '\\') path.insert(path.begin(), '\\');
    if (!path.empty() && path.back() == '\\') path.pop_back();
    for (char& c : path) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    setting = setting.substr(0, 2) + path;
}

std::string start_directory(const std::string& setting) {
    return setting.size() > 2 ? setting.substr(2) : std::string();
}

std::string start_path_for(const std::string& setting, char drive) {
    return std::string(1, drive) + ":" + start_directory(setting) + "\\";
}

}  // namespace dkv
