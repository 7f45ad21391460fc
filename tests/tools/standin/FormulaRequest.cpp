/*
 * Turns a text into an array of column records in store memory and publishes it. Parsing ends
 * before the first allocation, so a malformed text takes nothing from the store. The pointer is
 * handed over last, when the records are complete, so a false result means that nothing was
 * published.
 */
#include "FormulaRequest.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "lexpool.h"
#include "lexpool_gridheadings.h"
#include "lexpool_store.h"

namespace standin {

namespace {

struct Column {
  int column = 0;
  int kind = 0;
  float value = 0;
  std::string heading;
  bool has_heading = true;
};

// The heading takes the rest of its entry, commas included: "3,1,2.5,Age, years;4,0,0,-" gives
// column 3 with the heading "Age, years" and column 4 with none. An entry that stops after its
// third comma fails the whole text, while empty entries are skipped.
bool Parse(const std::string& spec, std::vector<Column>* out) {
  std::istringstream in(spec);
  std::string entry;
  while (std::getline(in, entry, ';')) {
    if (entry.empty()) continue;
    Column c;
    std::istringstream fields(entry);
    std::string column, kind, value;
    if (!std::getline(fields, column, ',') || !std::getline(fields, kind, ',') || !std::getline(fields, value, ',') ||
        !std::getline(fields, c.heading))
      return false;
    c.column = std::atoi(column.c_str());
    c.kind = std::atoi(kind.c_str());
    c.value = std::strtof(value.c_str(), nullptr);
    c.has_heading = c.heading != "-";
    out->push_back(c);
  }
  return true;
}

}  // namespace

bool BuildGridHeadings(const std::string& spec) {
  std::vector<Column> columns;
  if (!Parse(spec, &columns)) return false;
  auto* list = static_cast<TGridHeadings*>(lexpool_store_alloc(sizeof(TGridHeadings)));
  // The extra element keeps the requested size above zero when there are no columns; Count leaves
  // it out.
  auto* items = static_cast<TGridColumnInfo*>(lexpool_store_alloc(sizeof(TGridColumnInfo) * (columns.size() + 1)));
  if (!list || !items) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    char* text = nullptr;
    if (c.has_heading) {
      text = static_cast<char*>(lexpool_store_alloc(c.heading.size() + 1));
      if (!text) return false;
      // The added byte copies the terminating NUL, as the record holds no length for its heading.
      std::memcpy(text, c.heading.c_str(), c.heading.size() + 1);
    }
    items[i].Heading = text;
    items[i].Kind = static_cast<uint8_t>(c.kind);
    items[i].Value = c.value;
    items[i].Column = static_cast<int16_t>(c.column);
  }
  list->Count = static_cast<uint32_t>(columns.size());
  list->Items = items;
  SETGRIDHEADINGSPTR(list);
  return true;
}

}  // namespace standin
