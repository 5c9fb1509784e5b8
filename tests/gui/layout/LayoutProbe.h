#pragma once
// The layout check of a shown window: it renders the window once into an image and once through a
// paint engine that only records what is drawn (every text with the clip it was drawn under and
// every picture), and looks for what a user would see as broken:
//   - a text cut by its clip or by the widget it is drawn in, or drawn with an ellipsis;
//   - a text crossing the edge of a picture or of another text, or lying under a control;
//   - a control outside its parent or the window, two controls that take clicks on top of each
//     other, a control or text straddling the border of one of the frame's panels;
//   - an icon button with neither caption nor tool tip;
//   - text (and the icons of list rows) with less than 4.5:1 contrast against the pixels around it.
// Every rectangle is in the window's logical coordinates.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace tarsel::gui::test {

struct LayoutFault {
    QString where;    // product / language / page
    QString control;  // the control or text concerned
    QString what;     // what is wrong
    QRect a, b;       // its rectangle and the one it collides with (window coordinates)
    QString ToString() const;
};

struct DrawnText {
    QWidget* widget = nullptr;  // the widget whose paint drew it
    int order = 0;              // paint order of that widget
    QString text;
    QRectF ink;       // the glyphs' tight box, window coordinates
    QRegion visible;  // where drawing was allowed (clip and the widget's visible area)
    QColor pen;
};

struct DrawnPicture {
    QWidget* widget = nullptr;
    int order = 0;
    QRect rect;  // the opaque part of the picture, window coordinates
    QColor ink;  // the mean colour of its opaque pixels
    bool smallerThanWidget = false;
};

// A text the program drew into a box, with what it needs.
struct TextBox {
    QWidget* widget = nullptr;
    QString text;
    QRectF box;     // window coordinates
    QSizeF needed;  // the size the whole text takes with the box's flags
    qreal lineSpacing = 0;
};

struct LayoutRecord {
    QImage pixels;  // the window as rendered
    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;
    std::vector<TextBox> boxes;
    std::vector<QWidget*> paintOrder;  // widgets in the order they painted
};

// Renders `top` (a top-level window) both ways.
LayoutRecord RecordWindow(QWidget* top);

struct LayoutOptions {
    // The frame's panels in `top`'s coordinates: nothing may straddle their borders.
    std::vector<QRegion> panels;
    // Texts that may be shown elided or cut (none by default).
    QStringList mayElide;
    double minContrast = 4.5;
};

// Checks the window `top`, appending its faults with `where` filled in.
void CheckWindow(QWidget* top, const QString& where, const LayoutOptions& options,
                 std::vector<LayoutFault>* faults);

// Checks that a popup (menu, dialog) lies inside `inside` (screen coordinates) as well.
void CheckPlacement(QWidget* popup, const QRect& inside, const QString& insideName, const QString& where,
                    std::vector<LayoutFault>* faults);

// WCAG contrast ratio of two colours.
double ContrastRatio(const QColor& a, const QColor& b);

// A readable name of a widget for the report.
QString DescribeWidget(const QWidget* w);

}  // namespace tarsel::gui::test
