/*
 * Gives the status line for each way a run can end. Only the Incomplete case uses holesLeft, as
 * the count of facilities left unfetched.
 */
#include "main/window/run_end_status.h"

namespace kazerune::gui {

QString RunEndStatus(RunOutcome outcome, int holesLeft) {
  switch (outcome) {
    case RunOutcome::RowsWritten:
      return QStringLiteral("取得が完了しました。");
    case RunOutcome::Incomplete:
      return QStringLiteral("取得を終えました。取得できなかった事業所: %1 件").arg(holesLeft);
    case RunOutcome::NoFacility:
      return QStringLiteral("該当する施設情報は見つかりませんでした。");
    case RunOutcome::Cancelled:
      return QStringLiteral("取得を中断しました。");
    case RunOutcome::Failed:
      return QStringLiteral("エラーのため取得を中止しました。");
    case RunOutcome::SiteUnreachable:
      return QStringLiteral("サイトにアクセスできないため取得を中止しました。");
    case RunOutcome::PagesUnreadable:
      return QStringLiteral("ページの形式が変わったため取得を中止しました。");
  }
  // Reached only for a value outside the enumerators, which gives an empty status.
  return QString();
}

}  // namespace kazerune::gui
