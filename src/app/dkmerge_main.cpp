// dkmerge: merges two catalogue files into a third.
// The usage line is answered before the console starts; then the program runs to its end.
#include <string>
#include <vector>

#include "catalog/startup.h"
#include "platform/terminal_session.h"
#include "utils/dkmerge.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (int status = dkv::check_usage(dkv::kDkmergeInfo, args, {5, 6}); status >= 0) return status;
    if (dkv::console_session_start(&dkv::on_ctrl_break) != 0) return 1;
    return dkv::dkmerge_run(args);
}
