// The yardstick of the start-up benchmark: a bare Qt window of the given size, built with the
// program's flags, that reports its first frame as tarsel --first-frame does and ends.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "gui/app/FirstFrame.h"

namespace {
class Bare : public QWidget {
  public:
    Bare() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Bare w;
    w.resize(argc > 2 ? std::atoi(argv[1]) : 1067, argc > 2 ? std::atoi(argv[2]) : 800);
    tarsel::gui::FirstFrameReporter report(&w, [] { QCoreApplication::quit(); });
    w.show();
    return QApplication::exec();
}
