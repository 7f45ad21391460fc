// Connects the defaults file to the Controller's units: the message dialog
// and routines and the utility routines of its support units, the language
// table and the code-page reconciliation of its sort orders.
#pragma once

namespace quill::qdeck {

void ConnectDefaultsPeers();

}  // namespace quill::qdeck
