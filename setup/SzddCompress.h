// The compressor of the installation set's build step.
#pragma once

#include <string>
#include <string_view>

namespace quill::setup {

// The SZDD form of data (header and LZSS stream); missing_char is the
// character stored in the header (0 for none). Data over 4 GiB - 1 is not
// representable: the caller refuses it.
std::string SzddCompress(std::string_view data, char missing_char);

}  // namespace quill::setup
