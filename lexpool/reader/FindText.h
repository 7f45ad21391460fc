// The search for a string in a buffer-ful (markers, sections, select
// strings): the first place where needle[0, k) lies wholly in hay[0, n).
#pragma once

#include <cstddef>

namespace quill::lexpool {

// nullptr when there is none or k is 0. Reads nothing outside hay[0, n)
// and needle[0, k).
const unsigned char* FindBytes(const unsigned char* hay, std::size_t n, const unsigned char* needle, std::size_t k);

// The same without CPU-specific code (tests compare the two).
const unsigned char* FindBytesPortable(const unsigned char* hay, std::size_t n, const unsigned char* needle,
                                       std::size_t k);

}  // namespace quill::lexpool
