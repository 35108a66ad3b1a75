// The floor of what indexing a host folder can cost, as a whole process (bench/floor_walk.h):
// prints the number of files, so that bench/walk_bench.sh can time it beside find and dskvault.
//
//   walk_floor FOLDER
#include <fcntl.h>

#include <cstdio>

#include "floor_walk.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: walk_floor FOLDER\n");
        return 2;
    }
    std::printf("%zu\n", dkv::bench::floor_walk(AT_FDCWD, argv[1]));
    return 0;
}
