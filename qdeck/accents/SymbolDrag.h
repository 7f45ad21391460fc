// What a symbol dragged from the symbols palette carries: its bytes, in the
// palette's code page, under a MIME type of the suite's own. It has no plain
// text, so an edit box that takes text drops of its own accord refuses it;
// only a box that asks for a symbol takes one.
#pragma once

#include <string>
#include <string_view>

class QMimeData;

namespace quill::qdeck {

inline constexpr char kSymbolMimeType[] = "application/x-quillaret-symbol";

// New drag data holding the symbol's bytes (the caller owns it).
QMimeData* NewSymbolMimeData(std::string_view bytes);
// Does the data hold a symbol of the palette?
bool HoldsSymbol(const QMimeData* data);
// The symbol's bytes; "" when the data holds none.
std::string SymbolOf(const QMimeData* data);

}  // namespace quill::qdeck
