// The sort orders' messages shown in the Controller's message dialog, as at
// start-up. (A file of its own: the sort orders' and the support units'
// message headers each name a TModalResult in the same namespace.)
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck::test {

void ShowSortMessagesInDialogs() {
  SetSortMessageSink([](const SortMessage& m) {
    msg::MessageDlg(m.Text, msg::TMsgDlgType(uint8_t(m.Type)), m.Buttons, m.HelpContext);
    return TModalResult::OK;
  });
}

}  // namespace quill::qdeck::test
