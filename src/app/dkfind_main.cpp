// dkfind: finds catalogued files from the shell. A plain command-line program: no screen, no
// raw terminal; the results on standard output, the problems on standard error.
#include <string>
#include <vector>

#include "utils/dkfind/dkfind.h"

int main(int argc, char** argv) {
    return dkv::dkfind_main(std::vector<std::string>(argv + 1, argv + argc));
}
