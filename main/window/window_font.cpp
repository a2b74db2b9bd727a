/*
 * Builds the window's font at the given pixel size, using the first listed face the font database
 * reports as installed, or Qt's default family when none is.
 */
#include "main/window/window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kazerune::gui {

namespace {

QString InstalledFace() {
  const QStringList installed = QFontDatabase::families();
  // Checked in this order, so an earlier face wins whenever several are installed.
  for (const QString& face : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                              QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")}) {
    if (installed.contains(face, Qt::CaseInsensitive)) return face;
  }
  return {};
}

}  // namespace

QFont WindowFont(int pixelSize) {
  // Looked up once per process; a face installed after the first call is not seen.
  static const QString face = InstalledFace();
  QFont font;
  if (!face.isEmpty()) font.setFamily(face);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace kazerune::gui
