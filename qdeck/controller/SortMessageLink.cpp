// Kept apart: the sort orders' message types and the support units' share
// names in one namespace, so one file cannot include both headers.
#include "qdeck/controller/SortMessageLink.h"

#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

void ConnectSortMessages() {
  SetSortMessageSink([](const SortMessage& m) {
    msg::TModalResult r = msg::MessageDlg(m.Text, static_cast<msg::TMsgDlgType>(m.Type), m.Buttons, m.HelpContext);
    return static_cast<TModalResult>(r);
  });
}

}  // namespace quill::qdeck
