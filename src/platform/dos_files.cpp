// Files by handle and by name: open, create, read, write, seek, close, rename, delete.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/dos_devices.h"
#include "platform/dos_resolve.h"
#include "platform/fat_volume.h"

namespace dkv {

// Frees whichever host resource is still held. Files on images have neither, and dos_close clears
// the pipe after closing it so that it is not closed twice here.
OpenFile::~OpenFile() {
    if (fd >= 0) ::close(fd);
    if (pipe) pclose(pipe);
}

namespace {

int write_protected() {
    critical_error_raise(CRIT_WRITE_PROTECT);
    return DOS_ACCESS_DENIED;
}

// Maps a handle to its slot, handle - kFirstHandle. A number below the range, beyond the table or
// of a closed slot gives null, which callers report as DOS_INVALID_HANDLE.
OpenFile* file_of(uint16_t handle) {
    ensure_drives();
    if (handle < kFirstHandle) return nullptr;
    size_t i = handle - kFirstHandle;
    if (i >= drive_table.files.size()) return nullptr;
    return drive_table.files[i].get();
}

// Takes the lowest free slot, so a closed handle's number is soon given out again. When the table
// is full the file is destroyed on return, which closes its descriptor or pipe.
int add_file(std::unique_ptr<OpenFile> file, uint16_t& handle) {
    auto& files = drive_table.files;
    size_t i = 0;
    while (i < files.size() && files[i]) ++i;
    if (i >= kMaxOpenFiles) return DOS_TOO_MANY_OPEN_FILES;
    if (i == files.size()) files.emplace_back();
    files[i] = std::move(file);
    handle = static_cast<uint16_t>(i + kFirstHandle);
    return 0;
}

// DOS opens and creates a device name (PRN, NUL, ...) in any directory as the device itself.
int open_device(const std::string& device, uint16_t& handle) {
    std::unique_ptr<OpenFile> file;
    if (int rc = open_dos_device(device, file)) return rc;
    return add_file(std::move(file), handle);
}

// Everything not listed, such as EACCES or EEXIST, becomes DOS_ACCESS_DENIED. errno has to be
// passed in before another call can change it.
int host_error(int error) {
    if (error == ENOENT) return DOS_FILE_NOT_FOUND;
    if (error == EMFILE || error == ENFILE) return DOS_TOO_MANY_OPEN_FILES;
    return DOS_ACCESS_DENIED;
}

// The 8.3 name DOS would store for a name given to create or rename (cut to 8.3).
bool storable_name(const std::string& name, std::string& out) {
    // Wildcards are refused before the conversion, since a pattern cannot name one file. The
    // converted form is checked again below, because that is the name that gets stored.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    out = name_from_fcb(fcb_form(name));
    return !out.empty() && out != "." && out != "..";
}

}  // namespace

// Device names are tested before the path is located, so "C:\NODIR\PRN" opens the printer even if
// the directory does not exist. Files on folders get a host descriptor; files on images get none
// and are read through the shared medium.
int dos_open(const std::string& path, int mode, uint16_t& handle) {
    handle = 0;
    if (mode < DOS_OPEN_READ || mode > DOS_OPEN_READ_WRITE) return DOS_INVALID_ACCESS;
    ensure_drives();
    if (std::string device = dos_device_name(path); !device.empty())
        return open_device(device, handle);
    DirLocation dir;
    std::string name;
    if (int rc = locate_parent(path, dir, name)) return rc;
    DirEntry e;
    if (int rc = find_entry(dir, name, e, false)) return rc;
    if (e.attribute & DOS_ATTR_DIRECTORY) return DOS_ACCESS_DENIED;
    // Tested before the drive kind, so opening a read-only file on an image for writing is refused
    // without recording a critical error.
    if (mode != DOS_OPEN_READ && (e.attribute & DOS_ATTR_READ_ONLY)) return DOS_ACCESS_DENIED;
    auto file = std::make_unique<OpenFile>();
    file->mode = mode;
    if (dir.drive->kind == DriveKind::folder) {
        int flags = (mode == DOS_OPEN_READ    ? O_RDONLY
                     : mode == DOS_OPEN_WRITE ? O_WRONLY
                                              : O_RDWR) |
                    O_CLOEXEC;
        file->fd = ::open(host_path_of(dir, e).c_str(), flags);
        if (file->fd < 0) return host_error(errno);
    } else {
        if (mode != DOS_OPEN_READ) return write_protected();
        // The file shares ownership of the medium, so it stays readable after a disk reset drops
        // the drive's own reference. Start and size are fixed at opening, which suffices because
        // file content on images is never written.
        file->volume = dir.drive->volume;
        file->iso = dir.drive->iso;
        file->first_cluster = e.first_cluster;
        file->size = e.size;
    }
    return add_file(std::move(file), handle);
}

namespace {

// Creates (or, unless only_new, truncates) a file; only_new fails on any existing file.
int create_file(const std::string& path, uint8_t attribute, bool only_new, uint16_t& handle) {
    handle = 0;
    ensure_drives();
    if (std::string device = dos_device_name(path); !device.empty())
        return open_device(device, handle);
    DirLocation dir;
    std::string name;
    if (int rc = locate_parent(path, dir, name)) return rc;
    std::string stored;
    if (!storable_name(name, stored)) return DOS_PATH_NOT_FOUND;
    if (dir.drive->kind != DriveKind::folder) return write_protected();
    DirEntry e;
    std::string host;
    // Looks up the stored form, not the name as typed, so that an existing file is found under the
    // name that would be created. rc is used again further down to tell an overwritten file (0)
    // from a new one.
    int rc = find_entry(dir, stored, e);
    if (rc == 0) {
        if (only_new) return DOS_FILE_EXISTS;
        if (e.attribute & (DOS_ATTR_DIRECTORY | DOS_ATTR_READ_ONLY)) return DOS_ACCESS_DENIED;
        host = host_path_of(dir, e);
    } else if (rc == DOS_FILE_NOT_FOUND) {
        e.host_name = dos_name_to_host(stored);
        host = host_path_of(dir, e);
    } else {
        return rc;
    }
    // Remembered listings are dropped before the host folder changes; otherwise a later search
    // could miss the new file or show an old size.
    forget_listings();
    auto file = std::make_unique<OpenFile>();
    file->mode = DOS_OPEN_READ_WRITE;
    // The mode limits later openings only: a file newly created as 0444 is still writable through
    // this descriptor.
    mode_t perms = (attribute & DOS_ATTR_READ_ONLY) ? 0444 : 0666;
    const int exclusive = only_new ? O_EXCL : 0;
    file->fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | exclusive, perms);
    // With O_EXCL the host itself refuses a name that another program created after the lookup
    // above, and this reports it just as the lookup would.
    if (file->fd < 0) return errno == EEXIST && only_new ? DOS_FILE_EXISTS : host_error(errno);
    uint8_t kept = attribute & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    if (kept) {
        // Hidden and system have no host equivalent; we keep them where Samba would.
        char value[8];
        // Hidden plus read-only gives 0x02 | 0x20 | 0x01, stored as the text "0x23". The length
        // written leaves out the terminating zero.
        int n = std::snprintf(value, sizeof value, "0x%x",
                              kept | DOS_ATTR_ARCHIVE | (attribute & DOS_ATTR_READ_ONLY));
        fsetxattr(file->fd, "user.DOSATTRIB", value, static_cast<size_t>(n), 0);
    } else if (rc == 0) {
        // DOS gives a file it creates over an old one the new attribute: bits stored for the old
        // file (hidden, system) must not stay with it.
        fremovexattr(file->fd, "user.DOSATTRIB");
    }
    // The host ignores the creation mode for a file that already exists, so its write bits are
    // removed here: 0644 becomes 0444.
    if (rc == 0 && (attribute & DOS_ATTR_READ_ONLY)) {
        struct stat st {};
        if (fstat(file->fd, &st) == 0) fchmod(file->fd, st.st_mode & ~mode_t{0222});
    }
    return add_file(std::move(file), handle);
}

}  // namespace

int dos_create(const std::string& path, uint8_t attribute, uint16_t& handle) {
    return create_file(path, attribute, false, handle);
}

int dos_create_new(const std::string& path, uint8_t attribute, uint16_t& handle) {
    return create_file(path, attribute, true, handle);
}

bool dos_host_path(const std::string& path, std::string& host) {
    DirLocation dir;
    std::string name;
    DirEntry e;
    if (locate_parent(path, dir, name) != 0 || dir.drive->kind != DriveKind::folder ||
        find_entry(dir, name, e) != 0)
        return false;
    host = host_path_of(dir, e);
    return true;
}

int dos_create_unique(const std::string& directory, uint8_t attribute, uint16_t& handle,
                      std::string& path) {
    // Names follow on from the clock, so two programs starting together rarely meet; a name that
    // is taken is simply the next one's turn.
    static uint32_t next = static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ (getpid() << 16));
    // Only DOS_FILE_EXISTS leads to another try; success or any other error ends the loop at once.
    // After 64 taken names the caller gets DOS_FILE_EXISTS.
    constexpr int kTries = 64;
    int rc = DOS_FILE_EXISTS;
    for (int i = 0; i < kTries && rc == DOS_FILE_EXISTS; ++i) {
        char name[16];
        // The counter is 32 bits wide, so the name always has eight digits: 0x1A2B gives
        // "00001A2B.$$$".
        std::snprintf(name, sizeof name, "%08X.$$$", static_cast<unsigned>(next++));
        path = directory + name;
        rc = dos_create_new(path, attribute, handle);
    }
    return rc;
}

// Continues from the file's own position, which moves on by the bytes delivered. End of file is a
// result of 0 with done less than count, so callers must look at done as well.
int dos_read(uint16_t handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFile* f = file_of(handle);
    if (!f) return DOS_INVALID_HANDLE;
    if (f->mode == DOS_OPEN_WRITE) return DOS_ACCESS_DENIED;
    if (f->device) return 0;  // devices give nothing to read
    if (f->iso) {
        int rc =
            iso_read_file(*f->iso, f->first_cluster, f->size, f->position, buffer, count, done);
        // Moved even when the read failed, so the pointer stays in step with the bytes reported in
        // done.
        f->position += done;
        return rc;
    }
    if (f->volume) {
        int rc = fat_read_file(*f->volume, f->first_cluster, f->size, f->position, buffer, count,
                               done, f->cursor);
        f->position += done;
        return rc;
    }
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        // pread takes the offset explicitly; the descriptor's own offset is not used, so
        // f->position is the only file pointer to maintain.
        ssize_t n = pread(f->fd, out + done, count - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            critical_error_raise(CRIT_CRC);
            return DOS_FAIL_ON_CRITICAL;
        }
        // Zero bytes means end of file. A short but non-zero read just goes round again for the
        // rest.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
        f->position += static_cast<uint32_t>(n);
    }
    return 0;
}

// A full disk is not an error here: the result is 0 with done below count, so the caller must
// compare the two. Other host failures record a critical error.
int dos_write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFile* f = file_of(handle);
    if (!f) return DOS_INVALID_HANDLE;
    if (f->mode == DOS_OPEN_READ) return DOS_ACCESS_DENIED;
    // Must come before the host calls below, as a file on an image has no descriptor.
    if (f->volume || f->iso) return write_protected();
    if (f->device) return write_dos_device(*f, buffer, count, done);
    forget_listings();  // sizes and times change
    const auto* in = static_cast<const char*>(buffer);
    if (count == 0) {
        // DOS truncates (or extends) the file at the pointer on a write of 0 bytes.
        return ftruncate(f->fd, f->position) == 0 ? 0 : DOS_ACCESS_DENIED;
    }
    while (done < count) {
        // Keeps the pointer within 32 bits. At position 0xFFFFFFF0 there is room for 15 bytes; a
        // longer write stops there as a short write.
        uint64_t room = 0xFFFFFFFFull - f->position;
        if (room == 0) break;
        size_t want = count - done;
        if (want > room) want = static_cast<size_t>(room);
        ssize_t n = pwrite(f->fd, in + done, want, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT))
            break;  // disk full: a short write, as DOS
        if (n < 0) {
            critical_error_raise(CRIT_WRITE_FAULT);
            return DOS_FAIL_ON_CRITICAL;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
        f->position += static_cast<uint32_t>(n);
    }
    return 0;
}

// The sum is formed in 64 bits so that range errors can be seen. From position 10, an offset of -4
// gives 6, while -11 gives -1 and fails; the file pointer then stays at 10, though the position
// output is 0.
int dos_seek(uint16_t handle, int32_t offset, int whence, uint32_t& position) {
    position = 0;
    OpenFile* f = file_of(handle);
    if (!f) return DOS_INVALID_HANDLE;
    if (f->device) return 0;  // a device has no position
    int64_t base = 0;
    if (whence == DOS_SEEK_CUR) {
        base = f->position;
    } else if (whence == DOS_SEEK_END) {
        if (f->volume || f->iso) {
            base = f->size;
        } else {
            struct stat st {};
            // A host file's size is asked for each time, since writes change it; on images the
            // size noted at opening holds. Sizes beyond 32 bits are capped at 0xFFFFFFFF.
            if (fstat(f->fd, &st) != 0) return DOS_ACCESS_DENIED;
            base = st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFll : st.st_size;
        }
    } else if (whence != DOS_SEEK_SET) {
        return DOS_INVALID_FUNCTION;
    }
    int64_t target = base + offset;
    if (target < 0 || target > 0xFFFFFFFFll) return DOS_INVALID_FUNCTION;
    f->position = static_cast<uint32_t>(target);
    position = f->position;
    return 0;
}

int dos_close(uint16_t handle) {
    OpenFile* f = file_of(handle);
    if (!f) return DOS_INVALID_HANDLE;
    // A printer command that failed (or could not be run) has lost the job: the closing says so.
    int rc = 0;
    if (f->pipe) {
        if (pclose(f->pipe) != 0) rc = DOS_ACCESS_DENIED;
        // Cleared so that the destructor, run by the reset below, does not close the pipe a second
        // time.
        f->pipe = nullptr;
    }
    // Empties the slot but leaves the table's length alone, so other open handles keep their
    // numbers.
    drive_table.files[handle - kFirstHandle].reset();
    return rc;
}

int DosFile::close() {
    if (!open) return 0;
    // Cleared first, so a second call or the destructor does nothing; by then the number might
    // belong to another file.
    open = false;
    return dos_close(handle);
}

// Both paths are resolved before anything changes, and source errors are reported before those of
// the target. Attributes are not examined, so directories and read-only files can be renamed too.
int dos_rename(const std::string& from, const std::string& to) {
    DirLocation from_dir, to_dir;
    std::string from_name, to_name;
    if (int rc = locate_parent(from, from_dir, from_name)) return rc;
    DirEntry e;
    if (int rc = find_entry(from_dir, from_name, e)) return rc;
    if (int rc = locate_parent(to, to_dir, to_name)) return rc;
    if (to_dir.drive != from_dir.drive) return DOS_NOT_SAME_DEVICE;
    std::string stored;
    if (!storable_name(to_name, stored)) return DOS_PATH_NOT_FOUND;
    if (from_dir.drive->kind != DriveKind::folder) return write_protected();
    DirEntry existing;
    int rc = find_entry(to_dir, stored, existing);
    if (rc == 0) return DOS_ACCESS_DENIED;  // DOS never replaces a file by renaming
    if (rc != DOS_FILE_NOT_FOUND) return rc;
    forget_listings();
    DirEntry target;
    target.host_name = dos_name_to_host(stored);
    // RENAME_NOREPLACE covers a target created by another program since the lookup. The host's
    // EEXIST then becomes DOS_ACCESS_DENIED, the same answer the lookup gives.
    if (::renameat2(AT_FDCWD, host_path_of(from_dir, e).c_str(), AT_FDCWD,
                    host_path_of(to_dir, target).c_str(), RENAME_NOREPLACE) != 0)
        return host_error(errno);
    return 0;
}

int dos_delete(const std::string& path) {
    DirLocation dir;
    std::string name;
    if (int rc = locate_parent(path, dir, name)) return rc;
    DirEntry e;
    if (int rc = find_entry(dir, name, e)) return rc;
    // The host's unlink depends on the directory's permissions, not the file's, so without this
    // test a read-only file would be deleted.
    if (e.attribute & (DOS_ATTR_DIRECTORY | DOS_ATTR_READ_ONLY)) return DOS_ACCESS_DENIED;
    if (dir.drive->kind != DriveKind::folder) return write_protected();
    forget_listings();
    if (::unlink(host_path_of(dir, e).c_str()) != 0) return host_error(errno);
    return 0;
}

int dos_get_attributes(const std::string& path, uint8_t& attribute) {
    attribute = 0;
    DirLocation dir;
    std::string name;
    if (int rc = locate_parent(path, dir, name)) return rc;
    // An empty name means the path is the root itself, which has no directory entry to look up.
    if (name.empty()) {
        attribute = DOS_ATTR_DIRECTORY;  // the root
        return 0;
    }
    DirEntry e;
    if (int rc = find_entry(dir, name, e)) return rc;
    attribute = e.attribute;
    return 0;
}

// Reads until a read delivers nothing. If one fails midway, bytes keeps what was read so far and
// the destructor closes the file.
int dos_read_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    DosFile file;
    if (int rc = dos_open(path, DOS_OPEN_READ, file.handle)) return rc;
    // Set only once the opening has succeeded; set earlier, a failed opening would make the
    // destructor close a handle this object does not own.
    file.open = true;
    char chunk[65536];
    for (;;) {
        uint32_t done = 0;
        if (int rc = dos_read(file.handle, chunk, sizeof chunk, done)) return rc;
        if (done == 0) break;
        bytes.append(chunk, done);
    }
    return file.close();
}

int dos_write_file(const std::string& path, const std::string& bytes) {
    DosFile file;
    if (int rc = dos_create(path, 0, file.handle)) return rc;
    file.open = true;
    uint32_t done = 0;
    if (int rc = dos_write(file.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done))
        return rc;
    // dos_write reports a full disk only as a short count, so this is where it becomes an error.
    // The incomplete file stays on the disk.
    if (done != bytes.size()) return DOS_ACCESS_DENIED;
    // The closing result is passed on because a printer command's failure is first seen there.
    return file.close();
}

}  // namespace dkv
