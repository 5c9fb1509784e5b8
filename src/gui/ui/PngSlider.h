#pragma once
// Skinned slider: a track window (CPngSliderBar) holding a thumb window (CPngSlider). Positions run
// from min to max (inclusive) and are either spread evenly over the track or placed at explicit
// pixels (a scale); a value map gives each position its value. The page hears of changes by posted
// messages: kMsgSliderSet (0x800, position committed) and kMsgSliderMove (0x801, value under the
// thumb while dragging), wParam = value, lParam = the track's slider id.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "gui/ui/Pixels.h"

namespace tarsel::gui {

constexpr int kMaxScalePoints = 260;

// ---- pure geometry (no windows) ----
// Position under pixel p along a track of length L. With scale points: the nearest point (ties go
// to the later one). Without: evenly spread. Clamped to [min, max].
int PositionFromPixel(int p, int length, int min, int max, const std::vector<int>& scale);
// Pixel of the thumb's centre for a position.
int PixelFromPosition(int position, int length, int min, int max, const std::vector<int>& scale);
// N points spread over a track of length L for a thumb of size T (pages use T = 10). Shows
// "Scale num too much" when they cannot be told apart and computes them anyway.
std::vector<int> average_scale_on_bar(int length, int thumbSize, int count);
// value / 10 with one decimal ("%0.1f").
std::string FormatTenths(int value);

class CPngSliderBar;

class CPngSlider : public QWidget {
    Q_OBJECT
  public:
    explicit CPngSlider(CPngSliderBar* track);

    void SetRange(int min, int max);
    void SetValueMap(const std::vector<int>& values);
    const std::vector<int>& ValueMap() const { return m_valueMap; }
    // Shows "CPngSlider::SetScalePos  dwScale and Range unmatch!" when the count does not match the
    // range, and stores the points anyway (at most 260).
    void SetScalePos(const std::vector<int>& points);
    const std::vector<int>& Scale() const { return m_scale; }
    void SetPos(int value, bool notify);
    int GetValue() const;
    int Position() const { return m_nCur; }
    int Min() const { return m_nMin; }
    int Max() const { return m_nMax; }
    // Value of a position (the position itself without map); 0 outside the range or the map.
    int ValueOfPosition(int position) const;
    void SetThumbPicture(const QImage& picture);
    void SetTrackImage(const QImage* trackImage) {
        m_pTrackImage = trackImage;
        update();
    }
    void SetSolidBackground(GdiColour c) {
        m_clrSolid = c;
        update();
    }
    void SetLiveNotify(bool on) { m_bLiveNotify = on; }
    void SetSliderEnabled(bool on) { m_bEnabled = on; }
    void SetCrossOffset(int y) { m_nCrossOffset = y; }
    bool Dragging() const { return m_bDragging; }
    int TrackLength() const;
    int PixelOf(int position) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    int ThumbLength() const { return width(); }
    int PositionUnderThumb() const;

    CPngSliderBar* m_track;
    bool m_bLiveNotify = false;
    std::vector<int> m_valueMap;
    std::vector<int> m_scale;
    int m_nCrossOffset = 0;
    const QImage* m_pTrackImage = nullptr;
    GdiColour m_clrSolid = 0;
    QImage m_imgThumb;
    QPoint m_dragStart;
    int m_nMin = 0, m_nMax = 10, m_nCur = 0;
    bool m_bEnabled = true;
    bool m_bDragging = false;
    int m_nLastLive = 0;
};

class CPngSliderBar : public QWidget {
    Q_OBJECT
  public:
    explicit CPngSliderBar(QWidget* parent = nullptr);

    CPngSlider& Thumb() { return *m_thumb; }
    const CPngSlider& Thumb() const { return *m_thumb; }
    void SetPos(int value, bool notify) { m_thumb->SetPos(value, notify); }
    int GetValue() const { return m_thumb->GetValue(); }
    int SliderId() const { return m_nSliderId; }
    int WindowId() const { return m_nWindowId; }
    void SetNotifyOnSet(bool on) { m_bNotifyOnSet = on; }
    bool NotifyOnSet() const { return m_bNotifyOnSet; }
    void SetIgnoreClicks(bool on) { m_bIgnoreClicks = on; }
    void SetFrameDebug(bool on) {
        m_bFrameDebug = on;
        update();
    }
    void SetFillExtent(int px);
    int FillExtent() const { return m_nFill; }
    bool HasFilledImage() const { return HasPic(m_imgFilled); }
    const QImage& TrackImage() const { return m_imgTrack; }
    const QImage& FilledImage() const { return m_imgFilled; }
    // Builds the track (and filled) image from the page background's area and the pictures.
    void BuildImages(const QImage* pageBackground, const QRect& backgroundSource, const QImage& trackPicture,
                     const QImage* filledPicture);
    void SetScaleMark(const QImage* mark) {
        m_imgMark = mark ? *mark : QImage();
        update();
    }
    QImage Render() const;

    // Creation (see CreateSlider).
    bool CreateTrack(QWidget* page, const QRect& trackRect, int windowId, int sliderId,
                     const QImage& thumbPicture);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

  private:
    static bool HasPic(const QImage& i) { return i.width() > 0; }
    friend class CPngSlider;

    CPngSlider* m_thumb;
    QImage m_imgTrack;
    QImage m_imgFilled;
    int m_nFill = 0;
    QImage m_imgMark;
    int m_nMarkCross = 0;
    QPoint m_trackOffset;
    bool m_bFrameDebug = false;
    int m_nWindowId = 0;
    int m_nSliderId = 0;
    bool m_bNotifyOnSet = false;
    bool m_bIgnoreClicks = false;

  public:
    void SetTrackOffset(QPoint p) { m_trackOffset = p; }
};

// Builds a horizontal slider on `page`. Messages: "Slider img is null" / "File not exist: %s"
// (title "Error") and false when the thumb or track picture is missing.
bool CreateSlider(CPngSliderBar* track, QWidget* page, const QImage& thumbPicture, const QImage* scaleMark,
                  const QImage* pageBackground, int min, int max, int windowId, int sliderId,
                  const std::string& trackFile, const std::string* filledFile, const QPoint* trackOffset,
                  const QRect& backgroundSource, const QRect& trackRect);
// Re-skins up to two sliders of a page with bar.png, bar_ov.png and slider2.png.
void ReskinSliders(QWidget* page, const QImage* pageBackground, CPngSliderBar* const* tracks, int count);

}  // namespace tarsel::gui
