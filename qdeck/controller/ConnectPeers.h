// Connects the defaults file to the Controller's units: the utility routines
// of its support units, the language table and the code-page reconciliation
// of its sort orders. (Its messages go through the units' message sink.)
#pragma once

namespace quill::qdeck {

void ConnectDefaultsPeers();

}  // namespace quill::qdeck
