// The window's texts and rows as the user sees them under the usual light theme, a dark desktop theme and a dark
// palette on the Fusion style: each text read from the rendered pixels against what is drawn behind it, and the
// selected and current rows against the others. The theme changes while the window is open, as it does when the
// user switches it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <ostream>

#include "CaseName.h"
#include "codecs/ui/CodecPanel.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "ui/TestQuavero.h"

namespace {

// Contrast as readability guides measure it, from the colours' relative luminance: 1 (the same) to 21.
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink of a text drawn in area over background: the pixel that stands out most from it. Smoothed edges only
// ever lie between the two, so the strongest pixel is the colour the text was drawn in.
QColor inkIn(const QImage& image, const QRect& area, const std::function<QColor(int y)>& background)
{
    QColor ink;
    double best = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double r = contrast(c, background(y));
            if (r > best) {
                best = r;
                ink = c;
            }
        }
    return ink;
}

// The dark desktop theme's style as far as the captions go: it draws the captions of check boxes and radio buttons
// in the button text colour, as desktop styles of that family do.
class ButtonTextCaptions : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (element == CE_CheckBoxLabel || element == CE_RadioButtonLabel)) {
            QStyleOptionButton caption(*button);
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                caption.palette.setColor(group, QPalette::WindowText,
                                         caption.palette.color(group, QPalette::ButtonText));
            QProxyStyle::drawControl(element, &caption, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

struct Theme {
    const char* name;
    std::function<QStyle*()> style; // none: the style the program starts with
    std::function<QPalette()> palette;
};
void PrintTo(const Theme& t, std::ostream* os) { *os << t.name; }

QPalette darkPalette(QColor window, QColor base, QColor text, QColor button, QColor highlight, QColor highlighted,
                     QColor disabledText)
{
    QPalette p(text, button, button.lighter(130), button.darker(150), button.darker(120), text, Qt::white, base,
               window);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlighted);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

const Theme kThemes[] = {
    {"Light", {}, [] { return QApplication::style()->standardPalette(); }},
    // The dark desktop theme's colours: window, base, text, buttons, selection.
    {"DesktopDark", [] { return new ButtonTextCaptions(QStyleFactory::create(QStringLiteral("Fusion"))); },
     [] {
         return darkPalette(QColor(0x35, 0x35, 0x35), QColor(0x2d, 0x2d, 0x2d), QColor(0xee, 0xee, 0xec),
                            QColor(0x3a, 0x3a, 0x3a), QColor(0x15, 0x53, 0x9e), Qt::white, QColor(0x91, 0x91, 0x90));
     }},
    {"FusionDark", [] { return QStyleFactory::create(QStringLiteral("Fusion")); },
     [] {
         return darkPalette(QColor(0x35, 0x35, 0x35), QColor(0x19, 0x19, 0x19), Qt::white, QColor(0x35, 0x35, 0x35),
                            QColor(0x2a, 0x82, 0xda), Qt::black, QColor(0x7f, 0x7f, 0x7f));
     }},
};

std::string themeName(const ::testing::TestParamInfo<Theme>& info) { return TestSupport::caseName(info.param.name); }

class PaletteContrast : public ::testing::TestWithParam<Theme> {
protected:
    TestQuavero app;
    MainWindow& window = app.window();
    QPalette previousPalette = QApplication::palette();
    QString previousStyle = QApplication::style()->name();

    void SetUp() override
    {
        app.services().queue.clear();
        window.Event_Open();
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        // The theme changes while the window is open.
        if (GetParam().style)
            QApplication::setStyle(GetParam().style());
        QApplication::setPalette(GetParam().palette());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        app.services().queue.clear();
        QApplication::setStyle(QStyleFactory::create(previousStyle));
        QApplication::setPalette(previousPalette);
    }

    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            QueueRow r = QueueRow::blank();
            r[colFileName] = QStringLiteral("song %1.flac").arg(i);
            r[colSourceFolder] = QStringLiteral("/music");
            r[colArtist] = QStringLiteral("Artist %1").arg(i);
            r[colAlbum] = QStringLiteral("Album");
            r[colSourceCodec] = QStringLiteral("FLAC");
            r[colDefaultCodec] = QStringLiteral("MP3");
            r[colBitrate] = QStringLiteral("1411 kb/s");
            r.thumbnail = QImage(128, 128, QImage::Format_RGB32);
            r.thumbnail.fill(QColor(200, 60, 40));
            app.services().queue.appendRow(r);
        }
    }
    void showPage(int page)
    {
        window.CoverPanel()->setCurrentIndex(page);
        QApplication::processEvents();
    }
};

// Every text of a queue row reads at 4.5:1 on its row; the selected row and the current row (while the list has
// the keyboard) stand at 3:1 from the others.
TEST_P(PaletteContrast, QueueRowsAndTheirTexts)
{
    addRows(3);
    showPage(MainWindow::PageListIndex);
    ListboxCanvas* list = window.ListboxCanvas();
    QWidget* view = list->viewport();
    const auto at = [](int row, int x, int y) { return QPoint(x, row * QueueList::kRowHeight + y); };
    // Row 1 selected; row 2 the current row, not selected, reached by clicks as the user does.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(1, 300, 40));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(2, 300, 40));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at(2, 300, 40));
    ASSERT_EQ(app.services().queue.selectedRows(), QList<int>{1});
    ASSERT_EQ(list->currentRow(), 2);
    ASSERT_TRUE(list->hasFocus());

    const QImage shot = view->grab().toImage();
    const int W = view->width();
    const QueueList::RowTextRoom room = QueueList::rowTextRoom(W);
    const auto body = [&](int row) { return shot.pixelColor(at(row, 112, 40)); };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QColor fill = body(row);
        const auto behind = [fill](int) { return fill; };
        const struct {
            const char* text;
            QRect area;
        } texts[] = {
            {"Artist", QRect(at(row, room.firstX, 4), QSize(60, 13))},
            {"Album", QRect(at(row, room.firstX, 19), QSize(60, 13))},
            {"Codec", QRect(at(row, room.secondX, 4), QSize(50, 13))},
            {"Bitrate", QRect(at(row, room.secondX, 19), QSize(50, 13))},
            {"codec route", QRect(at(row, room.routeX, 4), QSize(60, 13))},
        };
        for (const auto& t : texts) {
            const QColor ink = inkIn(shot, t.area, behind);
            EXPECT_GE(contrast(ink, fill), 4.5)
                << t.text << ": " << ink.name().toStdString() << " on " << fill.name().toStdString();
        }
    }
    EXPECT_GE(contrast(body(1), body(0)), 3.0) << body(1).name().toStdString() << " / " << body(0).name().toStdString();
    // The current row's outline, along its top edge, against its own fill and the rows around it.
    const QColor outline = shot.pixelColor(at(2, W / 2, 2));
    EXPECT_GE(contrast(outline, body(2)), 3.0) << outline.name().toStdString();
    EXPECT_GE(contrast(outline, body(0)), 3.0) << outline.name().toStdString();

    // Without the keyboard the outline goes.
    list->clearFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    EXPECT_EQ(view->grab().toImage().pixelColor(at(2, W / 2, 2)), body(2));
}

// The drop view's text, the count label on the top bar, the grid's frame round a selected cover and its ring round
// the current one.
TEST_P(PaletteContrast, DropViewCountLabelAndGridSelection)
{
    showPage(MainWindow::PageDropIndex);
    {
        QWidget* drop = window.DragCanvas();
        const QImage shot = drop->grab().toImage();
        const QColor surface = shot.pixelColor(4, 4);
        const int h = drop->height();
        const QColor ink = inkIn(shot, QRect(0, h / 2 + 72, drop->width(), 20), [surface](int) { return surface; });
        EXPECT_GE(contrast(ink, surface), 4.5) << ink.name().toStdString() << " on " << surface.name().toStdString();
    }
    {
        QLabel* count = window.filecountLabel();
        ASSERT_FALSE(count->text().isEmpty());
        const QImage bar = window.TopBar()->grab().toImage();
        const QRect area = count->geometry();
        // The bar shades from top to bottom: the text is read against the bar at its own height, beside it.
        const auto behind = [&bar, &area](int y) { return bar.pixelColor(area.left() + 1, y); };
        const QColor ink = inkIn(bar, area, behind);
        double weakest = 21;
        for (int y = area.top(); y <= area.bottom(); ++y)
            weakest = std::min(weakest, contrast(ink, behind(y)));
        EXPECT_GE(weakest, 4.5) << ink.name().toStdString();
    }
    {
        addRows(2);
        showPage(MainWindow::PageGridIndex);
        FGThumbnailCanvas* grid = window.MyCanvas();
        app.services().queue.selectOnly(0);
        QApplication::processEvents();
        const QImage shot = grid->grab().toImage();
        const QRect cell = grid->cellRect(0);
        ASSERT_FALSE(cell.isEmpty());
        const QColor frame = shot.pixelColor(cell.center().x(), cell.top());
        const QColor around = shot.pixelColor(cell.center().x(), cell.top() - 8);
        EXPECT_GE(contrast(frame, around), 3.0) << frame.name().toStdString() << " on " << around.name().toStdString();

        // The ring round the item the keyboard is on (item 1, moved to alone with Ctrl), on the grid's surface.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier);
        ASSERT_TRUE(grid->hasFocus());
        ASSERT_EQ(grid->CurrentIndex(), 1);
        const QImage focused = grid->grab().toImage();
        const QRect current = grid->cellRect(1);
        const QColor surface = focused.pixelColor(current.center().x(), current.top() - 9);
        const QColor ring =
            inkIn(focused, QRect(current.center().x(), current.top() - 7, 1, 6), [surface](int) { return surface; });
        EXPECT_GE(contrast(ring, surface), 3.0) << ring.name().toStdString() << " on " << surface.name().toStdString();
    }
}

// Every caption of the codec panel (labels, check boxes, radio buttons) reads at 4.5:1 on the panel.
TEST_P(PaletteContrast, CodecPanelCaptions)
{
    CodecPanel* panel = window.CodecPanel();
    int read = 0;
    for (int page = 0; page < panel->count(); ++page) {
        panel->setCurrentIndex(page);
        QWidget* canvas = panel->widget(page);
        canvas->layout()->activate();
        const QImage shot = canvas->grab().toImage();
        // The page's surface at each height, in its right-hand margin.
        const auto surface = [&shot](int y) { return shot.pixelColor(shot.width() - 4, y); };
        for (QWidget* w : canvas->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            auto* button = qobject_cast<QAbstractButton*>(w);
            const bool caption =
                (label && !label->text().isEmpty() && label->isVisibleTo(canvas))
                || ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && !button->text().isEmpty());
            if (!caption || !w->isEnabled())
                continue;
            QRect text = w->rect();
            if (button) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                text = w->style()->subElementRect(qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                                              : QStyle::SE_RadioButtonContents,
                                                  &option, button);
            }
            text.translate(w->mapTo(canvas, QPoint(0, 0)));
            const QColor ink = inkIn(shot, text, surface);
            const int middle = text.center().y();
            EXPECT_GE(contrast(ink, surface(middle)), 4.5)
                << "page " << page << " " << w->objectName().toStdString() << ": " << ink.name().toStdString() << " on "
                << surface(middle).name().toStdString();
            ++read;
        }
    }
    EXPECT_GT(read, 20);
}

INSTANTIATE_TEST_SUITE_P(Themes, PaletteContrast, ::testing::ValuesIn(kThemes), themeName);

} // namespace
