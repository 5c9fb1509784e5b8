#pragma once
// Input the way a user gives it to the real window: clicks and drags go to the top-level window at
// window coordinates and reach whatever widget lies there; choosers are opened and their menu
// entries clicked where they are drawn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "gui/ui/PngBtn.h"
#include "gui/ui/PngSlider.h"
#include "gui/ui/SkinMenu.h"
#include "gui/ui/UiTestUtil.h"

namespace tarsel::gui::test {

// The program folder of a product under data/products ("" = the demo product): inside `scratch`,
// the product's cfg.ini beside the demo's skins and texts (English beside cfg.ini, and the language
// folders the product lists).
inline std::string ProductFolder(const QString& scratch, const char* product) {
    if (!*product) return TARSEL_SOURCE_DIR "/data/";
    const std::string prog = scratch.toStdString() + "/prog/";
    QDir().mkpath(QString::fromStdString(prog));
    QFile::copy(QString(TARSEL_SOURCE_DIR "/data/products/%1/cfg.ini").arg(product),
                QString::fromStdString(prog + "cfg.ini"));
    QFile::link(TARSEL_SOURCE_DIR "/data/skins", QString::fromStdString(prog + "skins"));
    QFile::copy(TARSEL_SOURCE_DIR "/data/Text/en/text.xml", QString::fromStdString(prog + "text.xml"));
    QFile::link(TARSEL_SOURCE_DIR "/data/Text", QString::fromStdString(prog + "Text"));
    return prog;
}

inline QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }
inline QPoint InWindow(QWidget* w, QPoint local) { return w->mapTo(w->window(), local); }

// A left click at `local` of `w` (its centre by default), delivered through the window.
inline void ClickOn(QWidget* w, QPoint local) {
    QTest::mouseClick(WindowOf(w), Qt::LeftButton, {}, InWindow(w, local));
    Pump();
}
inline void ClickOn(QWidget* w) { ClickOn(w, QPoint(w->width() / 2, w->height() / 2)); }

// Drags a slider's thumb so that its centre lands on the track pixel `x`; returns the messages the
// page received.
inline std::vector<Msg> DragSlider(QWidget* page, CPngSliderBar* s, int x) {
    MsgSpy spy(page);
    CPngSlider& t = s->Thumb();
    const QPoint grab(t.width() / 2, t.height() / 2);
    const QPoint from = InWindow(&t, grab);
    const QPoint to = from + QPoint(x - (t.x() + t.width() / 2), 0);
    QTest::mousePress(WindowOf(s), Qt::LeftButton, {}, from);
    QTest::mouseMove(WindowOf(s), from + (to - from) / 2);
    QTest::mouseMove(WindowOf(s), to);
    QTest::mouseRelease(WindowOf(s), Qt::LeftButton, {}, to);
    Pump();
    return spy.msgs;
}

// Chooses entry `id` of a chooser through its menu: a click opens it, a click on the entry chooses.
inline void ChooseEntry(CComboBtn* combo, int id) {
    ClickOn(combo);
    auto* menu = qobject_cast<CSkinMenu*>(OpenSkinMenu());
    ASSERT_NE(menu, nullptr);
    for (int y = 0; y < menu->height(); ++y) {
        const int i = menu->IndexAt(QPoint(menu->width() / 2, y));
        if (i >= 0 && menu->ItemId(i) == static_cast<uint32_t>(id)) {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, QPoint(menu->width() / 2, y + 2));
            Pump();
            return;
        }
    }
    FAIL() << "no entry " << id;
}

}  // namespace tarsel::gui::test
