/*
 * Turns a FileFailure into a NamedFileFailure whose message gives what failed, the cause the user
 * can act on, and the system's reason. It also supplies the user's text for each FileTrouble. The
 * trouble comes from TroubleOf at construction unless one is passed in, and Named keeps a failure
 * from being named twice.
 */
#include "net/file_trouble.h"

#include "net/system_text.h"

namespace kazerune {

namespace {

std::string NamedMessage(const FileFailure& failure, FileTrouble trouble) {
  const std::string reason = ReasonText(failure.Reason());
  // With no nameable cause the message stays on one line: what failed, a colon, then the reason.
  if (trouble == FileTrouble::Unknown) return failure.Failed() + ": " + reason;
  return failure.Failed() + "\n" + std::string(TroubleText(trouble)) + "\n詳細: " + reason;
}

}  // namespace

std::string ReasonText(std::error_code reason) {
  // The system's messages come in its ANSI code page on Windows.
  return reason.category() == std::system_category() ? FromAnsiCodePage(reason.message()) : reason.message();
}

NamedFileFailure::NamedFileFailure(const FileFailure& failure)
    : NamedFileFailure(failure, TroubleOf(failure.File(), failure.Reason())) {}

NamedFileFailure::NamedFileFailure(const FileFailure& failure, FileTrouble trouble)
    : FileFailure(NamedMessage(failure, trouble), failure), trouble_(trouble) {}

NamedFileFailure Named(const FileFailure& failure) {
  // An already named failure is returned as it is, trouble and message included, so its file is
  // not looked at again and its message is not wrapped a second time.
  if (const auto* named = dynamic_cast<const NamedFileFailure*>(&failure)) return *named;
  return NamedFileFailure(failure);
}

std::string_view TroubleText(FileTrouble trouble) {
  switch (trouble) {
    case FileTrouble::HeldOpen:
      return "このファイルは Excel などの他のプログラムで開かれています。そのプログラムでファイルを閉じてから、もう一度"
             "実行してください。";
    case FileTrouble::DiskFull:
      return "ディスクの空き容量が足りません。不要なファイルを削除して空きを作るか、空きのあるドライブを保存先にして"
             "から、もう一度実行してください。";
    case FileTrouble::ReadOnlyFile:
      return "このファイルは読み取り専用です。エクスプローラーでファイルのプロパティを開いて読み取り専用のチェックを"
             "外すか、別の保存先を指定してください。";
    case FileTrouble::ReadOnlyFolder:
      return "このフォルダにはファイルを書き込めません (読み取り専用か、書き込む権限がありません)。書き込めるフォルダ"
             "を保存先に指定してください。";
    case FileTrouble::FolderGone:
      return "保存先のフォルダが見つかりません。フォルダが移動または削除されていないか、USB メモリなどが外れていない"
             "か確かめてください。";
    case FileTrouble::ShareGone:
      return "ネットワーク上の保存先に接続できません。ネットワークの接続と共有フォルダを確かめてから、もう一度実行して"
             "ください。";
    case FileTrouble::Unknown:
      break;
  }
  // Unknown, and any value outside the listed enumerators, yields an empty view.
  return {};
}

}  // namespace kazerune
