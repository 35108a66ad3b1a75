// The label of the device a host folder lives on.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/critical_error.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"
#include "platform/hostfs.h"

namespace dkv {

namespace {

// /proc/self/mountinfo escapes blanks and the like as \ooo.
std::string unescape_octal(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool octal = true;
            int v = 0;
            for (size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7') octal = false;
                v = v * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The next field of a line, blank-separated, from `at` on; "" past its end.
std::string_view next_field(std::string_view line, std::size_t& at) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    return line.substr(start, at - start);
}

// The source of the mount whose device number the folder has ("/dev/sdb1"), or "".
std::string mount_source(dev_t device) {
    std::string mountinfo;
    read_host_file("/proc/self/mountinfo", mountinfo);  // what was read, even after a failure
    return mount_source_in(mountinfo,
                           std::to_string(major(device)) + ":" + std::to_string(minor(device)));
}

std::string dos_label(std::string label) {
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) label.pop_back();
    if (label.empty()) return "";
    label = dos_upper(label);
    if (label.size() > 11) label.resize(11);
    return label + std::string(11 - label.size(), ' ');
}

// Host labels are UTF-8: shown in CP437 like host names.
std::string host_label_to_dos(const std::string& label) {
    std::string out;
    host_name_to_dos(label, out);
    return dos_label(out);
}

// ext2/3/4 keep a 16-byte label in the superblock (1024 bytes in; magic EF53h at +56, name at +120).
std::string ext_label(const std::string& device) {
    int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    unsigned char super[256] = {};
    ssize_t n = pread(fd, super, sizeof super, 1024);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof super) || super[56] != 0x53 || super[57] != 0xEF)
        return "";
    std::string name(reinterpret_cast<const char*>(super + 120), 16);
    return host_label_to_dos(name.substr(0, name.find('\0')));
}

// A FAT device's root volume entry, read through our own reader (for reading only).
std::string fat_label(const std::string& device) {
    uint16_t saved = critical_error_code();  // looking for a label is no disk error
    std::shared_ptr<FatVolume> volume;
    std::string label;
    if (fat_mount(device, volume, true) == 0) {
        DirEntry entry;
        if (fat_find_label(*volume, entry) == 0) label = dos_label(entry.fcb);
    }
    critical_error.code = saved;
    return label;
}

// udev's /dev/disk/by-label names the labels of devices it knows (blanks as \x20).
std::string udev_label(const std::string& device) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(device, ec);
    if (ec) return "";
    // Stepped with an error code: a name vanishing under us must not throw out of the platform layer.
    std::filesystem::directory_iterator it("/dev/disk/by-label", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code ec2;
        if (std::filesystem::canonical(entry.path(), ec2) != real || ec2) continue;
        std::string name = entry.path().filename().string(), clean;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name.compare(i, 4, "\\x20") == 0) {
                clean += ' ';
                i += 3;
            } else {
                clean += name[i];
            }
        }
        return host_label_to_dos(clean);
    }
    return "";
}

}  // namespace

// A line of mountinfo: id, parent, major:minor, root, mount point, options, optional fields,
// "-", type, source, super options.
std::string mount_source_in(std::string_view mountinfo, const std::string& major_minor) {
    while (!mountinfo.empty()) {
        const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
        const std::string_view line = mountinfo.substr(0, end);
        mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
        std::size_t at = 0;
        next_field(line, at);  // id
        next_field(line, at);  // parent
        if (next_field(line, at) != major_minor) continue;
        std::string_view field = next_field(line, at);
        while (!field.empty() && field != "-") field = next_field(line, at);
        next_field(line, at);  // type
        return unescape_octal(std::string(next_field(line, at)));
    }
    return "";
}

std::string host_volume_label(const std::string& host_dir) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0) return "";
    std::string device = mount_source(st.st_dev);
    struct stat dev {};
    if (device.empty() || device[0] != '/' || stat(device.c_str(), &dev) != 0 ||
        !S_ISBLK(dev.st_mode))
        return "";
    for (auto reader : {ext_label, fat_label, udev_label}) {
        std::string label = reader(device);
        if (!label.empty()) return label;
    }
    return "";
}

}  // namespace dkv
