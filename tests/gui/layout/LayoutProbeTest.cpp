// The layout check itself on small windows with one known fault each: it must report the fault,
// and report nothing on the same window laid out well.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <memory>

#include "LayoutProbe.h"
#include "gui/ui/PngBtn.h"
#include "gui/ui/UiTestUtil.h"

namespace tarsel::gui {
namespace {

// A dark window that draws one text into a box.
class TextPage : public QWidget {
  public:
    // The defaults make the good page: a short text in a box that starts inside the panel the loop
    // adds, drawn in light grey on the dark fill so its contrast stays above 4.5:1.
    QRect box{20, 20, 200, 24};
    QString text = "Pointer speed";
    QColor pen{200, 200, 200};

  protected:
    // The text goes through the QRect overload of QPainter::drawText, which TextBoxes.cpp
    // replaces, so the check learns the box and the size the whole text needs.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x17, 0x1a, 0x20));
        QFont f;
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(pen);
        // With TextWordWrap a box too narrow for the text makes it wrap into more lines, so a
        // short box is then reported as too small in height.
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }
};

// The button shows one solid-filled image for all three states and has no caption, so it counts as
// an icon without caption unless the case gives it a tool tip.
std::unique_ptr<CPngBtn> IconButton(QWidget* parent, QRect at) {
    QImage icon(at.size(), QImage::Format_ARGB32);
    icon.fill(QColor(0x43, 0x9c, 0xc8));
    auto b = std::make_unique<CPngBtn>(parent);
    b->SetImages(0, 0, at.width(), at.height(), &icon, &icon, &icon);
    b->setGeometry(at);
    b->show();
    return b;
}

struct Case {
    const char* name;
    std::function<void(TextPage&, std::vector<std::unique_ptr<CPngBtn>>&)> arrange;
    const char* finding;  // a part of the one finding expected; null: none
};

TEST(LayoutProbe, ReportsEachKindOfFaultAndNothingOnAGoodPage) {
    const Case cases[] = {
        {"good page", [](TextPage&, auto&) {}, nullptr},
        {"text wider than its box", [](TextPage& p, auto&) { p.box = QRect(20, 20, 40, 18); }, "needs"},
        {"wrapped text taller than its box",
         [](TextPage& p, auto&) {
             // At 14 pixels this text wraps to at least two lines in 120 pixels, more than the 18
             // pixels of height.
             p.box = QRect(20, 20, 120, 18);
             p.text = "Scroll one screen at a time";
         },
         "needs"},
        {"elided text", [](TextPage& p, auto&) { p.text = QString("Pointer sp") + QChar(0x2026); },
         "is elided"},
        {"dim text", [](TextPage& p, auto&) { p.pen = QColor(0x40, 0x44, 0x4c); }, "has contrast"},
        {"text under a control",
         [](TextPage& p, auto& buttons) {
             // The button covers x 30 to 49, over the start of the text at x 20; its tool tip
             // keeps the icon finding out.
             buttons.push_back(IconButton(&p, QRect(30, 22, 20, 20)));
             buttons.back()->setToolTip("Reset");
         },
         "lies under"},
        {"controls on top of each other",
         [](TextPage& p, auto& buttons) {
             // The two buttons share the rectangle x 60 to 69, y 70 to 79.
             buttons.push_back(IconButton(&p, QRect(40, 60, 30, 20)));
             buttons.push_back(IconButton(&p, QRect(60, 70, 30, 20)));
             buttons[0]->setToolTip("Add");
             buttons[1]->setToolTip("Delete");
         },
         "overlaps CPngBtn"},
        {"icon without caption or tool tip",
         [](TextPage& p, auto& buttons) { buttons.push_back(IconButton(&p, QRect(250, 60, 20, 20))); },
         "is an icon without caption or tool tip"},
        {"control outside the window",
         [](TextPage& p, auto& buttons) {
             // Its right edge at x 310 passes the page's width of 300.
             buttons.push_back(IconButton(&p, QRect(290, 60, 20, 20)));
             buttons.back()->setToolTip("Close");
         },
         "lies outside the window"},
        {"text across a panel border", [](TextPage& p, auto&) { p.box = QRect(120, 20, 160, 24); },
         "crosses a panel border"},
    };
    for (const Case& c : cases) {
        TextPage page;
        page.resize(300, 120);
        // Declared after the page so the buttons, its children, are deleted before it.
        std::vector<std::unique_ptr<CPngBtn>> buttons;
        c.arrange(page, buttons);
        page.show();
        test::Pump();
        test::LayoutOptions o;
        // The panel ends at x 199; the last case's box runs from 120 to 279 across that edge.
        o.panels.push_back(QRegion(10, 10, 190, 100));  // a panel around the text's usual place
        std::vector<test::LayoutFault> faults;
        test::CheckWindow(&page, c.name, o, &faults);
        if (!c.finding) {
            for (const auto& f : faults) ADD_FAILURE() << c.name << ": " << f.ToString().toStdString();
            continue;
        }
        bool found = false;
        // Only the expected finding is required; other faults in the same case do not fail it.
        for (const auto& f : faults) found |= f.ToString().contains(c.finding);
        EXPECT_TRUE(found) << c.name << ": no finding \"" << c.finding << "\"";
    }
}

}  // namespace
}  // namespace tarsel::gui
