#pragma once
// Told of every text the program draws into a box (TextBoxes.cpp): the painter, the box in the
// painter's coordinates, the text flags and the whole text.
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace tarsel::gui::test {
using TextBoxObserver = std::function<void(QPainter*, const QRectF&, int, const QString&)>;
TextBoxObserver& TextBoxHook();
}  // namespace tarsel::gui::test
