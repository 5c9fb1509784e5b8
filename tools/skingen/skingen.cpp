// skingen: draws the default skin of the demo product (a dark look with one blue accent) into
// <data>/skins, plus the window icon and the profile sound. Run by hand after changing a picture:
//     build/bin/skingen data
// and the icons of the installed program (committed in packaging/icons):
//     build/bin/skingen --icons packaging/icons
// Every picture is drawn here from shapes; no text is baked in where the program draws text
// (buttons, dialogs, popups). Sizes follow the layout keys of cfg.ini and the controls' places.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/ui/FramePanels.h"

namespace {

// Set by main before the first Save and always ends with '/'. Every name passed to Save is
// relative to it, while WriteIcon, WriteSound and WriteThemeIcons take full paths of their own.
QString g_out;  // <data>/skins/
// Counts only the files written through Save, for the closing summary; the icon file and the sound
// are not included.
int g_count = 0;

// ---- palette ----
const QColor kBg0(0x10, 0x12, 0x16);
const QColor kBg1(0x16, 0x19, 0x1f);
const QColor kPanel(0x1c, 0x20, 0x27);
const QColor kPanelHi(0x24, 0x29, 0x32);
const QColor kLine(0x2c, 0x32, 0x3d);
const QColor kLineHi(0x3c, 0x44, 0x52);
// The accent's RGB values also appear as literal QColor(0x43, 0x9c, 0xc8, alpha) where a gradient
// needs the accent at reduced alpha, so changing the accent means changing those literals as well.
const QColor kAccent(0x43, 0x9c, 0xc8);
const QColor kAccentHi(0x6c, 0xc4, 0xee);
const QColor kAccentLo(0x1d, 0x4a, 0x63);
const QColor kIcon(0xa8, 0xb0, 0xbc);
const QColor kIconHi(0xff, 0xff, 0xff);
const QColor kRed(0xd8, 0x4a, 0x4a);

// Normal, hover and pressed; the picture functions turn them into the name suffixes _nr, _ov and
// _dn.
enum State { Nr, Ov, Dn };

// Unpainted pixels stay at alpha 0 under the default transparent fill, and later passes rely on
// that: Noise skips them, and the popup and preset shaping test alpha against 128.
QImage NewImage(int w, int h, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// Parent folders in `name` (such as "mouse/") are created first. Any write failure ends the
// program with status 1, so a half-written skin never looks like a success. BMP output is
// converted to RGB888 because BMP keeps no alpha. For PNG the quality value only sets compression,
// so the pixels stay lossless; other formats get Qt's default of -1.
void Save(const QImage& img, const QString& name, const char* format = "PNG") {
    const QString path = g_out + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage out = img;
    if (QByteArray(format) == "BMP") out = img.convertToFormat(QImage::Format_RGB888);
    if (!out.save(path, format, QByteArray(format) == "PNG" ? 9 : -1)) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_count;
}

// Called on each new painter, so the half-pixel offsets used throughout (0.5, 164.5, 112.5 and so
// on) give one-pixel lines with smooth edges.
void Hint(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Sizes are in pixels, not points, so the baked text is the same size whatever the screen DPI. It
// is used only where text is part of the picture: the badge numbers, the preset names and the key
// caps.
QFont Font(int px, int weight = QFont::DemiBold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// A rounded control face: the common look of buttons, choosers and tabs.
void Face(QPainter& p, QRectF r, qreal radius, State s, bool accentEdge = true) {
    // The gradient runs from top to bottom. Insetting the rectangle by half a pixel puts the
    // 1-pixel pen on pixel centres, so the edge lies wholly inside the image instead of being half
    // clipped at the border.
    Hint(p);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    switch (s) {
        case Nr:
            g.setColorAt(0, QColor(0x2a, 0x2f, 0x39));
            g.setColorAt(1, QColor(0x20, 0x24, 0x2c));
            p.setPen(QPen(kLineHi, 1));
            break;
        case Ov:
            g.setColorAt(0, QColor(0x33, 0x3a, 0x46));
            g.setColorAt(1, QColor(0x27, 0x2d, 0x37));
            // accentEdge matters only for hover. Pressed faces always get the accent edge and
            // normal faces never do.
            p.setPen(QPen(accentEdge ? kAccent : kLineHi, 1));
            break;
        case Dn:
            g.setColorAt(0, QColor(0x13, 0x16, 0x1b));
            g.setColorAt(1, QColor(0x18, 0x1c, 0x22));
            p.setPen(QPen(kAccent, 1));
            break;
    }
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The highlight runs from `radius` to width minus `radius` so it stays clear of the rounded
    // corners. Pressed faces skip it so they look sunk.
    if (s != Dn) {  // a faint top light
        p.setPen(QPen(QColor(255, 255, 255, s == Ov ? 28 : 16), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
    }
}

// Normal icons are grey, hover icons white, pressed icons light accent; every glyph-based button
// takes its colour from here.
QColor IconColour(State s) { return s == Nr ? kIcon : s == Ov ? kIconHi : kAccentHi; }

// ---- buttons with program-drawn text ----
void TextButton(const QString& stem, int w, int h, bool withDown) {
    // Without withDown the pressed state is skipped, so "button" yields only button_nr.png and
    // button_ov.png.
    for (State s : {Nr, Ov, Dn}) {
        if (s == Dn && !withDown) continue;
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Face(p, QRectF(0, 0, w, h), 4, s);
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : s == Ov ? "_ov.png" : "_dn.png"));
    }
}

// A chooser: face with a drop arrow at the right; the program draws the chosen item's text.
void Chooser(const QString& stem, int w, int h) {
    // Only normal and hover are drawn. The divider sits at w - 24.5 and the arrow is centred 12 px
    // from the right edge: for w = 205 the divider is at x 180.5 and the arrow, 8 px wide and 5 px
    // tall, is centred at x 193.
    for (State s : {Nr, Ov}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Face(p, QRectF(0, 0, w, h), 3, s);
        const qreal cx = w - 12, cy = h / 2.0;
        p.setPen(QPen(kLine, 1));
        p.drawLine(QPointF(w - 24.5, 4), QPointF(w - 24.5, h - 4));
        QPainterPath a;
        a.moveTo(cx - 4, cy - 2);
        a.lineTo(cx + 4, cy - 2);
        a.lineTo(cx, cy + 3);
        a.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(s == Ov ? kAccentHi : kIcon);
        p.drawPath(a);
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : "_ov.png"));
    }
}

// The box is inset by 1 px so the 1.2 px pen stays inside the image. Tick points are fractions of
// `size`; for 18 they are (4.68, 9.36), (7.92, 12.6) and (13.68, 5.76).
void CheckBox(const QString& stem, int size) {
    for (State s : {Nr, Ov, Dn}) {
        QImage img = NewImage(size, size);
        QPainter p(&img);
        Hint(p);
        const QRectF r(1, 1, size - 2, size - 2);
        p.setPen(QPen(s == Nr ? kLineHi : kAccent, 1.2));
        p.setBrush(s == Dn ? kAccent : QColor(0x14, 0x17, 0x1c));
        p.drawRoundedRect(r, 3, 3);
        if (s == Dn) {
            QPainterPath tick;
            tick.moveTo(size * 0.26, size * 0.52);
            tick.lineTo(size * 0.44, size * 0.70);
            tick.lineTo(size * 0.76, size * 0.32);
            p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : s == Ov ? "_ov.png" : "_dn.png"));
    }
}

// The pressed dot has radius size * 0.25 (4.25 for size 17). Its gradient radius is size * 0.3,
// which is larger than the dot, so the dot's rim never reaches the full kAccent.
void Radio(const QString& stem, int size) {
    for (State s : {Nr, Ov, Dn}) {
        QImage img = NewImage(size, size);
        QPainter p(&img);
        Hint(p);
        const QRectF r(1, 1, size - 2, size - 2);
        p.setPen(QPen(s == Nr ? kLineHi : kAccent, 1.2));
        p.setBrush(QColor(0x14, 0x17, 0x1c));
        p.drawEllipse(r);
        if (s == Dn) {
            QRadialGradient g(r.center(), size * 0.3);
            g.setColorAt(0, kAccentHi);
            g.setColorAt(1, kAccent);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(r.center(), size * 0.25, size * 0.25);
        }
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : s == Ov ? "_ov.png" : "_dn.png"));
    }
}

// ---- glyphs drawn into a box; colour per state ----
using Glyph = void (*)(QPainter&, QRectF, QColor);

// Each arm reaches 0.28 of the box width from the centre; in a 22 px box that is 6.16 px, so the
// plus spans about 12 px. Only the width is used, so a box that is not square still gets arms of
// equal length.
void GlyphPlus(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal d = r.width() * 0.28;
    p.drawLine(QPointF(m.x() - d, m.y()), QPointF(m.x() + d, m.y()));
    p.drawLine(QPointF(m.x(), m.y() - d), QPointF(m.x(), m.y() + d));
}
// Uses the same bar as GlyphPlus, so the add and sub buttons read as a pair.
void GlyphMinus(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal d = r.width() * 0.28;
    p.drawLine(QPointF(m.x() - d, m.y()), QPointF(m.x() + d, m.y()));
}
// Uses the smaller side so the cross fits boxes wider than they are tall. For the 20 x 16 caption
// button, d = 16 * 0.26 = 4.16.
void GlyphCross(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal d = std::min(r.width(), r.height()) * 0.26;
    p.drawLine(m + QPointF(-d, -d), m + QPointF(d, d));
    p.drawLine(m + QPointF(-d, d), m + QPointF(d, -d));
}
// The body, the lid line and the shorter handle line above it are all placed as fractions of the
// box, so the glyph scales with the button.
void GlyphTrash(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal w = r.width(), h = r.height();
    const QRectF body(r.left() + w * 0.3, r.top() + h * 0.34, w * 0.4, h * 0.42);
    p.drawRoundedRect(body, 1.5, 1.5);
    p.drawLine(QPointF(r.left() + w * 0.24, r.top() + h * 0.28),
               QPointF(r.right() - w * 0.24, r.top() + h * 0.28));
    p.drawLine(QPointF(r.left() + w * 0.42, r.top() + h * 0.2),
               QPointF(r.right() - w * 0.42, r.top() + h * 0.2));
}
// A closed outline slanting from the lower left to the upper right, with its narrow end at the
// lower left.
void GlyphPen(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal w = r.width(), h = r.height();
    QPainterPath pen;
    pen.moveTo(r.left() + w * 0.28, r.bottom() - h * 0.28);
    pen.lineTo(r.left() + w * 0.32, r.bottom() - h * 0.4);
    pen.lineTo(r.right() - w * 0.34, r.top() + h * 0.26);
    pen.lineTo(r.right() - w * 0.26, r.top() + h * 0.34);
    pen.lineTo(r.left() + w * 0.4, r.bottom() - h * 0.32);
    pen.closeSubpath();
    p.setBrush(Qt::NoBrush);
    p.drawPath(pen);
}
// Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The arc
// starts at 40° and sweeps 280°, leaving an 80° gap. The tip is taken at the 40° start point, with
// y subtracted because screen y grows downward. The arrowhead offsets are fixed pixels and do not
// scale with the box.
void GlyphReset(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF a = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    p.drawArc(a, 40 * 16, 280 * 16);
    const QPointF tip(a.center().x() + a.width() / 2 * std::cos(qDegreesToRadians(40.0)),
                      a.center().y() - a.height() / 2 * std::sin(qDegreesToRadians(40.0)));
    QPainterPath arr;
    arr.moveTo(tip + QPointF(-3.5, -1.5));
    arr.lineTo(tip + QPointF(1.5, 0.5));
    arr.lineTo(tip + QPointF(0.5, -4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(arr);
}
// The bar sits 1 px below the centre line.
void GlyphMinimise(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y() + 1),
               QPointF(r.right() - r.width() * 0.28, r.center().y() + 1));
}

// Two links of a chain, slanted: "link to an application".
void GlyphLink(QPainter& p, QRectF r, QColor c) {
    // save and restore around translate and rotate keep the caller's transform intact for anything
    // drawn afterwards. In the rotated frame the first link spans x -w+1 to 1 and the second -1 to
    // w-1, so they overlap by 2 px at the centre.
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(r.center());
    p.rotate(-45);
    const qreal w = r.width() * 0.34, h = r.height() * 0.22;
    p.drawRoundedRect(QRectF(-w + 1, -h / 2, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(-1, -h / 2, w, h), h / 2, h / 2);
    p.restore();
}

// Small square icon button (add, delete, edit, reset, ...).
void IconButton(const QString& stem, int w, int h, Glyph glyph, bool withDown, bool framed = true) {
    // Only the mac_* buttons pass withDown. With framed false only the glyph is drawn on a
    // transparent ground; "reset" is the only such button.
    for (State s : {Nr, Ov, Dn}) {
        if (s == Dn && !withDown) continue;
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Hint(p);
        if (framed) Face(p, QRectF(0, 0, w, h), 4, s);
        glyph(p, QRectF(0, 0, w, h), IconColour(s));
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : s == Ov ? "_ov.png" : "_dn.png"));
    }
}

// Window caption buttons: no face, a hover disc.
void CaptionButton(const QString& stem, int w, int h, Glyph glyph) {
    // Only normal and hover are drawn. The hover shape fills the whole button; the exact stem
    // "exit" picks a red fill and every other stem a faint white one.
    for (State s : {Nr, Ov}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Hint(p);
        if (s == Ov) {
            p.setPen(Qt::NoPen);
            p.setBrush(stem == "exit" ? QColor(0xc8, 0x3c, 0x3c, 200) : QColor(255, 255, 255, 40));
            p.drawRoundedRect(QRectF(0, 0, w, h), 3, 3);
        }
        glyph(p, QRectF(0, 0, w, h), s == Nr ? kIcon : Qt::white);
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : "_ov.png"));
    }
}

// ---- navigation icons (40 x 35): grey normal, accent pressed with an underline ----
void NavBulb(QPainter& p, QRectF r, QColor c) {
    // The bulb centre is placed at 42% of the height. Five rays at -160°, -125°, -90°, -55° and
    // -20° run from radius 10 to 13; negative angles point upward on a y-down screen, so the rays
    // fan over the top.
    p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF m(r.center().x(), r.top() + r.height() * 0.42);
    p.drawEllipse(m, 7, 7);
    p.drawLine(QPointF(m.x() - 3.5, m.y() + 9), QPointF(m.x() + 3.5, m.y() + 9));
    p.drawLine(QPointF(m.x() - 2.5, m.y() + 12), QPointF(m.x() + 2.5, m.y() + 12));
    for (int i = 0; i < 5; ++i) {
        const double a = qDegreesToRadians(-160.0 + i * 35.0);
        p.drawLine(m + QPointF(std::cos(a) * 10, std::sin(a) * 10),
                   m + QPointF(std::cos(a) * 13, std::sin(a) * 13));
    }
}
// A sight: ring radius 10, inner dot radius 3, and four ticks running from 6 to 14 px out that
// cross the ring.
void NavDpi(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF m(r.center().x(), r.center().y() - 2);
    p.drawEllipse(m, 10, 10);
    p.drawEllipse(m, 3, 3);
    p.drawLine(m + QPointF(0, -14), m + QPointF(0, -6));
    p.drawLine(m + QPointF(0, 14), m + QPointF(0, 6));
    p.drawLine(m + QPointF(-14, 0), m + QPointF(-6, 0));
    p.drawLine(m + QPointF(14, 0), m + QPointF(6, 0));
}
// Sixteen steps of π/8 alternate between radius 12 and radius 9. Each step adds two points at its
// own radius, at its start angle and π/8 later, so every tooth has a flat top and radial sides.
// The centre hole is subtracted from the path, so the brush fills a ring and no pen is used.
void NavGear(QPainter& p, QRectF r, QColor c) {
    const QPointF m(r.center().x(), r.center().y() - 2);
    QPainterPath g;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i * M_PI) / teeth;
        const double rad = (i % 2 == 0) ? 12.0 : 9.0;
        const QPointF pt = m + QPointF(std::cos(a0) * rad, std::sin(a0) * rad);
        const QPointF pt2 = m + QPointF(std::cos(a0 + M_PI / teeth) * rad, std::sin(a0 + M_PI / teeth) * rad);
        if (i == 0)
            g.moveTo(pt);
        else
            g.lineTo(pt);
        g.lineTo(pt2);
    }
    g.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(m, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(g.subtracted(hole));
}
// Surface line at the bottom, a mouse shape near the top, and a double-headed arrow between them
// for the lift-off height.
void NavLift(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal cx = r.center().x(), top = r.top() + 5, bottom = r.bottom() - 8;
    p.drawLine(QPointF(cx - 13, bottom), QPointF(cx + 13, bottom));
    p.drawRoundedRect(QRectF(cx - 9, top + 2, 18, 9), 4, 4);
    p.drawLine(QPointF(cx, top + 13), QPointF(cx, bottom - 3));
    p.drawLine(QPointF(cx - 3, top + 16), QPointF(cx, top + 13));
    p.drawLine(QPointF(cx + 3, top + 16), QPointF(cx, top + 13));
    p.drawLine(QPointF(cx - 3, bottom - 6), QPointF(cx, bottom - 3));
    p.drawLine(QPointF(cx + 3, bottom - 6), QPointF(cx, bottom - 3));
}
// A 28 x 16 keyboard with four key dots and a space bar, plus a filled play triangle sticking out
// past its lower right corner.
void NavMacro(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF kb(r.center().x() - 14, r.center().y() - 9, 28, 16);
    p.drawRoundedRect(kb, 3, 3);
    for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(kb.left() + 5 + i * 6, kb.top() + 5));
    p.drawLine(QPointF(kb.left() + 7, kb.bottom() - 5), QPointF(kb.right() - 7, kb.bottom() - 5));
    QPainterPath play;
    play.moveTo(kb.right() - 2, kb.bottom() + 1);
    play.lineTo(kb.right() + 6, kb.bottom() + 5);
    play.lineTo(kb.right() - 2, kb.bottom() + 9);
    play.closeSubpath();
    p.setBrush(c);
    p.drawPath(play);
}
// Dots sit at 12%, 40%, 68% and 96% of the curve's length via pointAtPercent, so they follow the
// curve if its control points change.
void NavRecoil(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF m(r.center().x(), r.center().y() - 1);
    QPainterPath path;
    path.moveTo(m + QPointF(-2, 11));
    path.cubicTo(m + QPointF(-2, 2), m + QPointF(4, -2), m + QPointF(1, -12));
    p.drawPath(path);
    for (int i = 0; i < 4; ++i) p.drawEllipse(path.pointAtPercent(0.12 + i * 0.28), 1.4, 1.4);
    p.drawEllipse(m + QPointF(-9, -8), 4, 4);
}

// Only normal and pressed are drawn. The pressed state gets a radial glow of radius 26 centred at
// the bottom middle, fading to alpha 0, and a 2.5 px underline inset 6 px from each side.
void NavButton(const QString& stem, Glyph glyph) {
    const int w = 40, h = 35;
    for (State s : {Nr, Dn}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Hint(p);
        if (s == Dn) {
            QRadialGradient g(QPointF(w / 2.0, h - 2), 26);
            g.setColorAt(0, QColor(0x43, 0x9c, 0xc8, 90));
            g.setColorAt(1, QColor(0x43, 0x9c, 0xc8, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRect(0, 0, w, h);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(6, h - 3, w - 12, 2.5), 1, 1);
        }
        glyph(p, QRectF(0, 0, w, h), s == Nr ? kIcon : kAccentHi);
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : "_dn.png"));
    }
}

// ---- device tabs (61 x 26) ----
void TabMouse(QPainter& p, QRectF r, QColor c) {
    // The outline is 12 px wide with radius 6, half its width, so its ends are full semicircles.
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF m(r.center().x() - 6, r.top() + 4, 12, r.height() - 8);
    p.drawRoundedRect(m, 6, 6);
    p.drawLine(QPointF(m.center().x(), m.top() + 1), QPointF(m.center().x(), m.top() + 6));
}
void TabKeyboard(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF k(r.center().x() - 14, r.center().y() - 6, 28, 12);
    p.drawRoundedRect(k, 2, 2);
    for (int i = 0; i < 5; ++i) p.drawPoint(QPointF(k.left() + 4 + i * 5, k.top() + 4));
    p.drawLine(QPointF(k.left() + 7, k.bottom() - 3), QPointF(k.right() - 7, k.bottom() - 3));
}
void TabPad(QPainter& p, QRectF r, QColor c) {
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF k(r.center().x() - 15, r.center().y() - 7, 30, 14);
    p.drawRoundedRect(k, 3, 3);
    p.setPen(QPen(c, 1, Qt::DotLine));
    p.drawRoundedRect(k.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
}

// Only normal and pressed are drawn; the ternary just passes `s` through to Face. The pressed
// underline is inset 8 px from each side and sits 3 px above the bottom.
void DeviceTab(const QString& stem, Glyph glyph) {
    const int w = 61, h = 26;
    for (State s : {Nr, Dn}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Face(p, QRectF(0, 0, w, h), 5, s == Nr ? Nr : Dn);
        if (s == Dn) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(8, h - 3, w - 16, 2), 1, 1);
        }
        glyph(p, QRectF(0, 0, w, h), s == Nr ? kIcon : kAccentHi);
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : "_dn.png"));
    }
}

// ---- direction buttons (arrow in a face) ----
void Arrow(QPainter& p, QRectF r, QColor c, double angleDeg) {
    // Drawn pointing right in a frame moved to the box centre and rotated by angleDeg. On a y-down
    // screen a positive angle turns clockwise, so -90 points up, 90 down and 180 left. The shaft
    // ends at x 4 and the head starts at 2, so they overlap without a gap.
    p.save();
    p.translate(r.center());
    p.rotate(angleDeg);
    QPainterPath a;
    a.moveTo(-7, 0);
    a.lineTo(4, 0);
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(a);
    QPainterPath head;
    head.moveTo(7, 0);
    head.lineTo(2, -4);
    head.lineTo(2, 4);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
    p.restore();
}
// The arc starts at 100° and sweeps 290° on a 6 px radius. The head is placed at the start angle,
// and `clockwise` flips which way along x its point faces. The only caller passes true and gets
// the anticlockwise arrow by mirroring the painter.
void CircleArrow(QPainter& p, QRectF r, QColor c, bool clockwise) {
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF a(r.center().x() - 6, r.center().y() - 6, 12, 12);
    p.drawArc(a, 100 * 16, 290 * 16);
    const QPointF tip(a.center().x() + 6 * std::cos(qDegreesToRadians(100.0)),
                      a.center().y() - 6 * std::sin(qDegreesToRadians(100.0)));
    QPainterPath head;
    const double d = clockwise ? 1 : -1;
    head.moveTo(tip + QPointF(d * 4, 0));
    head.lineTo(tip + QPointF(-d * 1, -3.5));
    head.lineTo(tip + QPointF(-d * 1, 3.5));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
}

// With circular 0 a straight arrow is drawn at `angle`. Any non-zero value draws the circular
// arrow and ignores `angle`; a negative value mirrors the painter first (translate by w, then
// scale x by -1), so the same clockwise drawing comes out anticlockwise. save and restore undo the
// mirror.
void DirectionButton(const QString& stem, int w, int h, double angle, int circular = 0) {
    for (State s : {Nr, Dn}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Face(p, QRectF(0, 0, w, h), 4, s);
        if (circular) {
            p.save();
            if (circular < 0) {  // anticlockwise: mirror
                p.translate(w, 0);
                p.scale(-1, 1);
            }
            CircleArrow(p, QRectF(0, 0, w, h), s == Nr ? kIcon : kAccentHi, true);
            p.restore();
        } else {
            Arrow(p, QRectF(0, 0, w, h), s == Nr ? kIcon : kAccentHi, angle);
        }
        p.end();
        Save(img, stem + (s == Nr ? "_nr.png" : "_dn.png"));
    }
}

// ---- switch ----
void Switch() {
    // A 36 x 18 pill whose corner radius of h/2 = 9 makes both ends round. The knob has radius 6
    // and sits 9 px from the end it rests at: x 9 when off, x 27 when on.
    const int w = 36, h = 18;
    for (bool on : {false, true}) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Hint(p);
        p.setPen(QPen(on ? kAccent : kLineHi, 1));
        p.setBrush(on ? kAccentLo : QColor(0x14, 0x17, 0x1c));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 2.0, h / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(on ? kAccentHi : kIcon);
        p.drawEllipse(QPointF(on ? w - h / 2.0 : h / 2.0, h / 2.0), h / 2.0 - 3, h / 2.0 - 3);
        p.end();
        Save(img, on ? "sw_on.png" : "sw_off.png");
    }
}

// ---- sliders ----
void Track(const QString& name, int w, int h, bool filled) {
    // The groove is 4 px tall and centred vertically; for h = 13 its top is at 4.5. The filled
    // version runs a gradient across the full width, while the empty one has a dark edge and a
    // flat fill.
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Hint(p);
    const qreal gh = 4;
    const QRectF groove(0.5, (h - gh) / 2.0, w - 1, gh);
    if (filled) {
        QLinearGradient g(groove.topLeft(), groove.topRight());
        g.setColorAt(0, kAccentLo.lighter(140));
        g.setColorAt(1, kAccentHi);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
    } else {
        p.setPen(QPen(QColor(0x0c, 0x0e, 0x11), 1));
        p.setBrush(QColor(0x2a, 0x2f, 0x39));
    }
    p.drawRoundedRect(groove, 2, 2);
    p.end();
    Save(img, name);
}

// A vertical gradient, lighter at the top and darker at the bottom, with one light grip line down
// the middle at w/2.
void Thumb(const QString& name, int w, int h, QColor c) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Hint(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(115));
    p.setPen(QPen(QColor(0x0c, 0x0e, 0x11), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(QPointF(w / 2.0, 3.5), QPointF(w / 2.0, h - 3.5));
    p.end();
    Save(img, name);
}

// ---- colour wheel and ring ----
void ColourWheel() {
    // Pixels are measured from their centres (x + 0.5). Hue is the angle with dy negated, mapped
    // from atan2's (-π, π] to [0, 1), so a pixel right of centre has hue 0 (red) and hue rises
    // anticlockwise. Saturation grows from 0 at the centre to 1 at the rim, and value stays 1.
    // Pixels past the rim stay transparent; in the outermost pixel alpha fades, so r = 59.6 gives
    // (60 - 59.6) * 255 = 102.
    const int d = 120;
    QImage img = NewImage(d, d);
    const double rad = d / 2.0;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            const double dx = x + 0.5 - rad, dy = y + 0.5 - rad;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > rad) continue;
            double hue = std::atan2(-dy, dx) / (2 * M_PI);
            if (hue < 0) hue += 1;
            const double sat = std::min(1.0, r / rad);
            QColor c = QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(sat), 1.0f);
            const int alpha = r > rad - 1 ? static_cast<int>((rad - r) * 255) : 255;
            c.setAlpha(std::clamp(alpha, 0, 255));
            img.setPixelColor(x, y, c);
        }
    }
    Save(img, "Colorwheel.png");
    // The ring picture is 22 px wider and taller, 11 px on each side. A dark 2 px circle at 10.5
    // with diameter d + 1 hugs the wheel's edge, and a lighter 1 px circle sits one pixel further
    // out.
    QImage ring = NewImage(d + 22, d + 22);
    QPainter p(&ring);
    Hint(p);
    // Only a thin frame hugging the wheel: the labels of the sliders beside it start right after it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0c, 0x0e, 0x11), 2));
    p.drawEllipse(QRectF(10.5, 10.5, d + 1, d + 1));
    p.setPen(QPen(kLineHi, 1));
    p.drawEllipse(QRectF(9.5, 9.5, d + 3, d + 3));
    p.end();
    Save(ring, "ColorRing.png");
}

// ---- backgrounds ----
void Noise(QImage& img, int amount, unsigned seed) {
    // A fixed, faint grain so large dark areas do not band.
    unsigned s = seed;
    // A linear congruential generator seeded per picture, so every run produces identical grain.
    // It advances for every pixel, including the transparent ones it skips, so the pattern depends
    // only on position and seed. Bits from 16 up are used because the low bits of such a generator
    // repeat in short cycles.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            s = s * 1103515245u + 12345u;
            // n lies in [-amount, amount]; for amount 2 that is one of -2..2. The same n is added
            // to red, green and blue, so the grain shifts brightness without tinting, and each
            // channel is clamped to 0..255.
            const int n = static_cast<int>((s >> 16) % (2 * amount + 1)) - amount;
            const QRgb c = line[x];
            if (qAlpha(c) == 0) continue;
            line[x] = qRgba(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                            std::clamp(qBlue(c) + n, 0, 255), qAlpha(c));
        }
    }
}

// A rounded, filled and edged box, inset by half a pixel like Face. It defaults to the panel fill
// and line colours.
void Panel(QPainter& p, QRectF r, qreal radius, QColor fill = kPanel, QColor edge = kLine) {
    Hint(p);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Each stroke is a closed shape made of two cubic curves: up from (x, y + s) to a tip at (x +
// 0.42s, y), then back down to (x + 0.12s, y + s). Strokes are 0.32s apart, so the mark spans
// about 1.06s across and s down.
void Logo(QPainter& p, QPointF at, qreal s, QColor c) {
    // Three claw strokes: the product mark.
    Hint(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) {
        QPainterPath claw;
        const qreal x = at.x() + i * s * 0.32;
        claw.moveTo(x, at.y() + s);
        claw.cubicTo(x + s * 0.05, at.y() + s * 0.5, x + s * 0.2, at.y() + s * 0.2, x + s * 0.42, at.y());
        claw.cubicTo(x + s * 0.28, at.y() + s * 0.3, x + s * 0.16, at.y() + s * 0.6, x + s * 0.12,
                     at.y() + s);
        claw.closeSubpath();
        p.drawPath(claw);
    }
}

// A 1067 x 800 window, painted in layers: body gradient, header band down to y 92, the accent line
// fading out at both ends, logo, navigation panel, content well, left column, footer from y 760,
// and the outer frame. `pressed` changes only the logo colour, the left column fill and the noise
// seed.
QImage MainBackground(bool pressed) {
    const int W = 1067, H = 800;
    QImage img = NewImage(W, H);
    QPainter p(&img);
    Hint(p);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, kBg1);
    g.setColorAt(1, kBg0);
    p.fillRect(0, 0, W, H, g);
    // header
    QLinearGradient hg(0, 0, 0, 92);
    hg.setColorAt(0, QColor(0x1c, 0x20, 0x27));
    hg.setColorAt(1, QColor(0x15, 0x18, 0x1d));
    p.fillRect(0, 0, W, 92, hg);
    QLinearGradient line(0, 0, W, 0);
    line.setColorAt(0, QColor(0x43, 0x9c, 0xc8, 0));
    line.setColorAt(0.3, kAccent);
    line.setColorAt(0.7, kAccent);
    line.setColorAt(1, QColor(0x43, 0x9c, 0xc8, 0));
    p.fillRect(QRectF(0, 92, W, 1.5), line);
    Logo(p, QPointF(26, 24), 38, pressed ? kAccentHi : kAccent);
    // the navigation bar behind the page buttons and their captions
    Panel(p, QRectF(tarsel::gui::kNaviPanel), 8, QColor(0x13, 0x16, 0x1b), kLine);
    // content well: an L around the left column, under the pages (drawn first: the column sits in it)
    {
        // kContentTop and kContentBottom are united and simplified into one outline, so no edge
        // line is drawn where they meet. The well is drawn before the left column so that the
        // column sits on top of it.
        Hint(p);
        QPainterPath top, bottom;
        top.addRoundedRect(QRectF(tarsel::gui::kContentTop).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        bottom.addRoundedRect(QRectF(tarsel::gui::kContentBottom).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(QPen(kLine, 1));
        p.setBrush(QColor(0x17, 0x1a, 0x20));
        p.drawPath(top.united(bottom).simplified());
    }
    // left column: modes and profiles
    Panel(p, QRectF(tarsel::gui::kProfilePanel), 8, pressed ? kPanelHi : kPanel);
    p.setPen(QPen(kLine, 1));
    // The divider and the dark list box inside the left column use fixed coordinates, not
    // FramePanels constants.
    p.drawLine(QPointF(30, 164.5), QPointF(266, 164.5));
    Panel(p, QRectF(36, 170, 222, 162), 4, QColor(0x13, 0x16, 0x1b), kLine);
    // footer
    p.fillRect(QRectF(0, 760, W, 40), QColor(0x12, 0x14, 0x18));
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(0, 760.5), QPointF(W, 760.5));
    // frame
    p.setPen(QPen(kLineHi, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    p.end();
    // Noise edits the raw scan lines, so it runs only after p.end() has released the image.
    Noise(img, 2, pressed ? 7u : 3u);
    return img;
}

QImage LiftBackground() {
    // The lift-off page: the content well with a sensor-above-surface sketch on the right.
    const QImage main = MainBackground(false);
    // The copied region (2, 95) of size 1063 x 665 lies inside the 1 px frame, below the header
    // line (92 + 1.5) and ends at y 760 where the footer starts. From here on all coordinates are
    // relative to that copy.
    QImage img = main.copy(2, 95, 1063, 665);
    QPainter p(&img);
    Hint(p);
    const qreal baseY = 420, cx = 820;
    QLinearGradient surf(cx - 170, baseY, cx + 170, baseY);
    surf.setColorAt(0, QColor(0x43, 0x9c, 0xc8, 0));
    surf.setColorAt(0.5, QColor(0x43, 0x9c, 0xc8, 160));
    surf.setColorAt(1, QColor(0x43, 0x9c, 0xc8, 0));
    // A 340 px surface line centred on cx, at full opacity only in the middle.
    p.fillRect(QRectF(cx - 170, baseY, 340, 2), surf);
    p.setPen(QPen(kLineHi, 1.5));
    p.setBrush(kPanelHi);
    QPainterPath mouse;
    mouse.addRoundedRect(QRectF(cx - 70, 300, 140, 60), 30, 30);
    p.drawPath(mouse);
    p.setPen(QPen(kAccentHi, 1, Qt::DashLine));
    p.drawLine(QPointF(cx, 362), QPointF(cx, baseY - 2));
    p.setPen(QPen(kIcon, 1));
    // Five ticks between y 362 and 420, 14.5 px apart. Even ticks are 14 px long and odd ones 8
    // px, forming a small ruler beside the dashed height line.
    for (int i = 0; i <= 4; ++i) {
        const qreal y = 362 + i * (baseY - 362) / 4.0;
        p.drawLine(QPointF(cx + 90, y), QPointF(cx + (i % 2 ? 98 : 104), y));
    }
    p.drawLine(QPointF(cx + 90, 362), QPointF(cx + 90, baseY));
    p.end();
    return img;
}

// Unlike NewImage's default, the ground is opaque. The title band is 36 px tall, with an accent
// line below it that fades toward alpha 40 on the right. The optional faint logo sits 84 px from
// the right edge. The noise seed comes from the size, so 525 x 260 seeds 525 * 31 + 260 = 16535
// and dialogs of the same size share their grain.
QImage DialogBackground(int w, int h, bool logoMark) {
    QImage img = NewImage(w, h, kBg1);
    QPainter p(&img);
    Hint(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x1c, 0x20, 0x27));
    g.setColorAt(1, QColor(0x14, 0x17, 0x1c));
    p.fillRect(0, 0, w, h, g);
    p.fillRect(QRectF(0, 0, w, 36), QColor(0x20, 0x25, 0x2d));
    QLinearGradient line(0, 0, w, 0);
    line.setColorAt(0, kAccent);
    line.setColorAt(1, QColor(0x43, 0x9c, 0xc8, 40));
    p.fillRect(QRectF(0, 36, w, 1.5), line);
    if (logoMark) Logo(p, QPointF(w - 84, 6), 22, QColor(0x43, 0x9c, 0xc8, 70));
    p.setPen(QPen(kLineHi, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    Noise(img, 2, static_cast<unsigned>(w * 31 + h));
    return img;
}

// A white dot and bar on an accent disc. The gradient centre at (20, 16), above the middle, makes
// the disc look lit from the top.
void MessageIcon() {
    QImage img = NewImage(40, 40);
    QPainter p(&img);
    Hint(p);
    QRadialGradient g(QPointF(20, 16), 22);
    g.setColorAt(0, kAccentHi);
    g.setColorAt(1, kAccent.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 12.5), 2.6, 2.6);
    p.drawRoundedRect(QRectF(17.6, 17, 4.8, 14), 2, 2);
    p.end();
    Save(img, "msgico.png");
}

// The message box's picture for failures: a red disc with a white cross.
void ErrorIcon() {
    // Same disc layout as MessageIcon, in red, so the two message pictures can swap in the same
    // place.
    QImage img = NewImage(40, 40);
    QPainter p(&img);
    Hint(p);
    QRadialGradient g(QPointF(20, 16), 22);
    g.setColorAt(0, kRed.lighter(135));
    g.setColorAt(1, kRed.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.5, 13.5), QPointF(26.5, 26.5));
    p.drawLine(QPointF(26.5, 13.5), QPointF(13.5, 26.5));
    p.end();
    Save(img, "msgerr.png");
}

void NotifyPicture() {
    const int w = 260, h = 200;
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Hint(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0x1e, 0x23, 0x2b));
    g.setColorAt(1, QColor(0x10, 0x12, 0x16));
    p.setPen(QPen(kAccent, 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 26, 26);
    p.setPen(QPen(QColor(0x43, 0x9c, 0xc8, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7.5, 7.5, w - 15, h - 15), 21, 21);
    p.end();
    // Pixels must be either fully transparent (outside the shape) or opaque: the popup is shaped
    // from the transparent ones.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            // Below alpha 128 a pixel becomes fully transparent; otherwise alpha is forced to 255
            // and the colour kept. A corner pixel at alpha 100 disappears, one at 200 turns
            // opaque.
            line[x] = qAlpha(c) < 128 ? 0u : (c | 0xFF000000u);
        }
    }
    Save(img, "notify.png");
}

// Two frames of one dialog: _nr has an empty groove, and _ov is a copy made after the first save
// with the groove filled from end to end. Both therefore share the noise and the logo. Each
// painter lives in its own block so it ends before the image is saved or copied.
void Progress() {
    const int w = 530, h = 140;
    QImage bg = DialogBackground(w, h, true);
    {
        QPainter p(&bg);
        Hint(p);
        p.setPen(QPen(QColor(0x0c, 0x0e, 0x11), 1));
        p.setBrush(QColor(0x12, 0x15, 0x1a));
        p.drawRoundedRect(QRectF(44.5, 100.5, 442, 23), 5, 5);
    }
    Save(bg, "progress_nr.png");
    QImage ov = bg.copy();
    {
        QPainter p(&ov);
        Hint(p);
        QLinearGradient g(45, 0, 486, 0);
        g.setColorAt(0, kAccentLo.lighter(130));
        g.setColorAt(1, kAccentHi);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The fill sits 1.5 px inside the groove drawn at (44.5, 100.5), and a translucent white
        // band over its top half gives it a sheen.
        p.drawRoundedRect(QRectF(46, 102, 439, 20), 4, 4);
        p.setBrush(QColor(255, 255, 255, 35));
        p.drawRoundedRect(QRectF(48, 103, 435, 7), 3, 3);
    }
    Save(ov, "progress_ov.png");
}

void PickFunctionDialog() {
    QImage img = DialogBackground(540, 380, true);
    QPainter p(&img);
    // The dark panel behind the function list, below the title band.
    Panel(p, QRectF(30, 78, 480, 245), 4, QColor(0x12, 0x15, 0x1a), kLine);
    p.end();
    Save(img, "pickfundlg.png");
}

// The dialog that links a profile to applications: the running applications on the left, the
// links on the right, the pattern and the switches below.
void LinkDialog() {
    // Two 290 x 290 panels side by side, each with a header line at y 112.5 that is inset 10 px
    // from the panel's sides.
    QImage img = DialogBackground(640, 530, true);
    QPainter p(&img);
    Panel(p, QRectF(20, 86, 290, 290), 4);
    Panel(p, QRectF(330, 86, 290, 290), 4);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(30, 112.5), QPointF(300, 112.5));
    p.drawLine(QPointF(340, 112.5), QPointF(610, 112.5));
    p.end();
    Save(img, "linkdlg.png");
}

// An application without an icon of its own: a window with a title bar.
void GenericAppIcon() {
    // A 16 x 16 window outline with an accent title bar, for list entries that have no icon of
    // their own.
    QImage img = NewImage(16, 16);
    QPainter p(&img);
    Hint(p);
    p.setPen(QPen(kIcon, 1));
    p.setBrush(QColor(0x24, 0x29, 0x32));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    p.fillRect(QRectF(2, 3, 12, 3), kAccent);
    p.end();
    Save(img, "appwin.png");
}

// A sight ring of radius 20 with four ticks running from the image edge (2) to 14 px short of the
// centre line, and a flame in the middle shaded from yellow at the top to orange-red at the
// bottom.
void FireKeyLogo() {
    QImage img = NewImage(56, 56);
    QPainter p(&img);
    Hint(p);
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(28, 28), 20, 20);
    p.drawLine(QPointF(28, 2), QPointF(28, 14));
    p.drawLine(QPointF(28, 42), QPointF(28, 54));
    p.drawLine(QPointF(2, 28), QPointF(14, 28));
    p.drawLine(QPointF(42, 28), QPointF(54, 28));
    QPainterPath flame;
    flame.moveTo(28, 18);
    flame.cubicTo(36, 25, 34, 36, 28, 37);
    flame.cubicTo(22, 36, 20, 28, 25, 24);
    flame.cubicTo(25, 28, 27, 29, 28, 29);
    flame.cubicTo(27, 25, 27, 21, 28, 18);
    QLinearGradient fg(28, 18, 28, 37);
    fg.setColorAt(0, QColor(0xff, 0xc4, 0x4a));
    fg.setColorAt(1, QColor(0xe0, 0x50, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    p.drawPath(flame);
    p.end();
    Save(img, "firekeylogo.png");
}

// ---- game preset page ----
void Rifle(QPainter& p, QRectF r, int kind, QColor c) {
    // A side view reduced to its main shapes; `kind` varies the proportions per weapon.
    const qreal cx = r.center().x(), cy = r.center().y() + 4;
    // `kind` is the tile index, 0 to 6. Kinds 5 and 6 are drawn at 55% of the width instead of
    // 78%. Kind 6 gets no stock, kind 1 a curved magazine, kind 5 a round drum in place of the
    // magazine, and kinds 0, 2 and 4 a rail on top.
    const qreal len = r.width() * (kind >= 5 ? 0.55 : 0.78);
    const qreal x0 = cx - len / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath body;
    body.addRoundedRect(QRectF(x0 + len * 0.22, cy - 8, len * 0.5, 13), 2, 2);  // receiver
    body.addRect(QRectF(x0 + len * 0.72, cy - 5, len * 0.28, 4));               // barrel
    if (kind != 6) body.addRect(QRectF(x0, cy - 6, len * 0.24, 10));            // stock
    QPainterPath grip;
    grip.moveTo(x0 + len * 0.30, cy + 5);
    grip.lineTo(x0 + len * 0.36, cy + 5);
    grip.lineTo(x0 + len * 0.33, cy + 18);
    grip.lineTo(x0 + len * 0.27, cy + 18);
    grip.closeSubpath();
    QPainterPath mag;
    const qreal mx = x0 + len * (kind == 1 ? 0.46 : 0.48);
    mag.moveTo(mx, cy + 5);
    mag.lineTo(mx + 9, cy + 5);
    if (kind == 1)
        mag.quadTo(mx + 14, cy + 16, mx + 16, cy + 24);
    else
        mag.lineTo(mx + 11, cy + 22);
    mag.lineTo(mx + (kind == 1 ? 8 : 3), cy + (kind == 1 ? 26 : 22));
    mag.closeSubpath();
    if (kind == 5) {  // drum
        mag = QPainterPath();
        mag.addEllipse(QPointF(mx + 5, cy + 14), 9, 9);
    }
    body.addPath(grip);
    body.addPath(mag);
    if (kind == 0 || kind == 2 || kind == 4)
        body.addRect(QRectF(x0 + len * 0.36, cy - 13, len * 0.26, 4));  // rail
    // All parts are collected in one path, simplified, and filled in a single call with no pen.
    p.drawPath(body.simplified());
}

// Draws a 720 x 580 page twice: normal, and with every tile highlighted. Tile i, names[i] and
// Rifle kind i belong together by index. The border comes from a kLineHi rounded rectangle
// overlaid by the gradient rectangle inset 1 px, leaving a 1 px edge.
void PresetPage() {
    const int W = 720, H = 580;
    const QRect tiles[7] = {{17, 209, 191, 114},  {210, 93, 191, 114}, {17, 325, 191, 115},
                            {210, 209, 191, 114}, {17, 442, 191, 114}, {210, 325, 191, 115},
                            {210, 442, 191, 114}};
    const char* names[7] = {"M4", "AKM", "M16", "UMP9", "SCAR-L", "TOMPSON", "UZI"};
    for (bool over : {false, true}) {
        QImage img = NewImage(W, H);
        QPainter p(&img);
        Hint(p);
        QLinearGradient g(0, 0, 0, H);
        g.setColorAt(0, QColor(0x1c, 0x20, 0x27));
        g.setColorAt(1, QColor(0x12, 0x14, 0x18));
        p.setPen(Qt::NoPen);
        p.setBrush(kLineHi);
        p.drawRoundedRect(QRectF(0, 0, W, H), 14, 14);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, W - 2, H - 2), 13, 13);
        p.fillRect(QRectF(14, 60, W - 28, 1.5), kAccent);
        Logo(p, QPointF(20, 16), 30, kAccent);
        Panel(p, QRectF(12, 88, 394, 474), 6, QColor(0x14, 0x17, 0x1c), kLine);
        Panel(p, QRectF(420, 84, 288, 440), 6, QColor(0x17, 0x1a, 0x20), kLine);
        for (int i = 0; i < 7; ++i) {
            const QRectF t = QRectF(tiles[i]).adjusted(2, 2, -2, -2);
            Panel(p, t, 5, over ? QColor(0x22, 0x3a, 0x4a) : kPanel, over ? kAccent : kLine);
            // The weapon area leaves the bottom 26 px of the tile free for the name drawn there.
            Rifle(p, t.adjusted(10, 8, -10, -26), i, over ? kAccentHi : QColor(0x8a, 0x93, 0xa0));
            p.setFont(Font(13, QFont::Bold));
            p.setPen(over ? Qt::white : kIcon);
            p.drawText(QRectF(t.left(), t.bottom() - 26, t.width(), 22), Qt::AlignCenter,
                       QString::fromLatin1(names[i]));
        }
        p.end();
        // Outside the rounded corners the page is cut away: pure key green, as the shaping expects.
        for (int y = 0; y < H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < W; ++x) {
                // Pixels below alpha 128 become opaque pure green and every other pixel is forced
                // opaque, so the page has no partial alpha at all, unlike notify.png, which is
                // shaped by transparency.
                if (qAlpha(line[x]) < 128)
                    line[x] = qRgb(0, 255, 0);
                else
                    line[x] |= 0xFF000000u;
            }
        }
        Save(img, over ? "chiji_ov.png" : "chiji_nr.png");
    }
}

// ---- small list icons (16 x 16) ----
// A one-pixel dark outline round the opaque part of `img`: list icons stand on the dark list and on
// the light selection bar, and read on both.
void Outline(QImage& img) {
    // Neighbours are read from this unchanged copy, so pixels outlined in this pass do not count
    // as opaque and the outline stays one pixel wide. Only pixels at alpha 128 or less that touch,
    // in the 8-neighbourhood, a pixel above 128 are changed.
    const QImage glyph = img.convertToFormat(QImage::Format_ARGB32);
    const QColor dark(0x0c, 0x0e, 0x11, 230);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = glyph.pixelColor(x, y);
            if (c.alpha() > 128) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = glyph.rect().contains(x + dx, y + dy) && qAlpha(glyph.pixel(x + dx, y + dy)) > 128;
            if (!near) continue;
            // The faint edge of the glyph over the outline.
            const double a = c.alphaF();
            // Lays the pixel's own faint colour over the dark outline: a fully transparent pixel
            // becomes dark at alpha 230/255, and one at alpha 0.5 keeps half its colour with alpha
            // 0.5 + 0.902 * 0.5 ≈ 0.95.
            img.setPixelColor(x, y, QColor::fromRgbF(static_cast<float>(c.redF() * a + dark.redF() * (1 - a)),
                                                     static_cast<float>(c.greenF() * a + dark.greenF() * (1 - a)),
                                                     static_cast<float>(c.blueF() * a + dark.blueF() * (1 - a)),
                                                     static_cast<float>(a + dark.alphaF() * (1 - a))));
        }
}

// Every list icon is 16 x 16 and outlined. Outline runs after p.end() because it reads and writes
// pixels directly.
void SmallIcon(const QString& name, void (*draw)(QPainter&)) {
    QImage img = NewImage(16, 16);
    QPainter p(&img);
    Hint(p);
    draw(p);
    p.end();
    Outline(img);
    Save(img, name);
}

// A head disc above rounded shoulders, filled in the accent colour.
void IcoProfile(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
    p.drawRoundedRect(QRectF(2.5, 9.5, 11, 6), 3, 3);
}
// A tab and a body behind it; `open` adds a lighter, slanted front flap drawn over the body.
void IcoFolder(QPainter& p, bool open) {
    p.setPen(QPen(QColor(0xd8, 0xb0, 0x4c), 1));
    p.setBrush(QColor(0xb8, 0x8c, 0x30));
    p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1, 1);
    if (open) {
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.setBrush(QColor(0xe8, 0xc2, 0x5c));
        p.drawPath(front);
    }
}
void IcoOpen(QPainter& p) { IcoFolder(p, true); }
void IcoClose(QPainter& p) { IcoFolder(p, false); }
// A green arrow pointing down, for a key-press step.
void IcoKeyDown(QPainter& p) {
    p.setPen(QPen(QColor(0x5c, 0xc8, 0x7a), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 2), QPointF(8, 13));
    p.drawLine(QPointF(4, 9), QPointF(8, 13));
    p.drawLine(QPointF(12, 9), QPointF(8, 13));
}
// An orange arrow pointing up, the mirror of IcoKeyDown, for a key-release step.
void IcoKeyUp(QPainter& p) {
    p.setPen(QPen(QColor(0xe0, 0x8a, 0x4a), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 14), QPointF(8, 3));
    p.drawLine(QPointF(4, 7), QPointF(8, 3));
    p.drawLine(QPointF(12, 7), QPointF(8, 3));
}
// A clock face with two hands, for a wait step.
void IcoDelay(QPainter& p) {
    p.setPen(QPen(kIcon, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}
// A cross of two lines; the eight short lines form an arrowhead at each of the four ends.
void IcoMove(QPainter& p) {
    p.setPen(QPen(kAccentHi, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    for (auto [a, b] : {std::pair{QPointF(8, 1.5), QPointF(6, 4)},
                        {QPointF(8, 1.5), QPointF(10, 4)},
                        {QPointF(8, 14.5), QPointF(6, 12)},
                        {QPointF(8, 14.5), QPointF(10, 12)},
                        {QPointF(1.5, 8), QPointF(4, 6)},
                        {QPointF(1.5, 8), QPointF(4, 10)},
                        {QPointF(14.5, 8), QPointF(12, 6)},
                        {QPointF(14.5, 8), QPointF(12, 10)}})
        p.drawLine(a, b);
}
// A mouse outline with the wheel as a small accent bar near its top.
void IcoWheel(QPainter& p) {
    p.setPen(QPen(kIcon, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccentHi);
    p.drawRoundedRect(QRectF(6.8, 4, 2.4, 5), 1.2, 1.2);
}
// A pole with a red triangular flag at its top.
void IcoFlag(QPainter& p) {
    p.setPen(QPen(kIcon, 1.4));
    p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 15));
    QPainterPath f;
    f.moveTo(4, 2);
    f.lineTo(14, 4.5);
    f.lineTo(4, 8);
    f.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(f);
}
// The same kind of flame as FireKeyLogo, redrawn to fill 16 px.
void IcoFire(QPainter& p) {
    QPainterPath flame;
    flame.moveTo(8, 1);
    flame.cubicTo(14, 6, 14, 14, 8, 15);
    flame.cubicTo(2, 14, 2, 8, 5.5, 5.5);
    flame.cubicTo(5.5, 8.5, 7, 9.5, 8, 9.5);
    flame.cubicTo(7, 6.5, 7, 3.5, 8, 1);
    QLinearGradient g(8, 1, 8, 15);
    g.setColorAt(0, QColor(0xff, 0xc4, 0x4a));
    g.setColorAt(1, QColor(0xe0, 0x50, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(flame);
}

// ---- macro operation buttons (24 x 24) ----
// The fourth button removes the selected step: three step lines, the middle one struck out.
void GlyphRemoveStep(QPainter& p, QRectF r, QColor c) {
    // The lines at 30% and 70% of the height take the state colour. The middle line is always kRed
    // in every state, so it stands out from them.
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {0.3, 0.7})
        p.drawLine(QPointF(r.left() + w * 0.24, r.top() + h * y),
                   QPointF(r.right() - w * 0.24, r.top() + h * y));
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left() + w * 0.3, r.center().y()), QPointF(r.right() - w * 0.3, r.center().y()));
}

// ---- DPI tiles ----
void DpiTiles() {
    // Draws two tile heights in normal and pressed: 23 px saved as dpigrid, and 36 px saved as
    // DpiGridXY with a divider across the middle.
    for (bool xy : {false, true}) {
        const int w = 57, h = xy ? 36 : 23;
        for (State s : {Nr, Dn}) {
            QImage img = NewImage(w, h);
            QPainter p(&img);
            Hint(p);
            p.setPen(QPen(s == Dn ? kAccent : kLineHi, 1));
            p.setBrush(s == Dn ? kAccentLo : kPanelHi);
            p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
            if (xy) {
                p.setPen(QPen(s == Dn ? kAccent : kLine, 1));
                p.drawLine(QPointF(6, h / 2.0), QPointF(w - 6, h / 2.0));
            }
            p.end();
            const QString stem = xy ? "DpiGridXY" : "dpigrid";
            Save(img, stem + (s == Nr ? "_nr.png" : "_dn.png"));
        }
    }
}

// ---- menu bitmaps (BMP, stretched per entry by the menu) ----
void MenuBitmaps() {
    // Writes four opaque 200 x 20 BMPs, menu and menusub in normal and hover. Hover is a
    // left-to-right gradient with a 3 px accent bar at the left edge; normal has only a separator
    // on the bottom row, inset 6 px. The sub-menu base shade is slightly lighter.
    for (bool sub : {false, true}) {
        for (bool over : {false, true}) {
            QImage img = NewImage(200, 20, sub ? QColor(0x1a, 0x1d, 0x23) : QColor(0x18, 0x1b, 0x21));
            QPainter p(&img);
            if (over) {
                QLinearGradient g(0, 0, 200, 0);
                g.setColorAt(0, kAccentLo);
                g.setColorAt(1, QColor(0x1a, 0x2c, 0x38));
                p.fillRect(0, 0, 200, 20, g);
                p.fillRect(0, 0, 3, 20, kAccent);
            } else {
                p.fillRect(QRectF(6, 19, 188, 1), QColor(0x22, 0x26, 0x2e));
            }
            p.end();
            Save(img, QString(sub ? "menusub" : "menu") + (over ? "_ov.bmp" : "_nr.bmp"), "BMP");
        }
    }
}

// ---- device pictures and their light masks ----
// Mouse seen from above, drawn in a 360 x 400 design space and placed on a 758 x 340 picture (the
// mouse picture view, which spans the settings panel) so that the buttons lie under the key marks of
// the demo sensor (Mark1..Mark8 of cfg.ini): body x 300..460, y 60..330.
QPainterPath MouseBody() {
    // Symmetric about x = 180, from the top (180, 40) to the bottom (180, 368) and about 208 units
    // across at its widest, built from four cubic curves running clockwise.
    QPainterPath b;
    b.moveTo(180, 40);
    b.cubicTo(250, 40, 282, 100, 284, 180);
    b.cubicTo(288, 270, 270, 360, 180, 368);
    b.cubicTo(90, 360, 72, 270, 76, 180);
    b.cubicTo(78, 100, 110, 40, 180, 40);
    return b;
}

QTransform MouseDesignToPicture() {
    // Points pass through the calls in reverse order: first (180, 40) moves to the origin, then x
    // scales by 0.77 and y by 0.823, then the result moves to (380, 60). The design edge x 76
    // lands at 380 - 104 * 0.77 ≈ 299.9, x 284 at ≈ 460.1, and y 368 at 60 + 328 * 0.823 ≈ 329.9.
    return QTransform().translate(380, 60).scale(0.77, 0.823).translate(-180, -40);
}

// Side buttons in picture pixels, under the marks of keys 4, 5 (left) and 7, 8 (right).
const QRectF kSideButtons[4] = {QRectF(298, 172, 8, 26), QRectF(298, 212, 8, 26), QRectF(452, 162, 8, 20),
                                QRectF(452, 192, 8, 20)};

void MousePictures() {
    const int W = 758, H = 340;
    const QPainterPath body = MouseBody();
    // The lambda draws the shell in design units under MouseDesignToPicture; only the side buttons
    // are drawn afterwards in picture pixels.
    auto draw = [&](int variant) {  // 0 normal, 1 highlighted, 2 mode 2, 3 mode 3
        QImage img = NewImage(W, H);
        QPainter p(&img);
        Hint(p);
        p.setTransform(MouseDesignToPicture());
        // shadow
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        // The shadow is the body moved 8 design units down at alpha 90, so it shows only below the
        // shell.
        p.drawPath(body.translated(0, 8));
        QLinearGradient g(80, 40, 280, 368);
        g.setColorAt(0, QColor(0x3a, 0x40, 0x4c));
        g.setColorAt(0.5, QColor(0x24, 0x28, 0x30));
        g.setColorAt(1, QColor(0x17, 0x1a, 0x20));
        p.setBrush(g);
        // Only variant 1 gets the thicker 2 px accent outline.
        p.setPen(QPen(variant == 1 ? kAccentHi : QColor(0x4a, 0x52, 0x60), variant == 1 ? 2 : 1.5));
        p.drawPath(body);
        // button split and wheel
        p.setPen(QPen(QColor(0x0e, 0x10, 0x14), 2));
        p.drawLine(QPointF(180, 42), QPointF(180, 150));
        QPainterPath buttons;
        buttons.moveTo(78, 165);
        buttons.cubicTo(130, 175, 230, 175, 282, 165);
        p.drawPath(buttons);
        p.setPen(QPen(QColor(0x0e, 0x10, 0x14), 1.5));
        p.setBrush(QColor(0x14, 0x16, 0x1a));
        p.drawRoundedRect(QRectF(168, 70, 24, 52), 12, 12);
        p.setBrush(QColor(0x50, 0x58, 0x66));
        for (int i = 0; i < 6; ++i) p.drawRect(QRectF(173, 76 + i * 7.5, 14, 2.5));
        // DPI button
        p.setBrush(QColor(0x2c, 0x31, 0x3b));
        p.drawRoundedRect(QRectF(172, 134, 16, 12), 3, 3);
        // logo
        p.setPen(Qt::NoPen);
        Logo(p, QPointF(166, 262), 28, QColor(0x50, 0x58, 0x66));
        // light strip groove along the sides
        QPainterPath strip;
        strip.moveTo(96, 120);
        strip.cubicTo(88, 200, 92, 300, 150, 350);
        p.setPen(QPen(QColor(0x0e, 0x10, 0x14), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(strip);
        // QTransform(-1, 0, 0, 1, 360, 0) maps x to 360 - x, mirroring the strip across the body's
        // centre line x = 180.
        p.drawPath(QTransform(-1, 0, 0, 1, 360, 0).map(strip));
        // Dots are lit while i < variant, so variant 2 lights two and variant 3 all three;
        // variants 0 and 1 light only the first.
        if (variant >= 2) {  // mode marks: dots under the wheel
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 3; ++i) {
                p.setBrush(i < variant ? kAccentHi : QColor(0x3a, 0x40, 0x4c));
                p.drawEllipse(QPointF(172 + i * 8, 156), 2.4, 2.4);
            }
        } else {
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 3; ++i) {
                p.setBrush(i == 0 ? kAccentHi : QColor(0x3a, 0x40, 0x4c));
                p.drawEllipse(QPointF(172 + i * 8, 156), 2.4, 2.4);
            }
        }
        if (variant == 1) {  // highlighted: a blue sheen over the top shell
            p.setPen(Qt::NoPen);
            QLinearGradient sheen(0, 40, 0, 200);
            sheen.setColorAt(0, QColor(0x6c, 0xc4, 0xee, 70));
            sheen.setColorAt(1, QColor(0x6c, 0xc4, 0xee, 0));
            p.setBrush(sheen);
            p.drawPath(body);
        }
        // side buttons, in picture pixels
        p.resetTransform();
        p.setPen(QPen(variant == 1 ? kAccentHi : QColor(0x0e, 0x10, 0x14), 1.2));
        p.setBrush(variant == 1 ? QColor(0x3a, 0x5a, 0x70) : QColor(0x2c, 0x31, 0x3b));
        for (const QRectF& r : kSideButtons) p.drawRoundedRect(r, 3, 3);
        p.end();
        return img;
    };
    Save(draw(0), "mouse/mouse_nr.png");
    Save(draw(1), "mouse/mouse_dn.png");
    Save(draw(2), "mouse/mouse2_nr.png");
    Save(draw(3), "mouse/mouse3_nr.png");

    // Light mask: the wheel, the logo and the two side strips, with soft edges.
    QImage mask = NewImage(W, H);
    {
        QPainter p(&mask);
        Hint(p);
        p.setTransform(MouseDesignToPicture());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 220));
        p.drawRoundedRect(QRectF(168, 70, 24, 52), 12, 12);
        Logo(p, QPointF(166, 262), 28, QColor(0, 0, 0, 255));
        QPainterPath strip;
        strip.moveTo(96, 120);
        strip.cubicTo(88, 200, 92, 300, 150, 350);
        for (int wgt : {9, 5}) {
            p.setPen(QPen(QColor(0, 0, 0, wgt == 9 ? 90 : 255), wgt, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(strip);
            p.drawPath(QTransform(-1, 0, 0, 1, 360, 0).map(strip));
        }
    }
    Save(mask, "ms_mk.skn.png", "PNG");

    // Button badges 1..21 for the button page (the numbers are the picture).
    for (int i = 1; i <= 21; ++i) {
        // A 14 x 14 accent disc with a white number; numbers of two digits drop to 8 px type so
        // they fit.
        QImage img = NewImage(14, 14);
        QPainter p(&img);
        Hint(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccentLo);
        p.drawEllipse(QRectF(0, 0, 14, 14));
        p.setPen(Qt::white);
        p.setFont(Font(i >= 10 ? 8 : 9, QFont::Bold));
        p.drawText(QRectF(0, 0, 14, 14), Qt::AlignCenter, QString::number(i));
        p.end();
        Save(img, QStringLiteral("mouse/number%1.png").arg(i));
    }
}

// Pad 520 x 360 with the light band around the ring of cfg.ini (ptEft1 66,31; ptEft2 454,304; 18).
// The ring's top and bottom zones start W/2 outside the corners and its side zones at the corners,
// so the corner squares (W/2 x W) belong to no zone: the band's outer corners are rounded so that
// they pass through the inner corner of each square (radius R with (R - 6)^2 + (R - 15)^2 = R^2 for
// the band's 3-pixel inset) and the light fills the band all round.
constexpr qreal kRingRadius = 34.5;
// The ring rectangle from (66, 31) to (454, 304) grows by w = 18 on every side, so the frame is at
// (48, 13) and measures 424 x 309. The shadow is the same size plus 4 px on each side, shifted 6
// px down.
void PadPictures() {
    const int W = 520, H = 360;
    const int x1 = 66, y1 = 31, x2 = 454, y2 = 304, w = 18;
    QImage img = NewImage(W, H);
    {
        QPainter p(&img);
        Hint(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(QRectF(x1 - w - 4, y1 - w + 6, x2 - x1 + 2 * w + 8, y2 - y1 + 2 * w),
                          kRingRadius + 5, kRingRadius + 5);
        p.setBrush(QColor(0x1a, 0x1d, 0x22));
        p.setPen(QPen(QColor(0x3a, 0x40, 0x4c), 1.5));
        p.drawRoundedRect(QRectF(x1 - w, y1 - w, x2 - x1 + 2 * w, y2 - y1 + 2 * w), kRingRadius + 3,
                          kRingRadius + 3);
        // surface weave
        QLinearGradient g(x1, y1, x2, y2);
        g.setColorAt(0, QColor(0x26, 0x2a, 0x32));
        g.setColorAt(1, QColor(0x18, 0x1b, 0x20));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x0e, 0x10, 0x14), 1));
        p.drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), 8, 8);
        p.setPen(QPen(QColor(255, 255, 255, 6), 1));
        // Faint vertical lines every 6 px give the surface its weave.
        for (int x = x1 + 6; x < x2; x += 6) p.drawLine(QPointF(x, y1 + 2), QPointF(x, y2 - 2));
        Logo(p, QPointF(x2 - 60, y2 - 50), 30, QColor(0x43, 0x9c, 0xc8, 120));
    }
    Save(img, "pad_nr.png");
    QImage mask = NewImage(W, H);
    {
        QPainter p(&mask);
        Hint(p);
        QPainterPath band;
        // The band is inset 3 px from the frame, at (51, 16) and 418 x 303. The larger root of the
        // equation above is about 34.42, and kRingRadius = 34.5 sits just above it. The inner cut
        // is the surface grown by 2 px, so subtracting it leaves a closed ring.
        band.addRoundedRect(QRectF(x1 - w + 3, y1 - w + 3, x2 - x1 + 2 * w - 6, y2 - y1 + 2 * w - 6),
                            kRingRadius, kRingRadius);
        QPainterPath inner;
        inner.addRoundedRect(QRectF(x1 - 2, y1 - 2, x2 - x1 + 4, y2 - y1 + 4), 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        p.drawPath(band.subtracted(inner));
    }
    Save(mask, "pd_mk.skn.png", "PNG");
}

// The caption of a key cap by its virtual-key code.
QString KeyCapLabel(int vk) {
    // Digits and capital letters are their own codes. 0x70 to 0x7B give F1 to F12 (0x70 - 0x6F =
    // 1), and 0x60 to 0x69 give the digits 0 to 9.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return QString(QChar(vk));
    if (vk >= 0x70 && vk <= 0x7B) return QString("F%1").arg(vk - 0x6F);
    if (vk >= 0x60 && vk <= 0x69) return QString::number(vk - 0x60);
    // Built once on the first call and searched linearly. 0x20 maps to an empty caption, and any
    // code not listed also returns an empty string, so such caps are drawn without text.
    static const std::vector<std::pair<int, const char*>> names = {
        {0x1B, "Esc"}, {0x2C, "Prt"},   {0x91, "Scr"},   {0x13, "Pau"},   {0xC0, "`"},    {0xBD, "-"},
        {0xBB, "="},   {0x08, "Back"},  {0x2D, "Ins"},   {0x24, "Hm"},    {0x21, "PU"},   {0x90, "Num"},
        {0x6F, "/"},   {0x6A, "*"},     {0x6D, "-"},     {0x09, "Tab"},   {0xDB, "["},    {0xDD, "]"},
        {0xDC, "\\"},  {0x2E, "Del"},   {0x23, "End"},   {0x22, "PD"},    {0x6B, "+"},    {0x14, "Caps"},
        {0xBA, ";"},   {0xDE, "'"},     {0x0D, "Enter"}, {0xA0, "Shift"}, {0xBC, ","},    {0xBE, "."},
        {0xBF, "/"},   {0xA1, "Shift"}, {0x26, "Up"},    {0xA2, "Ctrl"},  {0x5B, "Win"},  {0xA4, "Alt"},
        {0x20, ""},    {0xA5, "Alt"},   {0x5C, "Win"},   {0x5D, "Menu"},  {0xA3, "Ctrl"}, {0x25, "Lt"},
        {0x28, "Dn"},  {0x27, "Rt"},    {0x6E, "."}};
    for (const auto& [code, name] : names)
        if (code == vk) return QString::fromLatin1(name);
    return QString();
}

// Keyboard 645 x 352 (rcKB 330,70 -> 975,422): one cap at every key rectangle of the [KBKEY]
// section of the desk set's cfg.ini, so that the lights of the keyboard page fall on the caps.
// Caps are half transparent so that lights drawn under the picture show through them.
// keylabel.png holds the captions alone (opaque glyphs, the rest transparent) at the same places:
// the keyboard page draws them over lit keys in a colour that stands out from the light.
void KeyboardPicture(const QString& data) {
    // The key rectangles come from products/desk-combo/cfg.ini under the data folder. When that
    // file cannot be opened, the function prints a message and returns without writing keyimg.png
    // or keylabel.png, and main still goes on and exits with 0.
    const int W = 645, H = 352;
    QImage img = NewImage(W, H);
    QImage labels = NewImage(W, H);
    QPainter p(&img);
    Hint(p);
    QFile cfg(data + "products/desk-combo/cfg.ini");
    if (!cfg.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "skingen: no %s\n", qPrintable(cfg.fileName()));
        return;
    }
    struct Cap {
        QRectF r;
        int vk;
    };
    std::vector<Cap> caps;
    bool inKeys = false;
    while (!cfg.atEnd()) {
        const QString line = QString::fromUtf8(cfg.readLine()).trimmed();
        // Any line starting with '[' opens a section, and only a case-insensitive "[KBKEY]" turns
        // key parsing on, so keys in other sections are ignored.
        if (line.startsWith('[')) inKeys = line.compare("[KBKEY]", Qt::CaseInsensitive) == 0;
        // Only lines starting with 'K' and containing '=' count as keys.
        if (!inKeys || !line.startsWith('K') || !line.contains('=')) continue;
        // The value after the first '=' is split on commas. Fields 0 to 3 are left, top, right and
        // bottom, field 4 is unused, and field 5 is the key code in hex. For example,
        // 10,20,40,50,x,1B gives a 30 x 30 cap at (10, 20) captioned Esc. Fields that are not
        // numbers read as 0.
        const QStringList v = line.section('=', 1).split(',');
        if (v.size() < 6) continue;
        const int l = v[0].toInt(), t = v[1].toInt(), r = v[2].toInt(), b = v[3].toInt();
        caps.push_back({QRectF(l, t, r - l, b - t), v[5].trimmed().toInt(nullptr, 16)});
    }
    QRectF all;
    // The backing plate is drawn 10 px beyond the union of all caps, so it follows the layout read
    // from the file.
    for (const Cap& c : caps) all = all.united(c.r);
    p.setPen(QPen(QColor(0x3a, 0x40, 0x4c), 1.5));
    p.setBrush(QColor(0x17, 0x1a, 0x1f));
    p.drawRoundedRect(all.adjusted(-10, -10, 10, 10), 12, 12);
    p.setFont(Font(8, QFont::Normal));
    QPainter lp(&labels);
    Hint(lp);
    // Both painters use the same font and text rectangles, so each caption in keylabel.png covers
    // exactly the one in keyimg.png.
    lp.setFont(p.font());
    lp.setPen(QColor(0xff, 0xff, 0xff));
    for (const Cap& c : caps) {
        const QRectF k = c.r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(0x4a, 0x52, 0x60, 200), 1));
        // Cap fill at alpha 120 lets lights drawn under the picture show through.
        p.setBrush(QColor(0x26, 0x2a, 0x32, 120));
        p.drawRoundedRect(k, 3, 3);
        p.setPen(QColor(0xd8, 0xdc, 0xe2));
        p.drawText(k.adjusted(3, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, KeyCapLabel(c.vk));
        lp.drawText(k.adjusted(3, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, KeyCapLabel(c.vk));
    }
    // Both painters end before their images are saved.
    p.end();
    lp.end();
    Save(img, "keyimg.png");
    Save(labels, "keylabel.png");
}

// ---- window icon (ICO holding PNG images) and the profile sound ----
QImage AppIconImage(int s) {
    // Every measure is a fraction of s, so all sizes share one design. The pen is s/32 but never
    // thinner than 1 px, so 256 gives 8 px and 16 gives 1 px. Frame inset 4%, corner radius 20%,
    // logo placed at 22% with size 56%.
    QImage img = NewImage(s, s);
    QPainter p(&img);
    Hint(p);
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(0x24, 0x29, 0x32));
    g.setColorAt(1, QColor(0x10, 0x12, 0x16));
    p.setPen(QPen(kAccent, std::max(1.0, s / 32.0)));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    Logo(p, QPointF(s * 0.22, s * 0.22), s * 0.56, kAccentHi);
    p.end();
    return img;
}

void WriteIcon(const QString& path) {
    // Each size is encoded to PNG in memory, and the ICO file wraps those PNG images unchanged.
    const int sizes[] = {16, 32, 48, 256};
    std::vector<QByteArray> pngs;
    for (int s : sizes) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        AppIconImage(s).save(&buf, "PNG", 9);
        pngs.push_back(bytes);
    }
    QByteArray ico;
    // The ICO fields are little-endian, and these helpers append values byte by byte in that
    // order.
    auto u16 = [&](int v) { ico.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) ico.append(char((v >> (8 * i)) & 0xFF));
    };
    // The header is 6 bytes (reserved 0, type 1, image count), followed by one 16-byte directory
    // entry per image. With four images the first PNG starts at 6 + 64 = 70, and each later offset
    // adds the previous PNG's size.
    u16(0);
    u16(1);  // icon
    u16(static_cast<int>(pngs.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        const int s = sizes[i];
        // The width and height fields are a single byte each, where 0 stands for 256. Then come
        // colour count 0, reserved 0, one plane and 32 bits per pixel.
        ico.append(char(s >= 256 ? 0 : s)).append(char(s >= 256 ? 0 : s)).append(char(0)).append(char(0));
        u16(1);
        u16(32);
        u32(static_cast<uint32_t>(pngs[i].size()));
        u32(offset);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) ico.append(png);
    QFile f(path);
    // The write counts as failed unless every byte is written; failure ends the program with
    // status 1, like Save.
    if (!f.open(QIODevice::WriteOnly) || f.write(ico) != ico.size()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The same icon as AppIconImage, as an SVG drawing for the scalable size of the icon theme: the
// rounded frame with its gradient and the three claw strokes of Logo, in a 256-unit square.
void WriteScalableIcon(const QString& folder) {
    // Uses the same numbers as AppIconImage at s = 256: the frame at 10.24, 235.52 wide, corner
    // radius 51.2, stroke 8, and Logo's curves with at = 56.32 and l = 143.36. Numbers are written
    // with two decimals.
    const double s = 256, at = s * 0.22, l = s * 0.56;
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    QString svg =
        QString(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
            "256\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"256\" y2=\"256\" "
            "gradientUnits=\"userSpaceOnUse\">\n"
            "      <stop offset=\"0\" stop-color=\"#242932\"/>\n"
            "      <stop offset=\"1\" stop-color=\"#101216\"/>\n"
            "    </linearGradient>\n"
            "  </defs>\n"
            "  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"url(#bg)\" stroke=\"%4\" "
            "stroke-width=\"%5\"/>\n")
            .arg(n(s * 0.04), n(s * 0.92), n(s * 0.2), kAccent.name(), n(s / 32.0));
    for (int i = 0; i < 3; ++i) {
        const double x = at + i * l * 0.32;
        // Each arg call replaces the lowest-numbered markers still in the string, so the first
        // call's eight values fill %1 to %8 and the second call's seven fill %9 to %15.
        svg += QString("  <path fill=\"%1\" d=\"M%2 %3 C%4 %5 %6 %7 %8 %9 C%10 %11 %12 %13 %14 %15 Z\"/>\n")
                   .arg(kAccentHi.name(), n(x), n(at + l), n(x + l * 0.05), n(at + l * 0.5), n(x + l * 0.2),
                        n(at + l * 0.2), n(x + l * 0.42))
                   .arg(n(at), n(x + l * 0.28), n(at + l * 0.3), n(x + l * 0.16), n(at + l * 0.6),
                        n(x + l * 0.12), n(at + l));
    }
    svg += "</svg>\n";
    QDir().mkpath(folder);
    QFile f(folder + "org.example.tarsel.svg");
    if (!f.open(QIODevice::WriteOnly) || f.write(svg.toUtf8()) < 0) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(folder));
        std::exit(1);
    }
}

// The window icon for the desktop's icon theme: <dir>hicolor/<n>x<n>/apps/org.example.tarsel.png
// in the sizes icon themes look for.
void WriteThemeIcons(const QString& dir) {
    // Writes one PNG per size into hicolor/<s>x<s>/apps, then the SVG into hicolor/scalable/apps;
    // the first failed write ends the program with status 1.
    for (int s : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = dir + QString("hicolor/%1x%1/apps/").arg(s);
        QDir().mkpath(folder);
        if (!AppIconImage(s).save(folder + "org.example.tarsel.png", "PNG", 9)) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(folder));
            std::exit(1);
        }
    }
    WriteScalableIcon(dir + "hicolor/scalable/apps/");
    std::printf("skingen: theme icons in %shicolor\n", qPrintable(dir));
}

void WriteSound(const QString& path) {
    // Two short rising notes (880 Hz, 1320 Hz), 16-bit mono at 22050 Hz, about a quarter second.
    const int rate = 22050;
    std::vector<int16_t> samples;
    for (auto [freq, ms] : {std::pair{880.0, 110}, {1320.0, 150}}) {
        // Per note the sample count is rate * ms / 1000 in integer division: 2425 for 880 Hz and
        // 3307 for 1320 Hz, 5732 in all, about 0.26 s. Time restarts at zero for each note.
        const int n = rate * ms / 1000;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            // A linear rise over the first 200 samples (about 9 ms) avoids a click, then an
            // exponential fall reaches e^-4, about 1.8%, at the note's end. The peak of 12000
            // stays well inside the 16-bit range.
            const double env = std::min(1.0, i / 200.0) * std::exp(-4.0 * i / n);
            samples.push_back(static_cast<int16_t>(std::sin(2 * M_PI * freq * t) * env * 12000));
        }
    }
    QByteArray wav;
    auto u16 = [&](int v) { wav.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // RIFF size is 36 plus the data bytes (11500 here). The fmt chunk is 16 bytes: format 1 (PCM),
    // one channel, the sample rate, a byte rate of rate * 2, block align 2 and 16 bits per sample.
    wav.append("RIFF");
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    // The cast to uint16_t keeps the two's-complement bits, so negative samples are stored
    // correctly in little-endian order.
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets this run without a display, and QGuiApplication provides the
    // fonts that QPainter text needs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Only exactly "--icons <folder>" selects the theme icon mode, which writes nothing else. In
    // the other mode the first argument is the data folder and any further arguments are ignored.
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + "/");
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: skingen <data folder> | skingen --icons <icon theme folder>\n");
        return 2;
    }
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    // Must be set before the first Save. Save creates folders too, so creating mouse/ here only
    // makes it exist in advance.
    g_out = data + "skins/";
    QDir().mkpath(g_out + "mouse");

    // main window and pages
    Save(MainBackground(false), "main_nr.png");
    Save(MainBackground(true), "main_dn.png");
    // LiftBackground draws the unpressed main background again and crops it, so it always matches
    // main_nr.png.
    Save(LiftBackground(), "height_nr.png");
    // dialogs
    Save(DialogBackground(525, 260, true), "msg_nr.png");
    MessageIcon();
    ErrorIcon();
    NotifyPicture();
    Progress();
    PickFunctionDialog();
    LinkDialog();
    GenericAppIcon();
    FireKeyLogo();
    PresetPage();
    // buttons
    CaptionButton("exit", 20, 16, GlyphCross);
    CaptionButton("min", 20, 16, GlyphMinimise);
    TextButton("button", 124, 26, false);
    // "button" and "btn" are the same picture under two names.
    TextButton("btn", 124, 26, false);
    CheckBox("check", 18);
    Radio("radio", 17);
    Chooser("keymenu", 205, 24);
    Chooser("Ledmenu", 282, 20);
    Chooser("combo2", 282, 20);
    Chooser("levels", 53, 20);
    IconButton("add", 22, 22, GlyphPlus, false);
    IconButton("del", 22, 22, GlyphTrash, false);
    IconButton("edit", 22, 22, GlyphPen, false);
    IconButton("link", 22, 22, GlyphLink, false);
    IconButton("sub", 21, 22, GlyphMinus, false);
    // The only button without a face: reset is drawn as a bare glyph.
    IconButton("reset", 18, 19, GlyphReset, false, false);
    // The macro buttons are the only icon buttons that get a pressed picture.
    IconButton("mac_add", 24, 24, GlyphPlus, true);
    IconButton("mac_del", 24, 24, GlyphTrash, true);
    IconButton("mac_edit", 24, 24, GlyphPen, true);
    IconButton("mac_rec", 24, 24, GlyphRemoveStep, true);
    NavButton("light", NavBulb);
    NavButton("DPI", NavDpi);
    NavButton("setting", NavGear);
    NavButton("LOD", NavLift);
    NavButton("mac", NavMacro);
    NavButton("trajectory", NavRecoil);
    DeviceTab("dev_ms", TabMouse);
    DeviceTab("dev_kb", TabKeyboard);
    DeviceTab("dev_pad", TabPad);
    // Angles follow Arrow's clockwise rotation: -90 up, 90 down, 180 left, 0 right.
    DirectionButton("lightup", 34, 17, -90);
    DirectionButton("lightdown", 34, 17, 90);
    DirectionButton("lightleft", 45, 21, 180);
    DirectionButton("lightright", 34, 21, 0);
    // cow passes 1 for the clockwise circular arrow; acow passes -1 and gets the mirrored,
    // anticlockwise one.
    DirectionButton("cow", 45, 21, 0, 1);
    DirectionButton("acow", 34, 21, 0, -1);
    Switch();
    DpiTiles();
    // sliders
    Track("bar.png", 420, 13, false);
    Track("bar_ov.png", 420, 13, true);
    // bar_ov.png and bar-ov.png are identical pictures under both spellings.
    Track("bar-ov.png", 420, 13, true);
    Track("dpi-bar.png", 410, 15, false);
    Track("dpi-bar-ov.png", 410, 15, true);
    Track("rgb_bar.png", 270, 13, false);
    Thumb("slider.png", 10, 13, QColor(0xc8, 0xcc, 0xd4));
    Thumb("slider2.png", 10, 13, kAccentHi);
    Thumb("rgbslider.png", 8, 13, QColor(0xe6, 0xe8, 0xec));
    Thumb("sys_slider.png", 18, 13, QColor(0xc8, 0xcc, 0xd4));  // the settings page's sliders
    {
        // A 3 x 3 opaque dot.
        QImage dot = NewImage(3, 3);
        QPainter p(&dot);
        p.fillRect(0, 0, 3, 3, QColor(0x6a, 0x74, 0x84));
        p.end();
        Save(dot, "bar_dot.png");
    }
    ColourWheel();
    // lists
    SmallIcon("proico.png", IcoProfile);
    SmallIcon("open.png", IcoOpen);
    SmallIcon("close.png", IcoClose);
    SmallIcon("mac_keydn.png", IcoKeyDown);
    SmallIcon("mac_keyup.png", IcoKeyUp);
    SmallIcon("mac_delay.png", IcoDelay);
    SmallIcon("MV_N.png", IcoMove);
    SmallIcon("SR_N.png", IcoWheel);
    SmallIcon("flag.png", IcoFlag);
    SmallIcon("fire.png", IcoFire);
    MenuBitmaps();
    // devices
    MousePictures();
    PadPictures();
    // The only picture step that reads input, which is why it needs the data folder instead of
    // g_out.
    KeyboardPicture(data);
    // program folder
    WriteIcon(data + "appico.ico");
    WriteSound(data + "DrvSound.wav");
    std::printf("skingen: %d pictures in %s, appico.ico, DrvSound.wav\n", g_count, qPrintable(g_out));
    return 0;
}
