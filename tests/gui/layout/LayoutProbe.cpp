/*
 * Each window is recorded twice: once rendered into an image for its pixels, and once through a
 * paint device whose engine draws nothing but logs every text (ink rectangle, visible clip, pen
 * colour, painting widget) and every small picture (opaque part, mean colour). PaintTracker, an
 * application event filter, tells the engine which widget each paint call belongs to. A text-box
 * hook also logs the boxes texts are laid out in. CheckWindow runs its checks over that record and
 * the widget tree, appending LayoutFault entries to the caller's vector. CheckPlacement adds one
 * fault when a popup's frame leaves a given rectangle.
 */
#include "LayoutProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHash>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "TextBoxes.h"
#include "gui/pages/ColorBtnDlg.h"
#include "gui/ui/Picture.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"

namespace tarsel::gui::test {
namespace {

// Formats a rectangle as "(x,y wxh)": QRect(10,20,30,40) gives "(10,20 30x40)". Fault texts and
// picture cache keys both use this form.
QString RectText(const QRect& r) {
    return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Which widget is painting: every paint event passes through the application first.
class PaintTracker : public QObject {
  public:
    PaintTracker() { qApp->installEventFilter(this); }
    ~PaintTracker() override { qApp->removeEventFilter(this); }
    // The widget whose paint event came last. It is not cleared when that paint ends, so later
    // calls are credited to it.
    QWidget* current = nullptr;
    // Grows by one per paint event. Its size at a draw call is the 1-based position of the current
    // widget's paint, which CheckWindow compares through orderOf.
    std::vector<QWidget*> order;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            current = static_cast<QWidget*>(o);
            order.push_back(current);
        }
        // Returning false lets every event go on to its widget unchanged.
        return false;
    }
};

struct PictureInfo {
    // Relative to the inspected area's top-left corner. It is an empty rectangle when no pixel is
    // opaque.
    QRect opaque;  // in source pixels
    QColor mean;
};

// The opaque part of an image area and its mean colour (alpha above one half).
PictureInfo Inspect(const QImage& src, const QRect& area) {
    const QImage img = src.copy(area).convertToFormat(QImage::Format_ARGB32);
    // The bounds start inverted so the first opaque pixel sets all four. One opaque pixel at (3,5)
    // yields a 1x1 rectangle at (3,5).
    int l = img.width(), t = img.height(), r = -1, b = -1;
    double sr = 0, sg = 0, sb = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Alpha 128 and above counts as opaque; 127 and below is skipped.
            if (qAlpha(line[x]) < 128) continue;
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            sr += qRed(line[x]), sg += qGreen(line[x]), sb += qBlue(line[x]);
            ++n;
        }
    }
    PictureInfo info;
    // When no pixel is opaque, `opaque` stays empty and `mean` stays invalid, so Picture drops the
    // drawing.
    if (n == 0) return info;
    info.opaque = QRect(QPoint(l, t), QPoint(r, b));
    // A plain per-channel average of the opaque pixels, truncated and not weighted by alpha.
    info.mean = QColor(static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n));
    return info;
}

// A paint engine that draws nothing and remembers texts and pictures with their clip.
class RecordingEngine : public QPaintEngine {
  public:
    // Claiming every feature makes QPainter hand its calls straight to this engine rather than
    // emulating them.
    RecordingEngine(PaintTracker* tracker, LayoutRecord* out)
        : QPaintEngine(QPaintEngine::AllFeatures), m_tracker(tracker), m_out(out) {}

    bool begin(QPaintDevice*) override {
        // Rendering delivers each widget's offset later through updateState, so the engine starts
        // from the identity transform.
        m_xf = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the transform and pen colour are tracked. The pen colour stands for the text colour in
    // the contrast check.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyTransform) m_xf = s.transform();
        if (f & DirtyPen) m_pen = s.pen().color();
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QString text = ti.text();
        // Whitespace-only runs carry no ink, so there is nothing to place or measure.
        if (text.trimmed().isEmpty()) return;
        // The tight rectangle is relative to the baseline origin. A text at baseline (10,30) with
        // tight rect (0,-9 20x10) has ink (10,21 20x10) before the transform maps it to window
        // coordinates.
        const QRectF tight = QFontMetricsF(ti.font()).tightBoundingRect(text);
        if (tight.isEmpty()) return;
        DrawnText d;
        d.widget = m_tracker->current;
        // Equals the position of the painting widget's latest paint event. CheckWindow uses it to
        // ask which controls were painted after this text.
        d.order = static_cast<int>(m_tracker->order.size());
        d.text = text;
        d.ink = m_xf.mapRect(tight.translated(p));
        d.visible = Visible();
        d.pen = m_pen;
        m_out->texts.push_back(d);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        // The cache key identifies the pixmap's content. The conversion to an image runs only on a
        // cache miss.
        Picture(
            r, pm.cacheKey(), [&] { return pm.toImage(); }, sr);
    }
    void drawImage(const QRectF& r, const QImage& img, const QRectF& sr, Qt::ImageConversionFlags) override {
        Picture(
            r, img.cacheKey(), [&] { return img; }, sr);
    }
    // Shapes, lines and tiled fills are not recorded; only texts and pictures are checked.
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

  private:
    // Where the widget being painted shows. The painter's own clips are left out: a painter that
    // paints through another one (as rendering a window does) hands them over in coordinates this
    // engine cannot always tell apart; a text wider than its box is caught from the box itself.
    QRegion Visible() const { return systemClip(); }
    template <typename Load>
    void Picture(const QRectF& r, qint64 key, Load load, const QRectF& sr) {
        QWidget* w = m_tracker->current;
        // A drawing made before any paint event has no widget to credit and is dropped.
        if (!w) return;
        const QRect device = m_xf.mapRect(r).toAlignedRect();
        // A picture counts as small when it is more than 2 px narrower or shorter than its widget.
        // For a 100x40 widget, 98x40 is taken as its background and skipped, while 97x40 is kept.
        const bool small = device.width() < w->width() - 2 || device.height() < w->height() - 2;
        if (!small || device.isEmpty()) return;  // a background or the whole face of a button
        const QRect src = sr.toAlignedRect();
        // The source rectangle is part of the key, because one image drawn from different source
        // areas has different opaque parts.
        const QString k = QString("%1/%2").arg(key).arg(RectText(src));
        auto it = m_cache.find(k);
        if (it == m_cache.end()) it = m_cache.insert(k, Inspect(load(), src));
        if (it->opaque.isEmpty()) return;
        // Scales source pixels to target units, with at least 1 as the divisor against an empty
        // source. A 16x16 source drawn into 32x32 gives sx = 2, so opaque (4,4 8x8) becomes
        // (r.x+8, r.y+8 16x16).
        const double sx = r.width() / std::max(1.0, sr.width()), sy = r.height() / std::max(1.0, sr.height());
        const QRectF opaque(r.x() + it->opaque.x() * sx, r.y() + it->opaque.y() * sy, it->opaque.width() * sx,
                            it->opaque.height() * sy);
        DrawnPicture d;
        d.widget = w;
        d.order = static_cast<int>(m_tracker->order.size());
        // Cut to the bounding box of the widget's visible region. A picture fully clipped away
        // ends up empty and is not stored.
        d.rect = m_xf.mapRect(opaque).toAlignedRect() & Visible().boundingRect();
        d.ink = it->mean;
        d.smallerThanWidget = true;
        if (!d.rect.isEmpty()) m_out->pictures.push_back(d);
    }

    PaintTracker* m_tracker;
    LayoutRecord* m_out;
    QTransform m_xf;
    QColor m_pen;
    QHash<QString, PictureInfo> m_cache;
};

// Reports the size and dpi of `like` with a device pixel ratio of 1. Layout therefore matches the
// real window, and recorded coordinates are logical window pixels.
class RecordingDevice : public QPaintDevice {
  public:
    RecordingDevice(QWidget* like, PaintTracker* tracker, LayoutRecord* out)
        : m_like(like), m_engine(tracker, out) {}
    ~RecordingDevice() override = default;
    // Each device owns its own engine, which is mutable so this const accessor can hand it out.
    QPaintEngine* paintEngine() const override { return &m_engine; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_like->width();
            case PdmHeight:
                return m_like->height();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmWidthMM:
                return m_like->widthMM();
            case PdmHeightMM:
                return m_like->heightMM();
            case PdmDpiX:
                return m_like->logicalDpiX();
            case PdmDpiY:
                return m_like->logicalDpiY();
            case PdmPhysicalDpiX:
                return m_like->physicalDpiX();
            case PdmPhysicalDpiY:
                return m_like->physicalDpiY();
            default:
                // Metrics not listed read as 0.
                return 0;
        }
    }

  private:
    QWidget* m_like;
    mutable RecordingEngine m_engine;
};

// A strict ancestor test that starts at the parent of `of`. A widget is never its own ancestor,
// and a null `of` gives false.
bool IsAncestor(const QWidget* a, const QWidget* of) {
    for (const QWidget* p = of ? of->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

// Widgets that take clicks.
bool TakesClicks(const QWidget* w) {
    // Widgets that let clicks through never count, whatever their type.
    if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    if (qobject_cast<const QScrollBar*>(w)) return true;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w))
        return true;
    // The project's slider bar and colour swatch take clicks without deriving from the toolkit
    // types above.
    return qobject_cast<const CPngSliderBar*>(w) || qobject_cast<const CColorBtnDlg*>(w);
}

// The rectangle of `w` in `top`'s coordinates. `top` must be an ancestor of `w` for mapTo to
// apply.
QRect InTop(const QWidget* w, const QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// Ranks pixels by their summed RGB distance from the pen. For a white pen, a pixel (20,30,40)
// scores 235+225+215 = 675. With no pixels the pen itself is returned, so the contrast comes out
// as 1:1.
QColor MedianBackground(const QImage& img, const QRect& area, const QColor& pen) {
    std::vector<std::pair<int, QRgb>> px;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int d = std::abs(qRed(c) - pen.red()) + std::abs(qGreen(c) - pen.green()) +
                          std::abs(qBlue(c) - pen.blue());
            px.emplace_back(d, c);
        }
    if (px.empty()) return pen;
    std::sort(px.begin(), px.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The farthest 40 % of the pixels are the background under the glyphs.
    const size_t n = std::max<size_t>(1, px.size() * 2 / 5);
    std::vector<int> rs, gs, bs;
    for (size_t i = 0; i < n; ++i) {
        rs.push_back(qRed(px[i].second));
        gs.push_back(qGreen(px[i].second));
        bs.push_back(qBlue(px[i].second));
    }
    // For an even count this takes the upper middle value, v[size/2].
    auto med = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return QColor(med(rs), med(gs), med(bs));
}

// The median colour of the one-pixel ring around `r`.
QColor RingColour(const QImage& img, const QRect& r) {
    std::vector<int> rs, gs, bs;
    // Scans r grown by 2 but skips r grown by 1. The ring is therefore the pixels two away from
    // r's edge: 28 pixels for a 4x4 r. Pixels outside the image are skipped; if none remain, the
    // result is an invalid colour.
    const QRect o = r.adjusted(-2, -2, 2, 2);
    for (int y = o.top(); y <= o.bottom(); ++y)
        for (int x = o.left(); x <= o.right(); ++x) {
            if (r.adjusted(-1, -1, 1, 1).contains(x, y) || !img.rect().contains(x, y)) continue;
            const QRgb c = img.pixel(x, y);
            rs.push_back(qRed(c)), gs.push_back(qGreen(c)), bs.push_back(qBlue(c));
        }
    if (rs.empty()) return QColor();
    auto med = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return QColor(med(rs), med(gs), med(bs));
}

// True only when r, shrunk by a pixel, lies partly inside and partly outside the panel. For r (0,0
// 10x10) and panel (5,0 100x100), the inner (1,1 8x8) is cut at x = 5, so the result is true.
// Touching an edge does not count.
bool Straddles(const QRect& r, const QRegion& panel) {
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (inner.isEmpty() || !panel.intersects(inner)) return false;
    return !(QRegion(inner) - panel).isEmpty();
}

}  // namespace

QString LayoutFault::ToString() const {
    // Produces "where: control: what (x,y wxh)". When a second rectangle is set, " vs (x,y wxh)"
    // follows.
    QString s = QString("%1: %2: %3 %4").arg(where, control, what, RectText(a));
    if (!b.isNull()) s += " vs " + RectText(b);
    return s;
}

// Class name without the namespace, plus the first non-empty of button text, accessible name, tool
// tip and object name, in quotes.
QString DescribeWidget(const QWidget* w) {
    if (!w) return "(none)";
    QString name = w->metaObject()->className();
    name.remove("tarsel::gui::");
    QString label;
    if (auto* b = qobject_cast<const CPngBtn*>(w)) label = b->Text();
    if (label.isEmpty()) label = w->accessibleName();
    if (label.isEmpty()) label = w->toolTip();
    if (label.isEmpty()) label = w->objectName();
    return label.isEmpty() ? name : QString("%1 \"%2\"").arg(name, label);
}

// Relative-luminance contrast: 1 for equal colours, 21 for white against black
// ((1+0.05)/(0+0.05)). The order of the arguments does not matter.
double ContrastRatio(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        auto ch = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel render comes first, on a black fill, and the tracker is created only afterwards. This
// keeps the paint order limited to the recording render.
LayoutRecord RecordWindow(QWidget* top) {
    LayoutRecord rec;
    rec.pixels = QImage(top->size(), QImage::Format_ARGB32);
    rec.pixels.fill(Qt::black);
    top->render(&rec.pixels);
    PaintTracker tracker;
    RecordingDevice dev(top, &tracker, &rec);
    // The hook captures locals by reference, so it is set only for the recording render and
    // cleared before returning. `needed` is measured at the box's width with TextDontClip removed,
    // so wrapping follows the box.
    TextBoxHook() = [&](QPainter* p, const QRectF& r, int flags, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        const QFontMetricsF fm(p->font());
        TextBox b;
        b.widget = tracker.current;
        b.text = text;
        b.box = p->deviceTransform().mapRect(r);
        b.needed = fm.boundingRect(r, flags & ~Qt::TextDontClip, text).size();
        b.lineSpacing = fm.lineSpacing();
        rec.boxes.push_back(b);
    };
    top->render(&dev);
    TextBoxHook() = nullptr;
    rec.paintOrder = tracker.order;
    return rec;
}

void CheckWindow(QWidget* top, const QString& where, const LayoutOptions& options,
                 std::vector<LayoutFault>* faults) {
    const LayoutRecord rec = RecordWindow(top);
    auto add = [&](const QString& control, const QString& what, QRect a, QRect b = QRect()) {
        faults->push_back({where, control, what, a, b});
    };
    // The 1-based position of the widget's last paint, or -1 when it never painted. An unpainted
    // control therefore always counts as painted before the text.
    auto orderOf = [&](const QWidget* w) {
        int last = -1;
        for (size_t i = 0; i < rec.paintOrder.size(); ++i)
            if (rec.paintOrder[i] == w) last = static_cast<int>(i) + 1;
        return last;
    };

    // Widgets shown in the window.
    std::vector<QWidget*> shown;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Child windows such as popups and hidden widgets are left out. Controls must also have a
        // non-zero size.
        if (w->isWindow() || !w->isVisibleTo(top)) continue;
        shown.push_back(w);
    }
    std::vector<QWidget*> controls;
    for (QWidget* w : shown)
        if (TakesClicks(w) && w->width() > 0 && w->height() > 0) controls.push_back(w);

    // Texts.
    const QRect topRect = top->rect();
    // With TARSEL_LAYOUT_DUMP set, every recorded text is logged with its ink rectangle and
    // widget.
    if (qEnvironmentVariableIsSet("TARSEL_LAYOUT_DUMP"))
        for (const DrawnText& t : rec.texts)
            qInfo("%s: \"%s\" %d,%d %dx%d in %s", qPrintable(where), qPrintable(t.text),
                  t.ink.toAlignedRect().x(), t.ink.toAlignedRect().y(), t.ink.toAlignedRect().width(),
                  t.ink.toAlignedRect().height(), qPrintable(DescribeWidget(t.widget)));
    for (size_t i = 0; i < rec.texts.size(); ++i) {
        const DrawnText& t = rec.texts[i];
        const QRect ink = t.ink.toAlignedRect();
        // Shrinking by a pixel each side keeps antialiased edges from counting as contact. Ink 2
        // px or less in either dimension leaves inner empty, which skips most checks below.
        const QRect inner = ink.adjusted(1, 1, -1, -1);
        const QString name = QString("text \"%1\" in %2").arg(t.text, DescribeWidget(t.widget));
        const bool allowed = options.mayElide.contains(t.text);
        // U+2026 is the ellipsis character. Texts listed in mayElide are exempt by exact match.
        if (!allowed && t.text.contains(QChar(0x2026)))
            add(name, "is elided", ink, t.widget ? InTop(t.widget, top) : QRect());
        // A row of a list scrolled half out of view is cut by the list, not by a fault.
        const bool scrolled = t.widget && qobject_cast<QAbstractScrollArea*>(t.widget->parentWidget());
        // Reports the part of the text outside the widget's visible region, as that part's
        // bounding rectangle.
        if (!allowed && !scrolled && !inner.isEmpty() && !t.visible.isEmpty() &&
            !(QRegion(inner) - t.visible).isEmpty())
            add(name, "is cut where it meets", ink, (QRegion(inner) - t.visible).boundingRect());
        if (!topRect.contains(inner) && !inner.isEmpty()) add(name, "lies outside the window", ink, topRect);
        // A text keeps a pixel of room from a panel's border line.
        for (const QRegion& panel : options.panels)
            if (Straddles(ink.adjusted(-2, -2, 2, 2), panel))
                add(name, "crosses a panel border", ink, panel.boundingRect());
        // Under a control painted after it.
        for (QWidget* c : controls) {
            // The text's own widget and its ancestors are skipped. A control painted no later than
            // the text's widget is also skipped, unless it is a child of that widget, which is
            // always checked.
            if (c == t.widget || IsAncestor(c, t.widget)) continue;
            if (orderOf(c) <= t.order && !IsAncestor(t.widget, c)) continue;
            const QRect cr = InTop(c, top);
            if (cr.intersects(inner)) add(name, "lies under " + DescribeWidget(c), ink, cr);
        }
        // Across the edge of a picture of the same page, or over another text.
        for (const DrawnPicture& p : rec.pictures) {
            // Only partial overlap counts. A picture wholly behind the text, or clear of it, is
            // fine, and only pictures from the same widget line are compared.
            if (!p.rect.intersects(inner) || p.rect.contains(inner)) continue;
            if (p.widget != t.widget && !IsAncestor(p.widget, t.widget) && !IsAncestor(t.widget, p.widget))
                continue;
            add(name, "crosses a picture", ink, p.rect);
        }
        // Each pair is compared once. Equal texts drawn over each other are not reported.
        for (size_t j = i + 1; j < rec.texts.size(); ++j) {
            const QRect other = rec.texts[j].ink.toAlignedRect().adjusted(1, 1, -1, -1);
            if (other.intersects(inner) && rec.texts[j].text != t.text)
                add(name, QString("overlaps the text \"%1\"").arg(rec.texts[j].text), ink, other);
        }
        // Contrast against the pixels under it.
        if (t.widget && t.widget->isEnabled() && !inner.isEmpty() && t.visible.intersects(inner)) {
            const QColor bg = MedianBackground(rec.pixels, ink & t.visible.boundingRect(), t.pen);
            const double ratio = ContrastRatio(t.pen, bg);
            if (ratio < options.minContrast)
                add(name,
                    QString("has contrast %1:1 (%2 on %3)")
                        .arg(ratio, 0, 'f', 2)
                        .arg(t.pen.name(), bg.name()),
                    ink);
        }
    }

    // Whole texts against the boxes they are drawn in: all of the width, and no line more than a
    // third of a line beyond the box's height.
    for (const TextBox& b : rec.boxes) {
        if (options.mayElide.contains(b.text)) continue;
        // The width tolerance is 1 px; the height tolerance is a third of a line. With line
        // spacing 18, a 20-px box accepts up to 26 px of needed height.
        const bool wide = b.needed.width() > b.box.width() + 1;
        const bool tall = b.needed.height() > b.box.height() + b.lineSpacing / 3;
        if (wide || tall)
            add(QString("text \"%1\" in %2").arg(b.text, DescribeWidget(b.widget)),
                QString("needs %1x%2 but its box is")
                    .arg(qCeil(b.needed.width()))
                    .arg(qCeil(b.needed.height())),
                b.box.toAlignedRect());
    }

    // Icons of list rows against the row they stand on.
    for (const DrawnPicture& p : rec.pictures) {
        // Only pictures painted by a widget whose parent is an item view are checked, which is the
        // view's viewport.
        if (!p.widget || !qobject_cast<QAbstractItemView*>(p.widget->parentWidget())) continue;
        // An icon reads when a good part of it (its glyph, or an outline round it) stands out from
        // the row: a fifth of its pixels at 3:1 or more.
        const QColor around = RingColour(rec.pixels, p.rect);
        if (!around.isValid()) continue;
        int n = 0, standing = 0;
        const QRect a = p.rect & rec.pixels.rect();
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x, ++n)
                if (ContrastRatio(rec.pixels.pixelColor(x, y), around) >= 3.0) ++standing;
        // Fails below a fifth: of 100 pixels, 19 standing fails and 20 passes.
        if (n > 0 && standing * 5 < n)
            add("icon in " + DescribeWidget(p.widget->parentWidget()),
                QString("stands out from its row in %1 of %2 pixels (mean %3 on %4)")
                    .arg(standing)
                    .arg(n)
                    .arg(p.ink.name(), around.name()),
                p.rect);
    }
    // Scroll bars in the skin's colours, not the toolkit's light default on the dark window.
    auto meanLuminance = [&](const QRect& r) {
        double sum = 0;
        int n = 0;
        const QRect a = r & rec.pixels.rect();
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x) {
                const QColor c = rec.pixels.pixelColor(x, y);
                // Weights the 0..1 channel values directly, with no gamma step, so the thresholds
                // below apply on this scale.
                sum += 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    // The whole window's mean luminance. A scroll bar is flagged only when it is light (above
    // 0.45) and the window is dark (below 0.25).
    const double window = meanLuminance(topRect);
    for (QWidget* w : shown) {
        if (!qobject_cast<QScrollBar*>(w)) continue;
        const QRect r = InTop(w, top);
        if (meanLuminance(r) > 0.45 && window < 0.25)
            add(DescribeWidget(w), "is drawn in the toolkit's light default colours on the dark skin", r);
    }

    // Pictures smaller than their page across a panel border.
    for (const DrawnPicture& p : rec.pictures)
        for (const QRegion& panel : options.panels)
            if (Straddles(p.rect, panel))
                add("picture in " + DescribeWidget(p.widget), "crosses a panel border", p.rect,
                    panel.boundingRect());

    // Controls: inside their parent and the window, not on top of each other, named.
    for (QWidget* c : controls) {
        const QRect r = InTop(c, top);
        const QWidget* parent = c->parentWidget();
        // The window check below covers controls placed directly on the window. `geometry()` is in
        // the parent's coordinates, so it is tested against the parent's own rectangle.
        if (parent && parent != top && !QRect(QPoint(0, 0), parent->size()).contains(c->geometry()))
            add(DescribeWidget(c), "lies outside " + DescribeWidget(parent), r, InTop(parent, top));
        if (!topRect.contains(r)) add(DescribeWidget(c), "lies outside the window", r, topRect);
        for (const QRegion& panel : options.panels)
            if (Straddles(r, panel))
                add(DescribeWidget(c), "crosses a panel border", r, panel.boundingRect());
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // Nested controls are skipped. The overlap must exceed 1 px both ways, so a shared
            // edge or a one-pixel seam passes.
            if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
            const QRect ra = InTop(a, top), rb = InTop(b, top);
            const QRect both = ra & rb;
            if (both.width() > 1 && both.height() > 1)
                add(DescribeWidget(a), "overlaps " + DescribeWidget(b), ra, rb);
        }
    for (QWidget* c : controls) {
        auto* b = qobject_cast<CPngBtn*>(c);
        if (!b || !b->Text().isEmpty() || !b->toolTip().isEmpty()) continue;
        if (!HasPicture(b->NormalImage())) continue;  // an invisible click area over a drawn text
        const QRect r = InTop(b, top);
        bool captioned = false;
        for (const DrawnText& t : rec.texts) {
            const QRect ink = t.ink.toAlignedRect();
            // Any text in the window counts as a caption. Its centre must lie within 12 px of the
            // button horizontally, with its top between 4 px above and 20 px below the button's
            // bottom; "beside" and "before" allow 16 px to the right or left within a band of 4 px
            // above and below.
            const bool below = ink.center().x() >= r.left() - 12 && ink.center().x() <= r.right() + 12 &&
                               ink.top() >= r.bottom() - 4 && ink.top() <= r.bottom() + 20;
            const bool beside = ink.left() >= r.right() - 2 && ink.left() <= r.right() + 16 &&
                                ink.center().y() >= r.top() - 4 && ink.center().y() <= r.bottom() + 4;
            const bool before = ink.right() <= r.left() + 2 && ink.right() >= r.left() - 16 &&
                                ink.center().y() >= r.top() - 4 && ink.center().y() <= r.bottom() + 4;
            if (below || beside || before) captioned = true;
        }
        if (!captioned) add(DescribeWidget(b), "is an icon without caption or tool tip", r);
    }
}

void CheckPlacement(QWidget* popup, const QRect& inside, const QString& insideName, const QString& where,
                    std::vector<LayoutFault>* faults) {
    // The frame geometry includes the window frame. A popup exactly flush with the rectangle's
    // edge still counts as inside.
    const QRect r = popup->frameGeometry();
    if (!inside.contains(r))
        faults->push_back({where, DescribeWidget(popup), "lies outside " + insideName, r, inside});
}

}  // namespace tarsel::gui::test
