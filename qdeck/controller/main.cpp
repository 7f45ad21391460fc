#include <QApplication>
#include <QtGlobal>

#include "qdeck/controller/Startup.h"

namespace {

QtMessageHandler qt_handler = nullptr;

// Qt's own runtime folder is not ours (the suite keeps its own): its
// warning that XDG_RUNTIME_DIR is unset says nothing to the user.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (qt_handler) qt_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qt_handler = qInstallMessageHandler(FilterQtMessages);
  QApplication app(argc, argv);
  return quill::qdeck::RunController(argc, argv);
}
