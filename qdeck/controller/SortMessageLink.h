// Shows the sort orders' messages through the Controller's message dialog.
#pragma once

namespace quill::qdeck {
void ConnectSortMessages();
}
