// The update of a list from the window (ファイル → 一覧を最新にする...): the
// list chosen (remembered as UpdateList= in [Config]), the selection
// remembered beside it (for a first update, the window's own), the kind of
// run asked for, the run into the update's working file under the --continue
// rules, and at its end the list taken in and what changed offered to open.

#include <QCheckBox>
#include <QComboBox>

#include "main/update/schedule_files.h"
#include "main/update/update_finish.h"
#include "main/update/update_run.h"
#include "main/update/update_selection.h"
#include "main/window/check_list_box.h"
#include "main/window/desktop_shell.h"
#include "main/window/ini_writer.h"
#include "main/window/local_path.h"
#include "main/window/main_window.h"
#include "main/window/message_helper.h"
#include "main/window/save_dialog.h"
#include "net/ini_section.h"
#include "net/output_lock.h"
#include "net/program_files.h"
#include "crawl/services.h"
#include "parse/file_path.h"

namespace kazerune::gui {

namespace {

QString Caption() { return QStringLiteral("一覧を最新にする"); }
constexpr const char* kListKey = "UpdateList";
constexpr unsigned kNotice = MsgOk | MsgIconInformation | MsgTopmost;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
QString PathText(const std::filesystem::path& path) { return Utf8(Utf8Path(path)); }

}  // namespace

struct MainWindow::ListUpdate {
  UpdateFiles files;
  UpdateSelection selection{};
  UpdateKind kind = UpdateKind::NewInfo;
  RunInputs inputs{};
  std::unique_ptr<OutputLock> lock{};  // on the update, as kazerune-cli --update holds it
};

namespace {

// The window's selection as an update remembers it: the ticked prefectures,
// or the ticked cities of the chosen one; the ticked services (none named
// when all are ticked).
UpdateSelection WindowSelection(const QComboBox& areaCombo, const CheckListBox& areas, const CheckListBox& services) {
  UpdateSelection selection;
  selection.prefecture = areaCombo.currentIndex();
  for (int index = 0; index < areas.Count(); ++index) {
    if (!areas.Checked(index)) continue;
    if (selection.prefecture == 0) {
      selection.prefectures.push_back(index + 1);
    } else {
      selection.cities.push_back(areas.ItemText(index).toStdString());
    }
  }
  for (int index = 0; index < services.Count() && index < kServiceCount; ++index) {
    if (services.Checked(index)) selection.services.emplace_back(ServiceCodes[index].code);
  }
  if (selection.services.size() == ServiceCodes.size()) selection.services.clear();
  return selection;
}

}  // namespace

// The list to update, starting from the one chosen last time, which the
// chosen one replaces in the settings; nothing when the user cancelled.
std::optional<QString> MainWindow::ChooseUpdateList() {
  const std::filesystem::path settings = DataFile(kSettingsFileName);
  const std::map<std::string, std::string> config = ReadIniSection(settings, "Config");
  const auto remembered = config.find("updatelist");
  const std::optional<QString> chosen = services_.saveDialog.Execute(
      this, {QStringLiteral("最新にする一覧を選んでください"), QStringLiteral("CSVファイル (*.csv)|*.csv"),
             remembered == config.end() ? QString() : Utf8(remembered->second), FileChoice::Open});
  if (chosen && std::filesystem::is_directory(settings.parent_path())) {
    WriteIniKeys(settings, "Config", {{kListKey, chosen->toStdString()}});
  }
  return chosen;
}

void MainWindow::UpdateListClicked() {
  const std::optional<QString> chosen = ChooseUpdateList();
  if (!chosen) return;
  auto update = std::make_shared<ListUpdate>(ListUpdate{.files = UpdateFiles(LocalPath(*chosen))});
  const UpdateFiles& files = update->files;
  try {
    update->lock = std::make_unique<OutputLock>(files.selection);
  } catch (const OutputBusy&) {
    Tell(QStringLiteral("この一覧は別の更新が実行中です: ") + PathText(files.master), QStringLiteral("Error"), kNotice);
    return;
  }
  const std::optional<UpdateSelection> rememberedSelection = ReadUpdateSelection(files.selection);
  update->selection = rememberedSelection ? *rememberedSelection : WindowSelection(*areaCombo, *areaList, *serviceList);
  if (!update->selection.SelectsAreas() ||
      (!rememberedSelection && !allServicesCheck->isChecked() && update->selection.services.empty())) {
    Tell(QStringLiteral("この一覧の更新の条件がありません。地域とサービスの種類を選んでから、もう一度選んでください。"),
         Caption(), kNotice);
    return;
  }
  if (WaitingReadyRun(files)) {
    TakeInWaitingRun(*update);
    return;
  }
  const UpdateKindChoice choice = ChooseUpdateKind(false, update->selection, files);
  QString conditions = QStringLiteral("条件: ") + Utf8(SelectionText(update->selection));
  if (!rememberedSelection) conditions += QStringLiteral("（いまの選択を、この一覧の条件として記録します）");
  if (!choice.reason.empty()) {
    // The reason names the selection already; a first one is still said to be recorded.
    const QString note =
        rememberedSelection ? Utf8(choice.reason) : Utf8(choice.reason) + QLatin1Char('\n') + conditions;
    if (!Ask(QStringLiteral("一覧を最新にします。よろしいですか？"), Caption(), MsgYesNo | MsgIconQuestion, note)) {
      return;
    }
    update->kind = UpdateKind::Full;
  } else {
    const MessageAnswer answer = services_.messages.Show(
        this, QStringLiteral("一覧を最新にします。\n新着情報を取得して反映しますか？"), Caption(),
        MsgYesNoCancel | MsgIconQuestion,
        QStringLiteral("「いいえ」で全件を取得します（時間はかかりますが、廃止された事業所もわかります）。\n") +
            conditions);
    if (answer == MessageAnswer::Cancel) return;
    update->kind = answer == MessageAnswer::Yes ? UpdateKind::NewInfo : UpdateKind::Full;
  }
  std::unique_ptr<OutputLock> runLock;
  try {
    runLock = std::make_unique<OutputLock>(files.Working(update->kind));
  } catch (const OutputBusy& busy) {
    Tell(Utf8(busy.what()), QStringLiteral("Error"), kNotice);
    return;
  }
  SiteConnection site = RunSite();
  std::string setAside;
  update->inputs = UpdateRunInputs(files, update->kind, update->selection, services_.clock, setAside);
  if (!rememberedSelection) WriteUpdateSelection(files.selection, update->selection);
  update_ = update;
  outputFile_ = PathText(files.Working(update->kind));
  BeginRun(std::move(runLock), std::move(site));
}

// The batch file and the task definition of a scheduled update of a list
// whose selection is remembered, beside it, and how to import the task.
void MainWindow::ScheduleUpdateClicked() {
  const std::optional<QString> chosen = ChooseUpdateList();
  if (!chosen) return;
  const UpdateFiles files(LocalPath(*chosen));
  const QString caption = QStringLiteral("定期実行の設定");
  if (!ReadUpdateSelection(files.selection)) {
    Tell(QStringLiteral("この一覧の更新の条件がまだありません。先に「一覧を最新にする」で一度更新してください。"),
         caption, kNotice);
    return;
  }
  try {
    WriteScheduleFiles(files, services_.programFolder, services_.clock.WallNow());
  } catch (const UnschedulablePath& unschedulable) {
    Tell(Utf8(unschedulable.what()), QStringLiteral("Error"), kNotice);
    return;
  }
  Tell(
      QStringLiteral("定期実行のファイルを作りました。"), caption, kNotice,
      QStringLiteral("バッチファイル: %1\nタスクの定義: %2\n\nタスク スケジューラの「タスクのインポート...」でタスクの"
                     "定義を選び、OK を押してパスワードを入れます。毎週月曜日の 6:00 に一覧を最新にします (曜日と時刻は"
                     "タスクの「トリガー」で変えられます)。メッセージは %3 に残ります。")
          .arg(PathText(files.Batch()), PathText(files.TaskDefinition()), PathText(files.Log())));
}

RunInputs MainWindow::UpdateInputs() const { return update_->inputs; }

bool MainWindow::TakeInUpdate(RunOutcome outcome) {
  const bool complete =
      outcome == RunOutcome::RowsWritten || (outcome == RunOutcome::NoFacility && update_->kind == UpdateKind::NewInfo);
  if (!complete) return false;
  try {
    MarkRunReady(update_->files, update_->kind);
  } catch (const UnfinishedRun& unfinished) {
    Tell(Utf8(unfinished.what()), Caption(), kNotice, QStringLiteral("一覧は変えていません。"));
    return true;
  }
  TakeInWaitingRun(*update_);
  return true;
}

// The ready run taken into the list; a failure leaves the list as it was and
// the ready run for the next update.
void MainWindow::TakeInWaitingRun(const ListUpdate& update) {
  const std::optional<UpdateKind> kind = WaitingReadyRun(update.files);
  if (!kind) return;
  try {
    ShowUpdated(update, TakeInReadyRun(update.files, *kind, update.selection.keptCopies,
                                       workbookAfterRunAction->isChecked(), services_.clock, HeldFileQuestion()));
  } catch (const std::exception& error) {
    Tell(QStringLiteral("一覧を最新にできませんでした。"), QStringLiteral("Error"), kNotice,
         QStringLiteral("一覧は変えていません。取得した一覧は %1 に残っています。\n一覧を開いていれば閉じて、もう一度"
                        "「一覧を最新にする」を選ぶと反映します。")
             .arg(PathText(update.files.Ready(*kind))),
         Utf8(error.what()));
  }
}

// What changed, and the changes (Yes) or the workbook (No) to open.
void MainWindow::ShowUpdated(const ListUpdate& update, const UpdateResult& result) {
  CallForAttention(*this);
  const QString opened = result.masterMade ? PathText(update.files.master) : PathText(result.changesFile);
  const QString text = result.masterMade ? QStringLiteral("一覧を作りました。\n開きますか？")
                                         : QStringLiteral("一覧を最新にしました。\n%1\n変更の一覧を開きますか？")
                                               .arg(Utf8(UpdateCountsText(result.changes)));
  if (!result.workbook) {
    if (Ask(text, QStringLiteral("処理確認"), MsgYesNo | MsgIconQuestion | MsgTopmost)) OpenRunFile(opened);
    return;
  }
  const MessageAnswer answer =
      services_.messages.Show(this, text, QStringLiteral("処理確認"), MsgYesNoCancel | MsgIconQuestion | MsgTopmost,
                              QStringLiteral("「いいえ」で Excel ブックを開きます。"));
  if (answer == MessageAnswer::Yes) OpenRunFile(opened);
  if (answer == MessageAnswer::No) OpenRunFile(PathText(update.files.Workbook()));
}

}  // namespace kazerune::gui
