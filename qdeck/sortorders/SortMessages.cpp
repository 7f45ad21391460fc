/*
 * Builds the message records for the sort orders and list readers; showing them is left to the
 * caller. Each goes through Make, which holds the text to the length limit. Language numbers
 * become names through LanguageName, and LangInfoPath is read when the message is built.
 */
#include "qdeck/sortorders/SortMessages.h"

#include <utility>

#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck {
namespace {

using msg::mbCancel;
using msg::mbHelp;
using msg::mbOK;
using msg::Message;
using msg::TMsgDlgType;

Message Make(TMsgDlgType type, std::string text, uint8_t buttons, int16_t help) {
  // Long paths can exceed the limit; the end of the text is what gets lost.
  if (text.size() > msg::kMaxMessageLength) text.resize(msg::kMaxMessageLength);
  return Message{type, std::move(text), buttons, help};
}

}  // namespace

Message CodepageResetMessage(uint8_t language, uint16_t code_page) {
  // Page 0 is shown as 1252, the page whose letter lists it shares.
  return Make(TMsgDlgType::Information,
              "Codepage reset to " + std::to_string(code_page == 0 ? 1252 : code_page) + " to suit " +
                  LanguageName(language),
              mbOK | mbHelp, 471);
}

Message CouldntFindMessage(const std::string& name) {
  return Make(TMsgDlgType::Error, "Couldn't find\r" + name, mbOK | mbCancel | mbHelp, 465);
}

Message LanguageInfoNotFoundMessage(uint8_t language) {
  return Make(TMsgDlgType::Error, std::string(LanguageName(language)) + " info. not found in\r" + LangInfoPath,
              mbOK | mbHelp, 491);
}

Message WrongFormatMessage() {
  return Make(TMsgDlgType::Error, "Wrong format in\r" + LangInfoPath, mbOK | mbHelp, 422);
}

Message FailedToReadMessage(const std::string& name) {
  return Make(TMsgDlgType::Error, "Failed to read\r" + name, mbOK | mbHelp, 401);
}

Message NotEnoughMemoryMessage() {
  return Make(TMsgDlgType::Information, "Not enough memory", mbOK | mbHelp, 385);
}

}  // namespace quill::qdeck
