// DOS-style name matching and splitting, shared by indexing, selection and the file lists.
#pragma once

#include <string>
#include <string_view>

namespace dkv {

// 1 when text matches pattern, else 0. Pattern characters are taken as they are (upper case in
// practice); text characters are upper-cased first. '?' matches one character or the end of the
// text, '*' matches whatever follows, and a leading '*' followed by more characters matches when
// the rest occurs anywhere in the text.
int wildcard_match(std::string_view pattern, std::string_view text);

// Splits "NAME.EXT" (or a wildcard spec) into a name of up to 8 and an extension of up to 3
// characters, NUL-terminated into buffers of 9 and 4 bytes. A star in the name with no extension
// given gives the extension "*", so "AB*" means "AB*.*" as DOS users expect.
void split_file_spec(std::string_view source, char* name, char* extension);

// The same, into strings.
void split_file_spec(std::string_view source, std::string& name, std::string& extension);

}  // namespace dkv
