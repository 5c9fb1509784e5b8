// Every text that the program's own pages draw into a box passes through here: these definitions
// take the place of the toolkit's for the code linked into this test program (the window code is a
// static library), hand the whole text and its box to the layout check, then draw as the toolkit
// does. Qt's own widgets are not affected; the recording paint engine sees their texts.
#include "TextBoxes.h"

#include <dlfcn.h>

#include <QPainter>

namespace tarsel::gui::test {
TextBoxObserver& TextBoxHook() {
    static TextBoxObserver hook;
    return hook;
}
}  // namespace tarsel::gui::test

void QPainter::drawText(const QRect& r, int flags, const QString& text, QRect* br) {
    using Fn = void (*)(QPainter*, const QRect&, int, const QString&, QRect*);
    static const Fn real =
        reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "_ZN8QPainter8drawTextERK5QRectiRK7QStringPS0_"));
    if (auto& hook = tarsel::gui::test::TextBoxHook()) hook(this, QRectF(r), flags, text);
    real(this, r, flags, text, br);
}

void QPainter::drawText(const QRectF& r, int flags, const QString& text, QRectF* br) {
    using Fn = void (*)(QPainter*, const QRectF&, int, const QString&, QRectF*);
    static const Fn real =
        reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "_ZN8QPainter8drawTextERK6QRectFiRK7QStringPS0_"));
    if (auto& hook = tarsel::gui::test::TextBoxHook()) hook(this, r, flags, text);
    real(this, r, flags, text, br);
}
