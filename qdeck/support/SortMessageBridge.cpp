// The sort orders' messages, shown in the Controller's message dialog.
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"

namespace quill::qdeck {

namespace {
// Both vocabularies name the same dialog: the values must agree.
static_assert(int(TMsgDlgType::Warning) == int(msg::TMsgDlgType::Warning));
static_assert(int(TMsgDlgType::Error) == int(msg::TMsgDlgType::Error));
static_assert(int(TMsgDlgType::Information) == int(msg::TMsgDlgType::Information));
static_assert(int(TMsgDlgType::Confirmation) == int(msg::TMsgDlgType::Confirmation));
// MessageDlg gets m.Buttons with no cast in this file, so the button values have to match one by
// one, as the dialog types do.
static_assert(int(mbOK) == int(msg::mbOK) && int(mbCancel) == int(msg::mbCancel) && int(mbYes) == int(msg::mbYes) &&
              int(mbNo) == int(msg::mbNo) && int(mbHelp) == int(msg::mbHelp));
// Results travel the other way: the lambda casts the dialog's answer to the sort side's
// TModalResult, so a differing value would turn one answer into another.
static_assert(int(TModalResult::OK) == int(msg::TModalResult::OK) &&
              int(TModalResult::Cancel) == int(msg::TModalResult::Cancel) &&
              int(TModalResult::Yes) == int(msg::TModalResult::Yes) && int(TModalResult::No) == int(msg::TModalResult::No));
}  // namespace

// The lambda captures nothing, so the sink depends on no object's lifetime and stays valid for as
// long as it is installed.
void InstallSortMessageSink() {
  SetSortMessageSink([](const SortMessage& m) {
    return static_cast<TModalResult>(
        msg::MessageDlg(m.Text, static_cast<msg::TMsgDlgType>(m.Type), m.Buttons, m.HelpContext));
  });
}

}  // namespace quill::qdeck
