#pragma once

#include <QString>

class QWidget;

namespace kazerune::gui {

// What a message box shows, as the flags of the system's message box: one
// button set, one icon, the default button and whether it stays on top.
enum MessageFlags : unsigned {
  MsgOk = 0x0,
  MsgYesNoCancel = 0x3,
  MsgYesNo = 0x4,
  MsgRetryCancel = 0x5,
  MsgIconError = 0x10,
  MsgIconQuestion = 0x20,
  MsgIconInformation = 0x40,
  MsgDefButton2 = 0x100,
  MsgTopmost = 0x40000,
};

// The button set of the flags: MsgOk, MsgYesNoCancel, MsgYesNo or
// MsgRetryCancel.
inline unsigned ButtonsOf(unsigned flags) { return flags & 0xFu; }

enum class MessageAnswer { Ok, Yes, No, Cancel, Retry };

// Every message box of the program goes through here; the tests put a
// scripted one in its place.
class MessageHelper {
 public:
  virtual ~MessageHelper() = default;
  // Shows the message modal to owner (may be null), with the informative text
  // (if any) under it in smaller print and the details (if any) shown on
  // request below, and returns the button the user pressed; closing a Yes/No
  // box counts as No, closing a Yes/No/Cancel or a Retry/Cancel box as
  // Cancel.
  virtual MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                             const QString& informative = QString(), const QString& details = QString()) = 0;
};

// The desktop's message box.
class DesktopMessageHelper final : public MessageHelper {
 public:
  MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                     const QString& informative = QString(), const QString& details = QString()) override;
};

}  // namespace kazerune::gui
