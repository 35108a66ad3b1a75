// dkfind: finds catalogued files from the shell. A plain command-line program: no screen, no
// raw terminal; the results on standard output, the problems on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "utils/dkfind/dkfind.h"

int main(int argc, char** argv) {
    const int status = dkv::dkfind_main(std::vector<std::string>(argv + 1, argv + argc));
    // The catalogue's tables go with the process: taking them apart record by record (and
    // handing their pages back one mapping at a time) would only make a shell search slower.
    if (std::fflush(stdout) != 0 && status < 2) {
        std::fputs("dkfind: cannot write the output\n", stderr);
        std::_Exit(2);
    }
    std::fflush(stderr);
    std::_Exit(status);
}
