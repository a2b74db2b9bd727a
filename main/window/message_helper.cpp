/*
 * Turns a word of MessageFlags into a Qt message box and shows it modally. The low four bits pick
 * the button set, and one bit each picks the icon, the default button and staying on top. The code
 * of the button pressed is mapped back to a MessageAnswer.
 */
#include "main/window/message_helper.h"

#include <QMessageBox>
#include <QPushButton>

namespace kazerune::gui {

namespace {

// The bits are tested in the order Information, Question, Error, so flags naming two icons show
// the earlier one. Flags naming none show no icon.
QMessageBox::Icon IconOf(unsigned flags) {
  if (flags & MsgIconInformation) return QMessageBox::Information;
  if (flags & MsgIconQuestion) return QMessageBox::Question;
  if (flags & MsgIconError) return QMessageBox::Critical;
  return QMessageBox::NoIcon;
}

// Any value outside the three sets, including 0 for MsgOk, gives a lone OK button.
QMessageBox::StandardButtons ButtonsOfBox(unsigned flags) {
  switch (ButtonsOf(flags)) {
    case MsgYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgRetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

// A code not listed here comes back as MessageAnswer::Ok.
MessageAnswer AnswerOf(int pressed) {
  switch (pressed) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Retry:
      return MessageAnswer::Retry;
    default:
      return MessageAnswer::Ok;
  }
}

}  // namespace

MessageAnswer DesktopMessageHelper::Show(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                                         const QString& informative, const QString& details) {
  const unsigned buttons = ButtonsOf(flags);
  QString shown = text;
  // Text written with CRLF breaks is shown with plain newlines.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(IconOf(flags), caption, shown, ButtonsOfBox(flags), owner);
  box.setInformativeText(informative);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (!details.isEmpty()) box.setDetailedText(details);
  if (flags & MsgTopmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (buttons == MsgRetryCancel) {
    // Named as the question names them, whatever Qt's translation.
    box.button(QMessageBox::Retry)->setText(QStringLiteral("再試行"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (buttons != MsgOk) {
    // MsgDefButton2 makes No the default, otherwise Yes is the default. The escape button makes
    // closing a Yes/No box answer No and closing a Yes/No/Cancel box answer Cancel, which the
    // header's promise rests on.
    box.setDefaultButton((flags & MsgDefButton2) ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(buttons == MsgYesNo ? QMessageBox::No : QMessageBox::Cancel);
  }
  return AnswerOf(box.exec());
}

}  // namespace kazerune::gui
