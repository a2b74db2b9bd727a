#include "main/window/taskbar_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

namespace kazerune::gui {

namespace {

bool sessionBusReady = false;

// The launcher entry of the program's desktop file.
void SendLauncherUpdate(const QVariantMap& properties) {
  if (!sessionBusReady) return;
  QDBusMessage update =
      QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/kazerune"),
                                 QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  update << QStringLiteral("application://kazerune.desktop") << properties;
  QDBusConnection::sessionBus().send(update);
}

}  // namespace

bool InitializeTaskbarAPI(QWidget&) {
  sessionBusReady = QDBusConnection::sessionBus().isConnected();
  return sessionBusReady;
}

void SetTaskbarProgressValue(std::uint64_t completed, std::uint64_t total) {
  const double progress = total == 0 ? 0.0 : static_cast<double>(completed) / static_cast<double>(total);
  SendLauncherUpdate({{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
}

// The launcher entry has no error colour; it asks for attention instead.
void SetTaskbarProgressState(TaskbarState state) {
  SendLauncherUpdate({{QStringLiteral("progress-visible"), state != TaskbarState::None},
                      {QStringLiteral("urgent"), state == TaskbarState::Error}});
}

// The launcher entry has no tooltip of its own.
void SetTaskbarToolTip(const QString&) {}

}  // namespace kazerune::gui
