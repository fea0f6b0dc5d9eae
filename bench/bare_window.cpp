// The floor for the start-up benchmark: a bare Qt Widgets window of the
// program's size with one label and one combo box, nothing else.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(451, 421);
  QLabel label(QStringLiteral("Target MCU"), &window);
  label.setGeometry(16, 24, 73, 17);
  QComboBox combo(&window);
  combo.addItem(QStringLiteral("ATMega16"));
  combo.setGeometry(16, 40, 89, 21);
  window.show();
  return application.exec();
}
