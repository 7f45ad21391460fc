// The messages that the sort orders and the list readers show, texts
// exactly as the Controller shows them. They are shown through the units'
// message sink (qdeck/messages/Message.h).
#pragma once

#include <cstdint>
#include <string>

#include "qdeck/messages/Message.h"

namespace quill::qdeck {

msg::Message CodepageResetMessage(uint8_t language, uint16_t code_page);  // help 471
msg::Message CouldntFindMessage(const std::string& name);                 // help 465
msg::Message LanguageInfoNotFoundMessage(uint8_t language);               // help 491
msg::Message WrongFormatMessage();                                        // help 422
msg::Message FailedToReadMessage(const std::string& name);                // help 401
msg::Message NotEnoughMemoryMessage();                                    // help 385

}  // namespace quill::qdeck
