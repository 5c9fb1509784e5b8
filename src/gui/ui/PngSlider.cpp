/*
 * Skin-picture slider: a CPngSliderBar track widget owns a CPngSlider thumb as its child. A thumb
 * position is mapped to a pixel either linearly or through a list of per-position pixel points
 * (the scale), and mapped to a value either as itself or through an optional value map. The thumb
 * posts kMsgSliderSet and kMsgSliderMove to its track, and the track's event handler hands them on
 * to its parent page with the slider id. CreateSlider builds a track in a fixed order: the track
 * window, then the pictures, range, start position, scale marks and live notification.
 */
#include "gui/ui/PngSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "core/config/GlobalVars.h"
#include "core/platform/Hooks.h"
#include "gui/ui/Picture.h"
#include "gui/ui/SkinPaths.h"
#include "gui/ui/UiMessage.h"

namespace tarsel::gui {

namespace {
constexpr GdiColour kFrameRed = 0x0000FF;
constexpr GdiColour kTickEvery50 = 0xFF0000;
constexpr GdiColour kTickEvery10 = 0xFFFFFF;
}  // namespace

// With a scale, the result is the index of the nearest scale point. Without one, the pixel is
// rounded to the nearer whole-pixel step, e.g. p=47, length 100, range 0..10: q=4, unit=10,
// |47-40|=7 > |47-50|=3, so the result is 5.
int PositionFromPixel(int p, int length, int min, int max, const std::vector<int>& scale) {
    int result = min;
    if (!scale.empty()) {
        size_t best = 0;
        int bestDist = std::abs(p - scale[0]);
        for (size_t i = 1; i < scale.size(); ++i) {
            const int d = std::abs(p - scale[i]);
            if (d <= bestDist) {  // equal distance: the later point wins
                best = i;
                bestDist = d;
            }
        }
        result = min + static_cast<int>(best);
    } else {
        const int range = max - min;
        if (range > 0 && length > 0) {
            // q is truncated, and unit counts whole pixels per position, so rounding compares the
            // pixel against multiples of unit.
            const int q = range * p / length;
            const int unit = length / range;
            result = min + q;
            if (std::abs(p - unit * q) > std::abs(p - unit * (q + 1))) ++result;
        }
    }
    // Pixels before the track or past its end clamp to the range ends.
    if (result < min) result = min;
    if (result > max) result = max;
    return result;
}

// Inverse of PositionFromPixel. A position outside the scale gives pixel 0. The linear step is
// truncated, so length 105 with range 10 puts position 10 at pixel 100.
int PixelFromPosition(int position, int length, int min, int max, const std::vector<int>& scale) {
    const int i = position - min;
    if (!scale.empty()) {
        if (i < 0 || static_cast<size_t>(i) >= scale.size()) return 0;
        return scale[static_cast<size_t>(i)];
    }
    const int range = max - min;
    if (range <= 0) return 0;  // a one-position range sits at the start of the track
    return (length / range) * i;
}

// The first point sits at the thumb centre and the last at length minus half a thumb; inner points
// are step apart, and leftover pixels add 1 to odd indices. Example: length 100, thumb 10, count 4
// gives step 30, extra 2 and points 5, 36, 66, 95.
std::vector<int> average_scale_on_bar(int length, int thumbSize, int count) {
    if (count <= 0) return {};
    if (count == 1) return {thumbSize / 2};  // a single point has no spacing to compute
    const int n = count - 1;
    const int step = (length - thumbSize) / n;
    // The warning does not stop the build; the points are still filled in.
    if (step <= 0) platform::ShowMessage("Scale num too much", "Warning");
    std::vector<int> p(static_cast<size_t>(count));
    p[0] = thumbSize / 2;
    p[static_cast<size_t>(n)] = length - thumbSize / 2;
    int extra = (length - thumbSize / 2 - n * step) / 2;
    if (extra < 0) extra = 0;
    for (int i = 1; i < n; ++i) {
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(i - 1)] + step;
        if (extra > 0 && (i % 2) == 1) {
            p[static_cast<size_t>(i)] += 1;
            --extra;
        }
    }
    return p;
}

// Tenths shown with one decimal, e.g. 123 becomes "12.3" and -5 becomes "-0.5".
std::string FormatTenths(int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0.1f", value / 10.0);
    return buf;
}

// ---------------------------------------------------------------------------------------------

CPngSlider::CPngSlider(CPngSliderBar* track) : QWidget(track), m_track(track) {
    setFocusPolicy(Qt::TabFocus);
}

void CPngSlider::SetRange(int min, int max) {
    m_nMin = min;
    m_nMax = max;
}

void CPngSlider::SetValueMap(const std::vector<int>& values) {
    // Entries past kMaxScalePoints are dropped.
    m_valueMap.assign(values.begin(), values.begin() + std::min<size_t>(values.size(), kMaxScalePoints));
}

void CPngSlider::SetScalePos(const std::vector<int>& points) {
    // A scale needs one point per position (max - min + 1). A mismatch only warns, and the points
    // are stored anyway.
    if (static_cast<int>(points.size()) != m_nMax - m_nMin + 1)
        platform::ShowMessage("CPngSlider::SetScalePos  dwScale and Range unmatch!", "Warning");
    m_scale.assign(points.begin(), points.begin() + std::min<size_t>(points.size(), kMaxScalePoints));
    // The track draws the scale marks, so it must repaint.
    m_track->update();
}

int CPngSlider::TrackLength() const { return m_track->width(); }

int CPngSlider::PixelOf(int position) const {
    return PixelFromPosition(position, TrackLength(), m_nMin, m_nMax, m_scale);
}

// Outside the range the value is 0; without a map a position is its own value.
int CPngSlider::ValueOfPosition(int position) const {
    if (position < m_nMin || position > m_nMax) return 0;
    if (m_valueMap.empty()) return position;
    const size_t i = static_cast<size_t>(position - m_nMin);
    return i < m_valueMap.size() ? m_valueMap[i] : 0;
}

int CPngSlider::GetValue() const { return ValueOfPosition(m_nCur); }

// Takes a value, not a position. With a map, the position is the index of the first equal entry
// plus min, and a value not in the map changes nothing.
void CPngSlider::SetPos(int value, bool notify) {
    int position = value;
    if (!m_valueMap.empty()) {
        auto it = std::find(m_valueMap.begin(), m_valueMap.end(), value);
        if (it == m_valueMap.end()) return;
        position = m_nMin + static_cast<int>(it - m_valueMap.begin());
    }
    // A position outside the range falls back to min.
    if (position < m_nMin || position > m_nMax) position = m_nMin;
    m_nCur = position;
    const int px = PixelOf(position);
    // The thumb is centred on the position's pixel, at the fixed vertical offset.
    move(px - width() / 2, m_nCrossOffset);
    update();
    if (m_track->HasFilledImage()) m_track->SetFillExtent(px + 1);
    // The message goes to the track, whose event() forwards it to the page.
    if (notify)
        PostUiMessage(m_track, kMsgSliderSet, static_cast<uintptr_t>(GetValue()), m_track->SliderId());
}

void CPngSlider::SetThumbPicture(const QImage& picture) {
    m_imgThumb = picture.copy();
    // The thumb takes its picture's size only when there is a picture; otherwise it keeps its
    // size.
    if (HasPicture(m_imgThumb)) resize(m_imgThumb.size());
    update();
}

int CPngSlider::PositionUnderThumb() const {
    return PositionFromPixel(x() + width() / 2, TrackLength(), m_nMin, m_nMax, m_scale);
}

// geometry() is the thumb's rectangle in track coordinates. Drawing that part of the track image
// first lets the thumb's see-through pixels show the track beneath.
void CPngSlider::paintEvent(QPaintEvent*) {
    QImage off(size(), QImage::Format_ARGB32);
    off.fill(Qt::transparent);
    QPainter p(&off);
    if (m_clrSolid != 0)
        p.fillRect(off.rect(), QColorFromGdi(m_clrSolid));
    else if (m_pTrackImage && HasPicture(*m_pTrackImage))
        p.drawImage(QPoint(0, 0), *m_pTrackImage, geometry());
    if (HasPicture(m_imgThumb)) p.drawImage(0, 0, m_imgThumb);
    p.end();
    QPainter(this).drawImage(0, 0, off);
}

void CPngSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_bEnabled) return;
    // Grabbing the mouse keeps the drag going when the cursor leaves the thumb.
    grabMouse();
    m_bDragging = true;
    m_dragStart = e->position().toPoint();
}

void CPngSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!m_bDragging) return;
    // Both points are in thumb coordinates and the thumb moves with the cursor, so dx is the
    // movement since the last event.
    const int dx = e->position().toPoint().x() - m_dragStart.x();
    int left = x() + dx;
    if (left < 0) left = 0;
    // Keeps the whole thumb inside the track.
    if (left + width() > TrackLength()) left = TrackLength() - width();
    move(left, y());
    if (m_bLiveNotify) {
        const int value = ValueOfPosition(PositionUnderThumb());
        // Only changes of value are posted while dragging.
        if (value != m_nLastLive) {
            PostUiMessage(m_track, kMsgSliderMove, static_cast<uintptr_t>(value), m_track->SliderId());
            m_nLastLive = value;
        }
    }
    // During a drag the fill reaches the thumb's left edge; SetPos later sets it to the centre
    // pixel + 1.
    if (m_track->HasFilledImage()) m_track->SetFillExtent(left);
}

void CPngSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_bDragging || e->button() != Qt::LeftButton) return;
    m_bDragging = false;
    releaseMouse();
    const int before = GetValue();
    const int value = ValueOfPosition(PositionUnderThumb());
    // Release snaps the thumb to the nearest position and notifies only if the value changed.
    SetPos(value, value != before);
    m_nLastLive = 0;
}

// ---------------------------------------------------------------------------------------------

CPngSliderBar::CPngSliderBar(QWidget* parent) : QWidget(parent), m_thumb(new CPngSlider(this)) {}

void CPngSliderBar::SetFillExtent(int px) {
    // Negative extents become 0, so nothing of the filled picture is drawn.
    m_nFill = px < 0 ? 0 : px;
    update();
}

bool CPngSliderBar::CreateTrack(QWidget* page, const QRect& trackRect, int windowId, int sliderId,
                                const QImage& thumbPicture) {
    setParent(page);
    setGeometry(trackRect);
    m_nWindowId = windowId;
    m_nSliderId = sliderId;
    // Scale marks are drawn from one pixel above the track's vertical middle.
    m_nMarkCross = trackRect.height() / 2 - 1;
    if (HasPicture(thumbPicture)) {
        m_thumb->SetThumbPicture(thumbPicture);
    } else {
        m_thumb->SetThumbPicture(QImage());  // an empty thumb, owned by the thumb itself
        // Without a picture the thumb is a 1x1 widget.
        m_thumb->resize(1, 1);
    }
    m_thumb->move(0, 0);
    m_thumb->raise();
    m_thumb->show();
    show();
    return true;
}

void CPngSliderBar::BuildImages(const QImage* pageBackground, const QRect& src, const QImage& trackPicture,
                                const QImage* filledPicture) {
    // Only the part of the track picture that fits the widget is used.
    const int tw = std::min(trackPicture.width(), width());
    const int th = std::min(trackPicture.height(), height());
    auto build = [&](const QImage& pic) -> QImage {
        if (!HasPicture(pic) || src.width() <= 0 || src.height() <= 0) return {};
        const bool hasBg = pageBackground && HasPicture(*pageBackground);
        // With a background, a source rectangle smaller than the picture part yields no image at
        // all.
        if (hasBg && (src.width() < tw || src.height() < th)) return {};
        QImage out(src.size(), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter p(&out);
        if (hasBg) p.drawImage(QPoint(0, 0), *pageBackground, src);
        p.drawImage(m_trackOffset, pic, QRect(0, 0, tw, th));
        return out;
    };
    m_imgTrack = build(trackPicture);
    m_imgFilled = filledPicture ? build(*filledPicture) : QImage();
    // The thumb paints the part of this image under itself, so a rebuild shows in the thumb too.
    m_thumb->SetTrackImage(&m_imgTrack);
    update();
}

QImage CPngSliderBar::Render() const {
    QImage off(size().isEmpty() ? QSize(1, 1) : size(), QImage::Format_ARGB32);
    off.fill(Qt::transparent);
    QPainter p(&off);
    if (HasPic(m_imgTrack)) p.drawImage(0, 0, m_imgTrack);
    // The filled picture covers the track from its left edge up to m_nFill pixels.
    if (HasPic(m_imgFilled) && m_nFill > 0)
        p.drawImage(QPoint(0, 0), m_imgFilled, QRect(0, 0, m_nFill, m_imgFilled.height()));
    const auto& scale = m_thumb->Scale();
    if (HasPic(m_imgMark)) {
        for (int pt : scale)
            p.drawImage(pt + m_trackOffset.x() - m_imgMark.width() / 2, m_nMarkCross, m_imgMark);
    }
    if (m_bFrameDebug) {
        p.setPen(QColorFromGdi(kFrameRed));
        p.drawRect(0, 0, width() - 1, height() - 1);
        if (!scale.empty()) {
            for (size_t i = 0; i < scale.size(); ++i) {
                // Every 50th and every 10th scale point gets its own colour.
                const GdiColour c = i % 50 == 0 ? kTickEvery50 : i % 10 == 0 ? kTickEvery10 : kFrameRed;
                p.setPen(QColorFromGdi(c));
                p.drawLine(scale[i], 0, scale[i], height() - 1);
            }
        } else {
            const int range = m_thumb->Max() - m_thumb->Min();
            if (range > 0) {
                p.setPen(QColorFromGdi(kFrameRed));
                const int step = width() / range;
                for (int i = 0; i < range; ++i) p.drawLine(i * step, 0, i * step, height() - 1);
            }
        }
    }
    p.end();
    return off;
}

void CPngSliderBar::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Render()); }

void CPngSliderBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_bIgnoreClicks) return;
    CPngSlider& t = *m_thumb;
    const int pos = PositionFromPixel(e->position().toPoint().x(), width(), t.Min(), t.Max(), t.Scale());
    const int value = t.ValueOfPosition(pos);
    t.SetPos(value, m_bNotifyOnSet);
    if (HasFilledImage()) SetFillExtent(t.PixelOf(t.Position()) + 1);
    // With NotifyOnSet, SetPos already posted through the thumb; otherwise the track posts itself.
    // Either way, one message reaches the page per click.
    if (!m_bNotifyOnSet) PostUiMessage(this, kMsgSliderSet, static_cast<uintptr_t>(value), m_nSliderId);
}

bool CPngSliderBar::event(QEvent* e) {
    if (e->type() == UiMessageEvent::EventType()) {
        // The thumb's notifications are handed on to the page with this track's slider id.
        auto* m = static_cast<UiMessageEvent*>(e);
        // Any other message falls through to QWidget.
        if (m->Msg() == kMsgSliderSet || m->Msg() == kMsgSliderMove) {
            PostUiMessage(parentWidget(), m->Msg(), m->WParam(), m_nSliderId);
            return true;
        }
    }
    return QWidget::event(e);
}

bool CreateSlider(CPngSliderBar* track, QWidget* page, const QImage& thumbPicture, const QImage* scaleMark,
                  const QImage* pageBackground, int min, int max, int windowId, int sliderId,
                  const std::string& trackFile, const std::string* filledFile, const QPoint* trackOffset,
                  const QRect& backgroundSource, const QRect& trackRect) {
    // Fails with a message box when the thumb or track picture is missing or no track is given.
    // The filled picture is optional.
    if (!HasPicture(thumbPicture)) {
        platform::ShowMessage("Slider img is null", "Error");
        return false;
    }
    const std::string trackPath = GetSkinFolder() + trackFile;
    const QImage trackPic = LoadPicture(trackPath);
    if (!HasPicture(trackPic)) {
        platform::ShowMessage("File not exist: " + trackPath, "Error");
        return false;
    }
    QImage filledPic;
    if (filledFile) filledPic = LoadPicture(GetSkinFolder() + *filledFile);
    if (!track) {
        platform::ShowMessage("Create slider failed", "Warrning");
        return false;
    }
    track->CreateTrack(page, trackRect, windowId, sliderId, thumbPicture);
    if (trackOffset) track->SetTrackOffset(*trackOffset);
    track->BuildImages(pageBackground, backgroundSource, trackPic,
                       HasPicture(filledPic) ? &filledPic : nullptr);
    track->Thumb().SetRange(min, max);
    // The scale is not set yet, so the start position is placed linearly.
    track->Thumb().SetPos(min, track->NotifyOnSet());
    track->SetScaleMark(scaleMark);
    track->Thumb().SetLiveNotify(true);
    track->SetFrameDebug(app::gVar.opt.FrameDebug != 0);
    return true;
}

void ReskinSliders(QWidget* page, const QImage* pageBackground, CPngSliderBar* const* tracks, int count) {
    const std::string f = GetSkinFolder();
    const QImage bar = LoadPicture(f + "bar.png");
    const QImage filled = LoadPicture(f + "bar_ov.png");
    const QImage thumb = LoadPicture(f + "slider2.png");
    // Only the first two tracks are re-skinned; tracks that are null or not under the page are
    // skipped.
    for (int i = 0; i < count && i < 2; ++i) {
        CPngSliderBar* t = tracks[i];
        if (!t || !page || !page->isAncestorOf(t)) continue;
        // The background source is the track's own rectangle in page coordinates.
        const QRect r(t->mapTo(page, QPoint(0, 0)), t->size());
        if (HasPicture(bar)) t->BuildImages(pageBackground, r, bar, HasPicture(filled) ? &filled : nullptr);
        if (HasPicture(thumb)) t->Thumb().SetThumbPicture(thumb);
        // Re-applying the value without notice re-places the thumb and the fill for the new
        // pictures.
        t->Thumb().SetPos(t->GetValue(), false);
        t->update();
    }
}

}  // namespace tarsel::gui
