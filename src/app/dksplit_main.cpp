// dksplit: splits one catalogue file into two by a marked set of disks.
// The usage line is answered before the console starts; then the program runs to its end.
#include <string>
#include <vector>

#include "catalog/startup.h"
#include "platform/terminal_session.h"
#include "utils/dksplit.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (int status = dkv::check_usage(dkv::kDksplitInfo, args); status >= 0) return status;
    if (dkv::console_session_start(&dkv::on_ctrl_break) != 0) return 1;
    return dkv::dksplit_run(args);
}
