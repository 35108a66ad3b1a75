/*
 * Keeps the message display out of the sort's header-only templates.
 */
#include "catalog/index_sort.h"

#include "tui/console.h"

namespace dkv {

void report_qsort_failure() { show_message("qsort failure", 0); }

}  // namespace dkv
