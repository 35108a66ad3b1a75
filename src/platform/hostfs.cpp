#include "platform/hostfs.h"

#include <dirent.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"

namespace dkv {

namespace {

// One name as the folder gave it: NUL-terminated inside the listing's buffer.
struct RawName {
    const char* name;
    uint64_t head;  // the name's first 8 bytes as a big-endian number (zeros past its end)
    uint32_t length;
    unsigned char type;
};

// Compares as strcmp does (bytes unsigned) but settles most pairs on their first 8 bytes. The
// 8 bytes are read whole (the listing's buffer has room past its last name), those past the
// name's end counted as zeros.
uint64_t name_head(const char* name, size_t length) {
    uint64_t head = 0;
    std::memcpy(&head, name, sizeof head);
    if constexpr (std::endian::native == std::endian::little) {
        if (length < sizeof head) head &= (uint64_t{1} << (8 * length)) - 1;
        head = __builtin_bswap64(head);
    } else if (length < sizeof head) {
        head &= ~(~uint64_t{0} >> (8 * length));
    }
    return head;
}

bool name_before(const RawName& a, const RawName& b) {
    if (a.head != b.head) return a.head < b.head;
    return std::strcmp(a.name, b.name) < 0;
}

// The names of a folder, read in as few system calls as the folder allows.
class FolderNames {
public:
    FolderNames() = default;
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;
    // Reads every name of the open folder, leaving out "." and ".." and special files, and
    // sorts them. False when reading fails (errno tells why).
    bool read(int fd);
    std::vector<RawName> names;

private:
    // The first block is the object's own (on the stack): most folders' names fit in it, and no
    // block is taken from the heap and given back for each (at the top of a small heap, as at a
    // program's start, each would grow the heap and shrink it again).
    static constexpr size_t kChunk = 32 * 1024;
    alignas(struct dirent64) char small_[kChunk];
    std::unique_ptr<char[]> large_;
    char* bytes_ = small_;
    size_t size_ = sizeof small_, used_ = 0;
};

bool FolderNames::read(int fd) {
    // Room for one more entry of the longest name at least, as getdents64 needs (and so room
    // past the last name for name_head).
    constexpr size_t kRoom = 1024;
    // A record is 8-aligned and its name at least one byte and its end: 24 bytes at least.
    constexpr size_t kSmallestRecord = (offsetof(struct dirent64, d_name) + 2 + 7) & ~size_t{7};
    for (;;) {
        if (size_ - used_ < kRoom) {
            const size_t bigger = std::max(2 * size_, kChunk);
            auto grown = std::make_unique_for_overwrite<char[]>(bigger);
            if (used_) std::memcpy(grown.get(), bytes_, used_);
            large_ = std::move(grown);
            bytes_ = large_.get();
            size_ = bigger;
        }
        const ssize_t n = getdents64(fd, bytes_ + used_, size_ - used_);
        if (n < 0) return false;
        if (n == 0) break;
        used_ += static_cast<size_t>(n);
    }
    names.clear();
    names.reserve(used_ / kSmallestRecord);  // one allocation, a little too large
    for (size_t at = 0; at < used_;) {
        const auto* d = reinterpret_cast<const struct dirent64*>(bytes_ + at);
        at += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        const unsigned char t = d->d_type;
        if (t == DT_FIFO || t == DT_SOCK || t == DT_CHR || t == DT_BLK) continue;
        const size_t length = std::strlen(name);
        names.push_back({name, name_head(name, length), static_cast<uint32_t>(length), t});
    }
    // In the order of the host names' bytes, as std::string compares them.
    std::sort(names.begin(), names.end(), name_before);
    return true;
}

std::string join(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

uint32_t clamp_size(unsigned long long bytes) {
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

namespace {

int parse_hex_attribute(const std::string& text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return -1;
    int attr = 0;
    size_t i = 2;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        attr = attr * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
        if (attr > 0xFFFF) return -1;
    }
    return i == 2 ? -1 : attr & 0xFF;
}

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
           (static_cast<uint8_t>(b[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

}  // namespace

// Samba's value: a NUL-terminated text "0x.." (empty in newer versions), then, aligned to 2, a
// 16-bit version and, aligned to 4, the 32-bit union switch; versions 1 and 2 follow it with the
// attribute, versions 3 to 5 with 32-bit valid flags (bit 0: attribute valid) and the attribute.
int parse_dosattrib(const std::string& value) {
    size_t nul = value.find('\0');
    std::string text = value.substr(0, nul);
    if (int attr = parse_hex_attribute(text); attr >= 0) return attr;
    if (nul == std::string::npos) return -1;
    size_t at = (nul + 2) & ~size_t{1};
    if (at + 2 > value.size()) return -1;
    unsigned version = static_cast<uint8_t>(value[at]) | (static_cast<uint8_t>(value[at + 1]) << 8);
    at = (at + 2 + 3) & ~size_t{3};
    at += 4;  // the union switch repeats the version
    if (version == 1 || version == 2)
        return at + 4 <= value.size() ? static_cast<int>(le32(value, at) & 0xFF) : -1;
    if (version < 3 || version > 5 || at + 8 > value.size()) return -1;
    if (!(le32(value, at) & 1)) return -1;
    return static_cast<int>(le32(value, at + 4) & 0xFF);
}

namespace {

// Reads user.DOSATTRIB of an entry relative to its open folder. getxattrat (Linux 6.13) saves the
// walk of the whole path that getxattr makes for every file, which costs more than the stat; older
// kernels answer ENOSYS and we use the path.
ssize_t read_dosattrib(int dir_fd, const char* name, const std::string& host_dir, char* value,
                       size_t size) {
#if defined(__linux__)
    constexpr long kGetxattrat = 464;
    struct {
        uint64_t value;
        uint32_t size;
        uint32_t flags;
    } args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    if (dir_fd >= 0) {
        long n = syscall(kGetxattrat, dir_fd, name, 0, "user.DOSATTRIB", &args, sizeof args);
        if (n >= 0 || errno != ENOSYS) return n;
    }
#endif
    (void)dir_fd;
    return getxattr(join(host_dir, name).c_str(), "user.DOSATTRIB", value, size);
}

bool keeps_xattrs(uint64_t device) {
    const std::vector<uint64_t>& none = drive_table.devices_without_xattrs;
    return std::find(none.begin(), none.end(), device) == none.end();
}

uint8_t attribute_of(int dir_fd, const std::string& host_dir, const char* name,
                     const struct stat& st) {
    bool is_dir = S_ISDIR(st.st_mode);
    uint8_t attr = is_dir ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) attr |= DOS_ATTR_READ_ONLY;
    if (name[0] == '.') attr |= DOS_ATTR_HIDDEN;
    uint64_t device = static_cast<uint64_t>(st.st_dev);
    if (!keeps_xattrs(device)) return attr;
    char value[256];
    ssize_t n = read_dosattrib(dir_fd, name, host_dir, value, sizeof value - 1);
    if (n < 0 && errno == ENOTSUP) drive_table.devices_without_xattrs.push_back(device);
    if (n > 0) {
        int dos = parse_dosattrib(std::string(value, static_cast<size_t>(n)));
        if (dos >= 0) {
            // The stored bits replace ours, except that the host decides what is a directory.
            attr = static_cast<uint8_t>(
                dos & (DOS_ATTR_READ_ONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE));
            if (is_dir) attr |= DOS_ATTR_DIRECTORY;
        }
    }
    return attr;
}

// A folder by device and inode: the same folder under any name.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

// The folders the walk passed through on its way to host_dir, host_dir included, as the path
// names them (through links): /top/A/TO_B is the folder the link TO_B leads to, /top/A is A.
std::vector<FolderId> folders_on_path(std::string path) {
    std::vector<FolderId> out;
    for (;;) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) out.push_back({st.st_dev, st.st_ino});
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || path == "/") break;
        path.erase(slash == 0 ? 1 : slash);
    }
    return out;
}

// A link to the folder itself or to one above it: following it would walk the same folders
// over and over (only the DOS path length would end it), so such links are not shown.
bool links_to_ancestor(const std::string& host_dir, const std::string& name) {
    char* target = realpath(join(host_dir, name).c_str(), nullptr);
    char* here = realpath(host_dir.c_str(), nullptr);
    bool above = false;
    if (target && here) {
        std::string t = target, h = here;
        if (t.back() != '/') t += '/';
        above = (h + '/').compare(0, t.size(), t) == 0;
    }
    std::free(target);
    std::free(here);
    return above;
}

}  // namespace

int (*host_list_refusal)(const std::string& host_dir) = nullptr;

HostFolder::~HostFolder() {
    if (fd >= 0) close(fd);
}

namespace {

// Opens a folder as a listing does (the refusal seam included); -1 with errno set when it cannot.
int open_listable(const std::string& host_dir) {
    if (const int refused = host_list_refusal ? host_list_refusal(host_dir) : 0) {
        errno = refused;
        return -1;
    }
    return open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

int unlistable(int error) { return error == EACCES || error == EPERM ? kHostDenied : 1; }

}  // namespace

int host_open_folder(const std::string& host_dir, HostFolder& out) {
    out.fd = open_listable(host_dir);
    struct stat st {};
    if (out.fd >= 0 && fstat(out.fd, &st) == 0) {
        out.mtime_ns =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        out.mtime_s = static_cast<long long>(st.st_mtime);
        return 0;
    }
    const int error = errno;
    if (out.fd >= 0) close(out.fd);
    out.fd = -1;
    return unlistable(error);
}

namespace {

// A folder whose names are looked up byte for byte: on a file system that folds case or answers
// to short names of its own (FAT, exFAT, NTFS, SMB, a case-folding folder), a look at one name
// may find an entry the listing shows under another, so only these are trusted.
bool names_exact(int dir_fd) {
    constexpr long kExt = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994,
                   kF2fs = 0xF2F52010, kZfs = 0x2FC12FC1;
    struct statfs fs {};
    if (fstatfs(dir_fd, &fs) != 0) return false;
    const long type = static_cast<long>(fs.f_type);
    if (type != kExt && type != kXfs && type != kBtrfs && type != kTmpfs && type != kF2fs &&
        type != kZfs)
        return false;
    int flags = 0;  // a folder the file system cannot flag folds no case
    if (ioctl(dir_fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    return (flags & FS_CASEFOLD_FL) == 0;
}

}  // namespace

int host_file_named(const std::string& host_dir, const std::string& host_name, bool with_time,
                    DirEntry& out) {
    // The folder is opened as for a listing, so that a folder the listing could not read gives
    // the same answer here.
    const int fd = open_listable(host_dir);
    if (fd < 0) return unlistable(errno);
    struct stat st {};
    const bool file =
        names_exact(fd) && fstatat(fd, host_name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
    if (file) {
        out.attribute = attribute_of(fd, host_dir, host_name.c_str(), st);
        out.size = clamp_size(static_cast<unsigned long long>(st.st_size));
        if (with_time) dos_date_time_from_host(st.st_mtime, out.date, out.time);
    }
    close(fd);
    return file ? 0 : kHostUnsure;
}

bool host_parent_date_time(const HostFolder& folder, uint16_t& date, uint16_t& time) {
    struct stat st {};
    if (fstatat(folder.fd, "..", &st, 0) != 0) return false;
    dos_date_time_from_host(st.st_mtime, date, time);
    return true;
}

int host_list_dir(const std::string& host_dir, bool with_details, const std::string* pattern11,
                  std::vector<DirEntry>& out) {
    out.clear();
    HostFolder folder;
    if (int rc = host_open_folder(host_dir, folder)) return rc;
    return host_list_open(folder, host_dir, with_details, pattern11, out);
}

namespace {

// Names go into a fresh entry's empty strings by appending, the cheapest way in (an assignment
// goes through the general replacement).
void set_short_name(DirEntry& e, const ShortName& name) {
    e.name.append(name.name, name.length);
    e.fcb.append(name.fcb, sizeof name.fcb);
}

// What a listing asks of each entry, and what it has found out on the way.
struct ListingPass {
    int fd;
    const std::string& host_dir;
    bool with_details;
    const std::string* pattern11;
    bool every_name;
    // Made at the first link to a folder: links between sibling folders (A/TO_B and B/TO_A)
    // lead back to a folder the walk is already in under another name.
    std::vector<FolderId> on_path;
    bool on_path_known = false;
    // Fills in an entry from the host; false when it is not to be shown.
    bool settle(const RawName& raw, DirEntry& e);
};

bool ListingPass::settle(const RawName& raw, DirEntry& e) {
    const unsigned char t = raw.type;
    const bool examine = with_details && (every_name || fcb_match(*pattern11, e.fcb));
    if (!examine && (t == DT_DIR || t == DT_REG)) {
        e.attribute = t == DT_DIR ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
        return true;
    }
    struct stat st;
    if (fstatat(fd, raw.name, &st, 0) != 0) return false;  // dangling link or vanished entry
    const bool is_dir = S_ISDIR(st.st_mode);
    if (!is_dir && !S_ISREG(st.st_mode)) return false;
    if (is_dir && t != DT_DIR) {
        if (!on_path_known) {
            on_path = folders_on_path(host_dir);
            on_path_known = true;
        }
        const FolderId target{st.st_dev, st.st_ino};
        if (std::find(on_path.begin(), on_path.end(), target) != on_path.end() ||
            links_to_ancestor(host_dir, e.host_name))
            return false;
    }
    if (examine) {
        e.attribute = attribute_of(fd, host_dir, raw.name, st);
        e.size = is_dir ? 0 : clamp_size(static_cast<unsigned long long>(st.st_size));
        dos_date_time_from_host(st.st_mtime, e.date, e.time);
    } else {
        e.attribute = is_dir ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
    }
    return true;
}

}  // namespace

int host_list_open(const HostFolder& folder, const std::string& host_dir, bool with_details,
                   const std::string* pattern11, std::vector<DirEntry>& out) {
    FolderNames raw;
    if (!raw.read(folder.fd)) return unlistable(errno);
    const size_t first = out.size(), count = raw.names.size();
    out.reserve(first + count);
    out.resize(first + count);
    // Each entry is named where it stands. Aliases come from the names alone, so a listing with
    // and without details agree, and every name counts, shown or not.
    for (size_t i = 0; i < count; ++i)
        out[first + i].host_name.append(raw.names[i].name, raw.names[i].length);
    ShortNames::give(
        count, [&](size_t i) -> std::string_view { return out[first + i].host_name; },
        [&](size_t i, const ShortName& name) { set_short_name(out[first + i], name); });
    const bool every_name = !pattern11 || *pattern11 == "???????????";
    ListingPass pass{folder.fd, host_dir, with_details, pattern11, every_name, {}, false};
    size_t shown = first;
    for (size_t i = 0; i < count; ++i) {
        DirEntry& e = out[first + i];
        if (!pass.settle(raw.names[i], e)) continue;
        if (shown != first + i) out[shown] = std::move(e);
        ++shown;
    }
    out.resize(shown);
    return 0;
}

int host_examine(const std::string& host_dir, DirEntry& e) {
    std::string path = join(host_dir, e.host_name);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 1;
    bool is_dir = S_ISDIR(st.st_mode);
    if (!is_dir && !S_ISREG(st.st_mode)) return 1;
    e.attribute = attribute_of(-1, host_dir, e.host_name.c_str(), st);
    e.size = is_dir ? 0 : clamp_size(static_cast<unsigned long long>(st.st_size));
    dos_date_time_from_host(st.st_mtime, e.date, e.time);
    return 0;
}

int host_free_space(const std::string& host_dir, DiskFreeSpace& out) {
    struct statvfs vfs {};
    if (statvfs(host_dir.c_str(), &vfs) != 0) return 1;
    uint64_t block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (block == 0) block = 512;
    out = DiskFreeSpace{};
    scale_free_space(block, vfs.f_blocks, vfs.f_bavail, out);
    return 0;
}

bool read_host_file(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char block[8192];
    ssize_t n = 0;
    while ((n = ::read(fd, block, sizeof block)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return n == 0;
}

}  // namespace dkv
