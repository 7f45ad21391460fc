/*
 * Packs a symbol's raw bytes under one private MIME type and reads them back, so drag source and
 * drop target agree on the format here.
 */
#include "qdeck/accents/SymbolDrag.h"

#include <QByteArray>
#include <QMimeData>

namespace quill::qdeck {

QMimeData* NewSymbolMimeData(std::string_view bytes) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kSymbolMimeType), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return data;
}

bool HoldsSymbol(const QMimeData* data) {
  return data != nullptr && data->hasFormat(QString::fromLatin1(kSymbolMimeType));
}

std::string SymbolOf(const QMimeData* data) {
  // This check covers null data too, so no caller needs its own.
  if (!HoldsSymbol(data)) return {};
  const QByteArray bytes = data->data(QString::fromLatin1(kSymbolMimeType));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace quill::qdeck
