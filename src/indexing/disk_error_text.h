// The names of the DOS critical errors as indexing reports them.
#pragma once

namespace dkv {

// Text for a critical-error code (DOS error number + 1). Codes outside 1..16 read as "Unknown".
const char* disk_error_text(int code);

}  // namespace dkv
