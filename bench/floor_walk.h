// The least a walk of a host folder that keeps each file's stored DOS bits must ask of the
// system: per folder it opens and reads it; per entry one fstatat and one user.DOSATTRIB read
// (getxattrat), both relative to the open folder. Nothing is sorted, named or recorded. The
// floor that the drive benchmark and bench/walk_floor.cpp (for bench/walk_bench.sh) time our
// walks against. Returns the number of files below the folder `name` (relative to `parent`).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dkv::bench {

inline size_t floor_walk(int parent, const char* name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return 0;
    }
    size_t files = 0;
    std::vector<std::string> subdirs;
    while (dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.' &&
            (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0)))
            continue;
        struct stat st {};
        if (fstatat(fd, d->d_name, &st, 0) != 0) continue;
        char value[256];
        struct {
            uint64_t value;
            uint32_t size;
            uint32_t flags;
        } args{reinterpret_cast<uintptr_t>(value), sizeof value, 0};
        constexpr long kGetxattrat = 464;
        syscall(kGetxattrat, fd, d->d_name, 0, "user.DOSATTRIB", &args, sizeof args);
        if (S_ISDIR(st.st_mode))
            subdirs.push_back(d->d_name);
        else
            ++files;
    }
    for (const std::string& s : subdirs) files += floor_walk(fd, s.c_str());
    closedir(dir);
    return files;
}

}  // namespace dkv::bench
