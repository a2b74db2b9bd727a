/*
 * Shows one modal QMessageBox whose icon, buttons, default button and stacking come from the Msg*
 * flags, with optional details text, and maps the button pressed to a MessageAnswer. IconOf turns
 * the flags into a QMessageBox icon, and Show builds, runs and reads the box.
 */
#include "main/message_helper.h"

#include <QMessageBox>

namespace kazerune::gui {

namespace {

// When several icon flags are set, the first in the order information, question, error wins; no
// icon flag gives no icon.
QMessageBox::Icon IconOf(unsigned flags) {
  if (flags & MsgIconInformation) return QMessageBox::Information;
  if (flags & MsgIconQuestion) return QMessageBox::Question;
  if (flags & MsgIconError) return QMessageBox::Critical;
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer DesktopMessageHelper::Show(QWidget* owner, const QString& text, const QString& caption,
                                         unsigned flags, const QString& details) {
  const bool yesNo = flags & MsgYesNo;
  QString shown = text;
  // CR LF pairs become plain LF, so texts written with either line end reach the box alike.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(IconOf(flags), caption, shown,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  // With an owner the box blocks only that window; without one it blocks the whole application.
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (!details.isEmpty()) box.setDetailedText(details);
  if (flags & MsgTopmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (yesNo) {
    // MsgDefButton2 makes No the default; Escape or closing the box answers No.
    box.setDefaultButton((flags & MsgDefButton2) ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  }
  const int pressed = box.exec();
  // A box without Yes and No answers Ok however it was closed.
  if (!yesNo) return MessageAnswer::Ok;
  return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace kazerune::gui
