#include <cstring>

#include "lexpool/settings/Settings.h"

namespace quill::lexpool {

void FreeHeapText(char*& field) {
  StoreFree(field);
  field = nullptr;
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
      for (std::size_t i = 0; i < len; ++i)
        if (copy[i] >= 'a' && copy[i] <= 'z') copy[i] = static_cast<char>(copy[i] - 'a' + 'A');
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
  StoreFree(field);
  field = copy;
}

void SetFixedText(char* field, std::size_t capacity, const char* value) {
  char copy[256];
  std::size_t n = 0;
  if (value != nullptr) {
    if (capacity > sizeof copy - 1) capacity = sizeof copy - 1;
    n = strnlen(value, capacity);
    std::memcpy(copy, value, n);
  }
  std::memset(field, 0, capacity + 1);
  std::memcpy(field, copy, n);
}

}  // namespace quill::lexpool
