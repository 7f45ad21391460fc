#include "qdeck/sortorders/SortMessages.h"

#include <cstdio>
#include <utility>

#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck {
namespace {

SortMessageSink& Sink() {
  static SortMessageSink sink;
  return sink;
}

SortMessage Make(TMsgDlgType type, std::string text, uint8_t buttons, int16_t help) {
  if (text.size() > 255) text.resize(255);  // a dialog text holds 255 characters
  return SortMessage{type, std::move(text), buttons, help};
}

}  // namespace

SortMessageSink SetSortMessageSink(SortMessageSink sink) { return std::exchange(Sink(), std::move(sink)); }

TModalResult ShowSortMessage(const SortMessage& message) {
  if (Sink()) return Sink()(message);
  std::fprintf(stderr, "qdeck: %s\n", message.Text.c_str());
  return TModalResult::OK;
}

SortMessage CodepageResetMessage(uint8_t language, uint16_t code_page) {
  return Make(TMsgDlgType::Information,
              "Codepage reset to " + std::to_string(code_page == 0 ? 1252 : code_page) + " to suit " +
                  LanguageName(language),
              mbOK | mbHelp, 471);
}

SortMessage CouldntFindMessage(const std::string& name) {
  return Make(TMsgDlgType::Error, "Couldn't find\r" + name, mbOK | mbCancel | mbHelp, 465);
}

SortMessage LanguageInfoNotFoundMessage(uint8_t language) {
  return Make(TMsgDlgType::Error, std::string(LanguageName(language)) + " info. not found in\r" + LangInfoPath,
              mbOK | mbHelp, 491);
}

SortMessage WrongFormatMessage() {
  return Make(TMsgDlgType::Error, "Wrong format in\r" + LangInfoPath, mbOK | mbHelp, 422);
}

SortMessage FailedToReadMessage(const std::string& name) {
  return Make(TMsgDlgType::Error, "Failed to read\r" + name, mbOK | mbHelp, 401);
}

SortMessage NotEnoughMemoryMessage() {
  return Make(TMsgDlgType::Information, "Not enough memory", mbOK | mbHelp, 385);
}

}  // namespace quill::qdeck
