// Saves a picture of the formula dialog over a program's grid headings.
#include <cstring>

#include "ShotMain.h"
#include "lexpool.h"
#include "lexpool_gridheadings.h"
#include "lexpool_registry.h"
#include "lexpool_store.h"
#include "qdeck/formula/Parse_in.h"

namespace {

// Gives null when the store has no room, and the item then has no heading text.
const char* StoreText(const char* s) {
  char* p = static_cast<char*>(lexpool_store_alloc(std::strlen(s) + 1));
  if (p) std::memcpy(p, s, std::strlen(s) + 1);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1& form) -> QWidget* {
    const struct {
      int16_t column;
      const char* heading;
    } columns[] = {{1, "Word"}, {2, "Freq."}, {3, "%"}, {4, "Texts"}, {5, "Lemmas"}};
    auto* list = static_cast<TGridHeadings*>(lexpool_store_alloc(sizeof(TGridHeadings)));
    auto* items = static_cast<TGridColumnInfo*>(lexpool_store_alloc(sizeof(TGridColumnInfo) * std::size(columns)));
    // The list is handed over only when both blocks were allocated and filled; otherwise the
    // dialog opens without these headings.
    if (list && items) {
      list->Count = std::size(columns);
      list->Items = items;
      for (std::size_t i = 0; i < std::size(columns); ++i)
        items[i] = {StoreText(columns[i].heading), LEXPOOL_GRID_KIND_ALWAYS, 0.0f, columns[i].column};
      SETGRIDHEADINGSPTR(list);
    }
    SETCURRENTENTRIES(2500);
    // Set before the dialog is built so that it opens with this text. The operators are single
    // bytes, not UTF-8.
    FormulaText = "Rel(2) \xD7 100 \xF7 Abs(2;1)";
    auto* dialog = new TParseInputDlg(&form);
    // show returns at once, unlike a modal run, so the open dialog can be handed back for its
    // picture.
    dialog->show();
    return dialog;
  });
}
