// A file that the window's work must replace, held open by another program
// (Excel, mostly): the question to close it and try again.

#include "main/window/main_window.h"
#include "main/window/message_helper.h"
#include "net/file_trouble.h"
#include "parse/file_path.h"

namespace kazerune::gui {

bool MainWindow::AskToCloseHeldFile(const NamedFileFailure& failure, const QString& cancelNote) {
  const QString file = QString::fromStdString(Utf8Path(failure.File()));
  return services_.messages.Show(
             this,
             QStringLiteral("%1が他のプログラムで開かれています。閉じてから [再試行] を押してください。").arg(file),
             QStringLiteral("ファイルが開かれています"), MsgRetryCancel | MsgIconQuestion | MsgTopmost, cancelNote,
             QString::fromUtf8(failure.what())) == MessageAnswer::Retry;
}

HeldFileHandling MainWindow::HeldFileQuestion() {
  return {.tryAgain =
              [this](const NamedFileFailure& failure) {
                return AskToCloseHeldFile(
                    failure, QStringLiteral("[キャンセル] を押すと、ファイルはそのままで作成を取りやめます。"));
              },
          .putInPlace = services_.putAsideInPlace};
}

// The end of a run: what was fetched is kept whatever the answer.
bool MainWindow::TryAgainWhenHeldOpen(const NamedFileFailure& failure, const StopPoll&) {
  if (!worker_) return false;
  return AskToCloseHeldFile(failure, QStringLiteral("[キャンセル] を押しても、取得した内容は失われません。ファイルを"
                                                    "閉じてから同じファイルを選び直すと、続きから仕上げられます。"));
}

}  // namespace kazerune::gui
