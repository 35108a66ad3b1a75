// The text store_comment keeps: cleaned, bounded, without trailing blanks.
#pragma once

#include <cstddef>
#include <string>

namespace dkv {

// The first `length` bytes of `text`, up to a NUL, through collapse_blanks, cut to `longest`
// characters and stripped of trailing blanks; empty when nothing visible is left.
std::string clean_comment(const std::string& text, std::size_t length, std::size_t longest);

}  // namespace dkv
