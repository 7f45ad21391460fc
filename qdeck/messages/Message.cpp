/*
 * Passes each message to one replaceable handler, or prints it when none is installed.
 */
#include "qdeck/messages/Message.h"

#include <cstdio>
#include <utility>

namespace quill::qdeck::msg {

namespace {
// Built on first use, so static initialisers elsewhere can already install a sink.
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}
}  // namespace

MessageSink SetMessageSink(MessageSink sink) { return std::exchange(Sink(), std::move(sink)); }

TModalResult ShowMessage(const Message& message) {
  if (Sink()) return Sink()(message);
  std::fprintf(stderr, "qdeck: %s\n", message.Text.c_str());
  return DefaultResult(message.Buttons);
}

// mbHelp is not tested: mbHelp alone gives OK, and mbYes | mbNo | mbHelp gives Yes.
TModalResult DefaultResult(uint8_t buttons) {
  if (buttons & mbOK) return TModalResult::OK;
  if (buttons & mbYes) return TModalResult::Yes;
  if (buttons & mbCancel) return TModalResult::Cancel;
  if (buttons & mbNo) return TModalResult::No;
  if (buttons & mbAbort) return TModalResult::Abort;
  return TModalResult::OK;
}

}  // namespace quill::qdeck::msg
