// Test doubles for the Controller's support routines that the defaults
// file calls, until those units are in the tree.
#pragma once

#include <functional>
#include <string>

#include "qdeck/defaults/DefaultsPeers.h"

namespace quill::qdeck::test {

using RecordFn = void (*)(DefaultsMsgType, const std::string&, uint8_t, int16_t);
void ConnectSupport(DefaultsPeers& p, std::function<std::string()> program_path, RecordFn record);

}  // namespace quill::qdeck::test
