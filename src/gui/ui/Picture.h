#pragma once
// Skin pictures: loading, cutting, composing and tinting, masks for the lighting preview, window
// shapes, the program font and the drag-by-background helper of caption-less windows.
// A picture is a QImage; it counts as present only when its width is greater than 0. Every
// intermediate picture is 32-bit ARGB (straight alpha); every draw is an unscaled copy blended by
// alpha.
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/ui/Pixels.h"

class QWidget;

namespace tarsel::gui {

inline bool HasPicture(const QImage& img) { return img.width() > 0; }

// Loads a picture; the file name is matched without regard to case. A missing or unreadable file
// gives a null picture (width 0), never an error.
QImage LoadPicture(const std::string& path);
// Decodes `paths` into the picture cache on a helper thread, in this order, so that the first
// LoadPicture of each finds it ready (or waits only for the rest of its decoding). Files asked for
// while a preload runs are decoded after the ones before them. `beforeApplication`: asked before
// the Qt application object exists, when only the direct PNG decoder may run; a file it cannot
// take is decoded by the first LoadPicture instead.
void PreloadPictures(std::vector<std::string> paths, bool beforeApplication = false);
// Drops what is still queued and waits for the file being decoded.
void WaitPicturePreload();
// Copy of an area, in the source's format; null when the area is empty or not inside the source.
QImage CropPicture(const QImage& src, int x, int y, int width, int height);
// New ARGB picture width x height: the background's area (bgX, bgY) at (0, 0) when a background is
// given, then the foreground's area (fgX, fgY, fgW, fgH) at (0, 0). Null when a background is given
// and the result is smaller than the foreground area.
QImage ComposePicture(const QImage* background, const QImage& foreground, int fgX, int fgY, int fgW, int fgH,
                      int bgX, int bgY, int width, int height);
// New ARGB picture (right-left) x (bottom-top): the source area when given, then, when a colour is
// given, the whole picture filled with that colour at `alpha`.
QImage CropWithTint(const QImage* src, int left, int top, int right, int bottom,
                    std::optional<GdiColour> colour, uint8_t alpha);

struct MaskResult {
    QImage normal;                 // the device picture composed onto its page background
    std::vector<uint8_t> mask;     // one weight byte per pixel of `normal`; empty: nothing lit
    std::vector<uint8_t> colours;  // R, G, B per pixel of `normal`
    bool closeMainWindow = false;  // the mask has another size than `normal`
};
// Loads the device picture and its mask (SkinMaskPath) for a lighting preview. `maskStem` is "ms_mk" or
// "pd_mk" (used in the messages). `showMissing`: tell the user when the mask file is absent.
// `buildBuffers`: fill the colour and mask buffers at all (the pad view skips this without preview).
MaskResult LoadMask(const std::string& picturePath, const std::string& maskPath, const QImage* pageBackground,
                    const std::string& maskStem, bool showMissing, bool buildBuffers = true);

// Window shape from a picture: the union of the runs of pixels not within [key, key + tolerance]
// (see OpaqueRuns for how the key number is read). The picture is first flattened onto
// `flattenArgb` (0xAARRGGBB).
QRegion RegionFromPicture(const QImage& picture, uint32_t flattenArgb, uint32_t key, uint8_t tolerance);

// Moves `w` (a top-level) to the middle of its parent window's frame; nothing without a parent.
void CenterOnParent(QWidget* w, int width, int height);

// The program font: the face FontName of appfont.ttf in the program folder (weight 90), made when
// FontName is set and the file can be registered; true then. The log says which font is used.
bool LoadAppFont();
void UnloadAppFont();
// The program font, or null when there is none (controls then use their own fonts).
const QFont* AppFont();
// The user-interface font the windows draw their own texts with: the program font, else one shared
// object of the dialog face at weight 600 and FontSize pixels (never null).
const QFont* UiFont();
// The font a control uses by itself when there is no program font ("MS Shell Dlg" stands for the
// desktop's sans face here): pixel height, weight.
QFont OwnFont(int pixelHeight, int weight = QFont::Normal);

// Lets the user move a caption-less window by dragging the bare background of `w`: a left press on
// `w` itself (not on a child) closes any open skinned menu and moves `w->window()`.
void EnableDragByBackground(QWidget* w);

// QColor from a GDI colour.
QColor QColorFromGdi(GdiColour c, int alpha = 255);

}  // namespace tarsel::gui
