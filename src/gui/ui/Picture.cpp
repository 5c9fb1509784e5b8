#include "gui/ui/Picture.h"

#include <sys/stat.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/config/GlobalVars.h"
#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "gui/ui/PngDecode.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/SkinPaths.h"

namespace tarsel::gui {

namespace {
// Decoded pictures by file. Building the window loads the same skin files many times (the main
// background for the window and for each page, the check boxes, the DPI tiles), and decoding them
// is most of the work before the first frame. A file whose size or time changed is read again.
// QImage shares its pixels: whoever paints into a loaded picture gets a copy of its own.
// A file is decoded outside the lock, so that a picture decoded ahead on the preload thread does
// not hold up the others; whoever wants a file that is being decoded waits for that decoding.
struct CachedPicture {
    QImage image;
    off_t size = 0;
    timespec mtime{};
    bool loading = false;  // being decoded by another thread
};
std::mutex g_pictureMutex;
std::condition_variable g_pictureDecoded;
std::unordered_map<std::string, CachedPicture> g_pictures;

// The thread that decodes pictures ahead of their first use, one file after another; it ends when
// nothing is left to decode and is joined before the cache goes.
struct Preloader {
    std::mutex mutex;
    std::deque<std::pair<std::string, bool>> queue;  // file, decoded by the direct decoder only
    bool running = false;
    std::thread thread;
    ~Preloader() { Wait(); }
    void Wait() {
        std::thread t;
        {
            std::lock_guard lock(mutex);
            queue.clear();
            t = std::move(thread);
        }
        if (t.joinable()) t.join();
    }
};
Preloader g_preloader;

// The common kind of skin PNG is decoded directly; anything else by Qt's reader, unless only the
// direct decoder may run (before the application object exists, Qt's reader must not be used).
bool DecodePicture(const std::string& file, QImage* out, bool directOnly) {
    if (DecodePngFile(file, out) == PngDecodeResult::Decoded) return true;
    return !directOnly && QImageReader(QString::fromStdString(file)).read(out);
}

// A file the direct decoder cannot take is left out of the cache when `directOnly`: the next
// LoadPicture decodes it with Qt's reader.
QImage LoadPictureAs(const std::string& path, bool directOnly) {
    if (path.empty()) return {};
    std::string found = path;
    struct stat st {};
    if (::stat(found.c_str(), &st) != 0) {
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos)
            found = platform::FindFileNoCase(path.substr(0, slash + 1), path.substr(slash + 1));
        if (found.empty() || ::stat(found.c_str(), &st) != 0) return {};
    }
    std::unique_lock lock(g_pictureMutex);
    g_pictureDecoded.wait(lock, [&] {
        const auto it = g_pictures.find(found);
        return it == g_pictures.end() || !it->second.loading;
    });
    {
        const CachedPicture& c = g_pictures[found];
        if (!c.image.isNull() && c.size == st.st_size && c.mtime.tv_sec == st.st_mtim.tv_sec &&
            c.mtime.tv_nsec == st.st_mtim.tv_nsec)
            return c.image;
    }
    g_pictures[found].loading = true;
    lock.unlock();
    QImage img;
    const bool ok = DecodePicture(found, &img, directOnly);
    lock.lock();
    if (ok)
        g_pictures[found] = {img, st.st_size, st.st_mtim, false};
    else
        g_pictures.erase(found);
    lock.unlock();
    g_pictureDecoded.notify_all();
    return ok ? img : QImage();
}
}  // namespace

QImage LoadPicture(const std::string& path) { return LoadPictureAs(path, false); }

void PreloadPictures(std::vector<std::string> paths, bool beforeApplication) {
    Preloader& p = g_preloader;
    std::lock_guard lock(p.mutex);
    for (std::string& f : paths) p.queue.emplace_back(std::move(f), beforeApplication);
    if (p.running || p.queue.empty()) return;
    p.running = true;
    if (p.thread.joinable()) p.thread.join();  // it has left its loop already
    p.thread = std::thread([&p] {
        for (;;) {
            std::pair<std::string, bool> next;
            {
                std::lock_guard l(p.mutex);
                if (p.queue.empty()) {
                    p.running = false;
                    return;
                }
                next = std::move(p.queue.front());
                p.queue.pop_front();
            }
            LoadPictureAs(next.first, next.second);
        }
    });
}

void WaitPicturePreload() { g_preloader.Wait(); }

QImage CropPicture(const QImage& src, int x, int y, int width, int height) {
    if (src.isNull() || width <= 0 || height <= 0 || x < 0 || y < 0) return {};
    if (x + width > src.width() || y + height > src.height()) return {};
    return src.copy(x, y, width, height);
}

namespace {
QImage NewArgb(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}
}  // namespace

QImage ComposePicture(const QImage* background, const QImage& foreground, int fgX, int fgY, int fgW, int fgH,
                      int bgX, int bgY, int width, int height) {
    const bool hasBg = background && HasPicture(*background);
    if (hasBg && (width < fgW || height < fgH)) return {};
    if (width <= 0 || height <= 0) return {};
    QImage out = NewArgb(width, height);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (hasBg) p.drawImage(QPoint(0, 0), *background, QRect(bgX, bgY, width, height));
    if (HasPicture(foreground)) p.drawImage(QPoint(0, 0), foreground, QRect(fgX, fgY, fgW, fgH));
    p.end();
    return out;
}

QImage CropWithTint(const QImage* src, int left, int top, int right, int bottom,
                    std::optional<GdiColour> colour, uint8_t alpha) {
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0) return {};
    QImage out = NewArgb(w, h);
    QPainter p(&out);
    if (src && HasPicture(*src)) p.drawImage(QPoint(0, 0), *src, QRect(left, top, w, h));
    if (colour) p.fillRect(QRect(0, 0, w, h), QColorFromGdi(*colour, alpha));
    p.end();
    return out;
}

MaskResult LoadMask(const std::string& picturePath, const std::string& maskPath, const QImage* pageBackground,
                    const std::string& maskStem, bool showMissing, bool buildBuffers) {
    MaskResult r;
    QImage picture = LoadPicture(picturePath);
    r.normal = picture;
    if (HasPicture(picture) && pageBackground && HasPicture(*pageBackground)) {
        const int w = picture.width();
        const int h = picture.height();
        QImage composed = ComposePicture(pageBackground, picture, 0, 0, w, h, 0, 0, w, h);
        if (HasPicture(composed)) r.normal = composed;
    }
    if (!buildBuffers) return r;
    r.colours = ColourBufferFromImage(r.normal);
    const QImage mask = LoadPicture(maskPath);
    if (!HasPicture(mask)) {
        if (showMissing) platform::ShowMessage(maskStem + " is not exist", "");
        return r;
    }
    if (mask.width() != r.normal.width() || mask.height() != r.normal.height()) {
        platform::ShowMessage("the size of " + maskStem + " is not equals m_imgNormal", "");
        r.closeMainWindow = true;
        return r;
    }
    r.mask = MaskFromImage(mask);
    return r;
}

QRegion RegionFromPicture(const QImage& picture, uint32_t flattenArgb, uint32_t key, uint8_t tolerance) {
    if (!HasPicture(picture)) return {};
    QImage flat(picture.size(), QImage::Format_ARGB32);
    flat.fill(QColor::fromRgba(flattenArgb));
    {
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    // Rectangles are joined in blocks, as a large picture gives many runs.
    constexpr size_t kBlock = 2000;
    const auto runs = OpaqueRuns(flat, key, tolerance);
    QRegion result;
    for (size_t i = 0; i < runs.size(); i += kBlock) {
        QRegion block;
        const size_t end = std::min(runs.size(), i + kBlock);
        block.setRects(runs.data() + i, static_cast<int>(end - i));
        result += block;
    }
    return result;
}

void CenterOnParent(QWidget* w, int width, int height) {
    if (!w) return;
    QWidget* parent = w->parentWidget();
    if (!parent) return;
    const QRect p = parent->window()->frameGeometry();
    const int x = p.left() + (p.width() - width) / 2;
    const int y = p.top() + (p.height() - height) / 2;
    w->setGeometry(x, y, width, height);
}

namespace {
std::unique_ptr<QFont> g_appFont;   // the face of appfont.ttf, once the file is registered
std::unique_ptr<QFont> g_fallback;  // the dialog face at weight 600, when there is none
int g_appFontId = -1;

int ProgramFontPixels() { return app::gVar.opt.FontSize > 0 ? app::gVar.opt.FontSize : 14; }
}  // namespace

bool LoadAppFont() {
    UnloadAppFont();
    const auto& opt = app::gVar.opt;
    const std::string path = platform::FindFileNoCase(ProgramFolder(), "appfont.ttf");
    if (opt.FontName.empty() || !platform::FileExists(path)) {
        app::Log("Font: %s; the dialog face at weight 600 is used",
                 opt.FontName.empty() ? "no FontName" : "no appfont.ttf");
        return false;
    }
    g_appFontId = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    if (g_appFontId < 0) {
        // The file is there but is no font the desktop can load: the face named in cfg.ini does not
        // exist, so the fallback is used (a font of that name would be an arbitrary substitute).
        app::Log("Font: %s could not be registered; the dialog face at weight 600 is used", path.c_str());
        return false;
    }
    g_appFont = std::make_unique<QFont>(QString::fromStdString(opt.FontName));
    g_appFont->setPixelSize(ProgramFontPixels());
    g_appFont->setWeight(QFont::Thin);  // weight 90 of 1000
    app::Log("Font: %s registered, face \"%s\"", path.c_str(), opt.FontName.c_str());
    return true;
}

void UnloadAppFont() {
    if (g_appFontId >= 0) QFontDatabase::removeApplicationFont(g_appFontId);
    g_appFontId = -1;
    g_appFont.reset();
    g_fallback.reset();
}

const QFont* AppFont() { return g_appFont.get(); }

const QFont* UiFont() {
    if (g_appFont) return g_appFont.get();
    // One shared fallback object, made on first use (and again when FontSize changed).
    const int px = ProgramFontPixels();
    if (!g_fallback || g_fallback->pixelSize() != px)
        g_fallback = std::make_unique<QFont>(OwnFont(px, QFont::DemiBold));
    return g_fallback.get();
}

QFont OwnFont(int pixelHeight, int weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelHeight);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QColor QColorFromGdi(GdiColour c, int alpha) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), alpha); }

namespace {
// Moves the top-level window of the watched widget while the left button is held on its bare
// background. The platform's own window move is used where it exists (a real desktop), else the
// window is moved by the mouse delta.
class BackgroundDragger : public QObject {
  public:
    explicit BackgroundDragger(QWidget* w) : QObject(w), m_widget(w) {}

  protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != m_widget) return false;
        switch (ev->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(ev);
                if (me->button() != Qt::LeftButton) return false;
                DestroyMenuEx();
                QWidget* top = m_widget->window();
                if (top->windowHandle() && top->windowHandle()->startSystemMove()) return false;
                m_dragging = true;
                m_pressGlobal = me->globalPosition().toPoint();
                m_windowStart = top->pos();
                return false;
            }
            case QEvent::MouseMove: {
                if (!m_dragging) return false;
                auto* me = static_cast<QMouseEvent*>(ev);
                m_widget->window()->move(m_windowStart + (me->globalPosition().toPoint() - m_pressGlobal));
                return false;
            }
            case QEvent::MouseButtonRelease:
                m_dragging = false;
                return false;
            default:
                return false;
        }
    }

  private:
    QWidget* m_widget;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};
}  // namespace

void EnableDragByBackground(QWidget* w) {
    if (w) w->installEventFilter(new BackgroundDragger(w));
}

}  // namespace tarsel::gui
