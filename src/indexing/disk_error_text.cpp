#include "indexing/disk_error_text.h"

#include "platform/critical_error.h"

namespace dkv {

const char* disk_error_text(int code) { return critical_error_text(code); }

}  // namespace dkv
