#pragma once

#include <QFont>

namespace kazerune::gui {

// The window's face: "ＭＳ Ｐゴシック" where it is installed, else IPAPGothic
// (the same metrics), else Noto Sans CJK JP; pixelSize high.
QFont WindowFont(int pixelSize);

}  // namespace kazerune::gui
