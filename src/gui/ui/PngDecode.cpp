#include "gui/ui/PngDecode.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "core/platform/PngPixels.h"

namespace tarsel::gui {

namespace {

// Pictures from this size on are decoded into memory mapped and filled in one go.
constexpr size_t kMapInOneGoBytes = 256 * 1024;

struct MappedPixels {
    void* data;
    size_t bytes;
};
void UnmapPixels(void* info) {
    auto* m = static_cast<MappedPixels*>(info);
    ::munmap(m->data, m->bytes);
    delete m;
}

QImage NewPixels(int width, int height, QImage::Format format) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes >= kMapInOneGoBytes) {
        void* p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p != MAP_FAILED)
            return QImage(static_cast<uchar*>(p), width, height, width * 4, format, UnmapPixels,
                          new MappedPixels{p, bytes});
    }
    return QImage(width, height, format);
}

// The file mapped in one go, its pages already in place (no fault of its own for each page).
class MappedFile {
  public:
    explicit MappedFile(const std::string& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= static_cast<uint64_t>(kPngMaxPixelBytes)) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                             fd, 0);
            if (p != MAP_FAILED)
                m_data = static_cast<const uint8_t*>(p), m_size = static_cast<size_t>(st.st_size);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (m_data) ::munmap(const_cast<uint8_t*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

  private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

}  // namespace

PngDecodeResult DecodePngFile(const std::string& file, QImage* out) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "0xAARRGGBB pixels are QImage's layout on this byte order");
    const MappedFile bytes(file);
    if (!bytes.Data()) return PngDecodeResult::NotHandled;
    QImage img;
    platform::PngInfo info;
    const auto allocate = [&img](const platform::PngInfo& i, size_t* stride) -> uint8_t* {
        img = NewPixels(static_cast<int>(i.width), static_cast<int>(i.height),
                        i.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (img.isNull()) return nullptr;
        *stride = static_cast<size_t>(img.bytesPerLine());
        return img.bits();
    };
    if (platform::DecodePng(bytes.Data(), bytes.Size(), static_cast<size_t>(kPngMaxPixelBytes), allocate,
                            &info) != platform::PngResult::Decoded)
        return PngDecodeResult::NotHandled;
    // A large picture without a single see-through pixel (a window or page background) is marked
    // as opaque: the same pixels, but drawn as a plain copy instead of blended pixel by pixel.
    if (info.alpha && info.opaque && static_cast<size_t>(img.sizeInBytes()) >= kMapInOneGoBytes)
        img.reinterpretAsFormat(QImage::Format_RGB32);
    if (info.hasDensity) {
        img.setDotsPerMeterX(static_cast<int>(info.dotsPerMetreX));
        img.setDotsPerMeterY(static_cast<int>(info.dotsPerMetreY));
    }
    *out = std::move(img);
    return PngDecodeResult::Decoded;
}

}  // namespace tarsel::gui
