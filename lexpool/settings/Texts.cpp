#include <cstring>

#include "lexpool/settings/Settings.h"

namespace quill::lexpool {

// A heap text is replaced by one aligned store of its pointer, and the old
// copy is freed only after: a GET without the lock reads the old text or the
// new one, and a program killed in between leaves no reference to a freed
// block.
void FreeHeapText(char*& field) {
  char* old = field;
  Publish(field, static_cast<char*>(nullptr));
  StoreStep();
  StoreFree(old);
}

void SetHeapText(char*& field, const char* value, TextRule rule) {
  if (value == nullptr || (value[0] == '\0' && (rule == TextRule::DropBackslash || rule == TextRule::AppendPoint))) {
    FreeHeapText(field);
    return;
  }
  std::size_t len = std::strlen(value);
  bool append_point = rule == TextRule::AppendPoint && std::strchr(value, '.') == nullptr;
  char* copy = static_cast<char*>(StoreAlloc(len + (append_point ? 2 : 1)));
  if (copy == nullptr) return;  // heap full: the old value stays
  std::memcpy(copy, value, len);
  switch (rule) {
    case TextRule::UpperCase:
      for (std::size_t i = 0; i < len; ++i) {
        auto c = static_cast<unsigned char>(copy[i]);
        copy[i] = static_cast<char>(c - ((static_cast<unsigned char>(c - 'a') < 26) << 5));  // a..z only
      }
      break;
    case TextRule::DropBackslash:
      if (copy[len - 1] == '\\') --len;
      break;
    case TextRule::AppendPoint:
      if (append_point) copy[len++] = '.';
      break;
    case TextRule::Plain:
      break;
  }
  copy[len] = '\0';
  char* old = field;
  Publish(field, copy);
  StoreStep();
  StoreFree(old);
}

void SetFixedText(char* field, std::size_t capacity, const char* value) {
  // The new text, cut and padded with NULs, is made aside and then written
  // over the field in one pass: the field is never blanked on the way, and
  // a program reading it meanwhile sees a mix for the shortest time.
  char copy[256] = {};
  if (capacity > sizeof copy - 1) capacity = sizeof copy - 1;
  if (value != nullptr) std::memcpy(copy, value, strnlen(value, capacity));
  std::memcpy(field, copy, capacity + 1);
}

}  // namespace quill::lexpool
