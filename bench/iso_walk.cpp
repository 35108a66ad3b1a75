// Walks every directory of a CD image through the DOS services, as the indexer does (find first
// and find next over each directory, files, hidden entries and subdirectories), and prints how
// many entries it saw. One walk per run, so that bench/iso_bench.sh can time it as a whole
// process beside isoinfo.
//
//   iso_walk IMAGE
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/drive.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iso_walk IMAGE\n");
        return 2;
    }
    dkv::drives_configure(std::string("D=") + argv[1], ".");
    std::vector<std::string> todo{"D:\\"};
    size_t entries = 0;
    while (!todo.empty()) {
        std::string dir = todo.back();
        todo.pop_back();
        dkv::FindBuffer b;
        int rc = dkv::dos_find_first(dir + "*.*", 0x16, b);
        for (; rc == 0; rc = dkv::dos_find_next(b)) {
            if (b.name == "." || b.name == "..") continue;
            ++entries;
            if (b.attribute & dkv::DOS_ATTR_DIRECTORY) todo.push_back(dir + b.name + "\\");
        }
        if (rc != dkv::DOS_NO_MORE_FILES) {
            std::fprintf(stderr, "iso_walk: %s failed with %d\n", dir.c_str(), rc);
            return 1;
        }
    }
    std::printf("%zu\n", entries);
    return 0;
}
