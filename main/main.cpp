/*
 * Starts the application with a bare, fixed-size window titled Kazerune and runs the event loop.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Kazerune");
  window.setFixedSize(454, 394);
  window.show();
  return app.exec();
}
