/*
 * Builds real codec panels and checks them against CodecDefaults::controls(), the table that says
 * which widgets, items and defaults they must have. Values travel through snapshots: snapshot()
 * reads the widgets, apply() writes them, and expectSameValues() compares two of them. Further
 * tests cover page order, fit, painting, text contrast and the names given to screen readers. Each
 * test makes its own panel, but the resources folder and the application palette are shared by the
 * whole process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "app/Resources.h"
#include "codecs/CodecDefaults.h"
#include "app/LiveSettings.h"
#include "codecs/ui/CodecPanel.h"
#include "platform/ToolPaths.h"

namespace {

// Returns void because ASSERT needs it. A failed ASSERT leaves this helper only; the calling test
// goes on.
void expectSameValues(const CodecSettings& actual, const CodecSettings& expected)
{
    EXPECT_EQ(actual.page, expected.page);
    // The loop walks the expected names and would not notice extra ones in actual; equal sizes
    // close that gap.
    EXPECT_EQ(actual.all().size(), expected.all().size());
    for (auto it = expected.all().constBegin(); it != expected.all().constEnd(); ++it) {
        const std::string name = it.key().toStdString();
        ASSERT_TRUE(actual.has(it.key())) << name;
        const ControlValue a = actual.value(it.key());
        // Index, text and checked are compared for every control, whatever its kind, so the fields
        // a control does not use must match as well.
        EXPECT_EQ(a.index, it.value().index) << name;
        EXPECT_EQ(a.text, it.value().text) << name;
        EXPECT_EQ(a.checked, it.value().checked) << name;
    }
}

TEST(CodecPanel, EveryControlIsAWidgetWithItsNameItemsAndDefault)
{
    CodecPanel panel;
    for (const CodecDefaults::Control& c : CodecDefaults::controls()) {
        const std::string name = c.name.toStdString();
        // findChild searches the whole tree below the panel by object name, so the page is checked
        // separately.
        QWidget* w = panel.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << name;
        // On the page of its codec.
        EXPECT_TRUE(panel.widget(c.page)->isAncestorOf(w)) << name;
        switch (c.kind) {
        case CodecDefaults::Kind::PopupMenu: {
            // qobject_cast gives null for a widget of another class, so a control built as the
            // wrong type fails here.
            auto* box = qobject_cast<QComboBox*>(w);
            ASSERT_NE(box, nullptr) << name;
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            EXPECT_EQ(items, c.items) << name;
            EXPECT_EQ(box->currentIndex(), c.defaultIndex) << name;
            break;
        }
        case CodecDefaults::Kind::CheckBox:
            ASSERT_NE(qobject_cast<QCheckBox*>(w), nullptr) << name;
            EXPECT_EQ(qobject_cast<QCheckBox*>(w)->text(), c.caption);
            break;
        case CodecDefaults::Kind::RadioButton:
            ASSERT_NE(qobject_cast<QRadioButton*>(w), nullptr) << name;
            EXPECT_EQ(qobject_cast<QRadioButton*>(w)->text(), c.caption);
            break;
        // A separator has no value or caption to compare; its presence and its page were checked
        // above.
        case CodecDefaults::Kind::Separator:
            break;
        }
        if (!c.labelName.isEmpty()) {
            auto* label = panel.findChild<QLabel*>(c.labelName);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->text(), c.labelText);
            // The buddy ties a label to its control, and PopUpMenusAreNamedByTheirLabels finds the
            // menus through it.
            EXPECT_EQ(label->buddy(), w);
        }
    }
    // Closes the circle: a panel nobody has touched must read back as the defaults.
    expectSameValues(panel.snapshot(), CodecDefaults::defaults());
}

TEST(CodecPanel, AccessorsReachTheNamedControls)
{
    CodecPanel panel;
    EXPECT_EQ(panel.audioMP3BitRate()->objectName(), "audioMP3BitRate");
    EXPECT_EQ(panel.audioChannelsWACPACK()->objectName(), "audioChannelsWACPACK");
    EXPECT_EQ(panel.audioCompressionLevelWAVPAC()->objectName(), "audioCompressionLevelWAVPAC");
    EXPECT_EQ(panel.audioChannelswmp2()->objectName(), "audioChannelswmp2");
    EXPECT_EQ(panel.OPUSCONSTRAINEDVBR()->objectName(), "OPUSCONSTRAINEDVBR");
    EXPECT_EQ(panel.AudioWavBEXTChunk()->objectName(), "AudioWavBEXTChunk");
    // MP3CBR exists but is a radio button, so asking for it as a pop-up menu gives null, not a
    // wrongly typed pointer.
    EXPECT_EQ(panel.popupMenu("MP3CBR"), nullptr);
    // On the WAVPACK page the sample rate comes before the channels menu above it in the tab order.
    EXPECT_EQ(panel.audioSampleRateWAVPACK()->nextInFocusChain(), panel.audioChannelsWACPACK());
    EXPECT_EQ(panel.control("noSuchControl"), nullptr);
}

TEST(CodecPanel, PagesAndCanvasesInCodecPageOrder)
{
    CodecPanel panel;
    // An ASSERT, because the loop below uses twelve pages and both name lists by index.
    ASSERT_EQ(panel.count(), 12);
    EXPECT_EQ(panel.currentIndex(), 0);
    EXPECT_EQ(panel.objectName(), "CodecPanel");
    const char* backgrounds[] = {"Canvas2",  "Canvas3",  "Canvas11", "Canvas13", "Canvas15", "Canvas17",
                                 "Canvas19", "Canvas22", "Canvas25", "Canvas27", "Canvas29", "Canvas31"};
    const QStringList logoNames{"Canvas5",  "Canvas6",  "Canvas12", "Canvas14", "Canvas16", "Canvas24",
                                "Canvas20", "Canvas23", "Canvas26", "Canvas28", "Canvas30", "Canvas32"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(panel.widget(i)->objectName(), backgrounds[i]);
        EXPECT_EQ(panel.logoCanvas(i)->objectName(), logoNames[i]);
        // The last page's logo canvas is slightly smaller than the other eleven.
        EXPECT_EQ(panel.logoCanvas(i)->size(), i == 11 ? QSize(74, 36) : QSize(75, 38)) << i;
    }
    panel.setCurrentIndex(11);
    EXPECT_EQ(panel.codecName(), "WAVPACK");
    // The page is part of the snapshot, so a saved state also brings back the codec chosen.
    EXPECT_EQ(panel.snapshot().page, 11);
}

TEST(CodecPanel, ApplyRestoresValuesAndKeepsWhatItCannotUse)
{
    CodecPanel panel;
    CodecSettings s;
    s.page = 2;
    s.setIndex("audioMP3BitRate", 6, "320kbit/s");
    // The text is given with its trailing space, just as the item has it.
    s.setIndex("audioOPUSPacketLoss", 13, "13 % ");
    s.setIndex("audioAACStereoMode", 3, "");    // the old padding item: not offered, so nothing changes
    s.setIndex("audioFLACLPC", -1, "Cholesky"); // no index: matched by text
    s.setChecked("MP3Bitreservoir", true);
    s.setChecked("MP3JointStereo", false);
    s.setChecked("MP3CBR", false); // the VBR partner becomes selected
    s.setChecked("OPUSCBR", true);
    // A name without a widget must be skipped without disturbing the rest.
    s.setChecked("noSuchControl", true);
    panel.apply(s);

    EXPECT_EQ(panel.currentIndex(), 2);
    EXPECT_EQ(panel.audioMP3BitRate()->currentText(), "320kbit/s");
    EXPECT_EQ(panel.audioOPUSPacketLoss()->currentIndex(), 13);
    // The menu has three items, 0 to 2. Index 3 with an empty text matches none of them, so the
    // default at 0 stays.
    EXPECT_EQ(panel.audioAACStereoMode()->currentIndex(), 0);
    EXPECT_EQ(panel.audioFLACLPC()->currentText(), "Cholesky");
    EXPECT_TRUE(panel.MP3Bitreservoir()->isChecked());
    EXPECT_FALSE(panel.MP3JointStereo()->isChecked());
    EXPECT_FALSE(panel.MP3CBR()->isChecked());
    EXPECT_TRUE(panel.MP3VBR()->isChecked());
    EXPECT_TRUE(panel.OPUSCBR()->isChecked());
    // The snapshot says nothing about OPUSVBR; it goes off because its partner was switched on.
    EXPECT_FALSE(panel.OPUSVBR()->isChecked());

    // A page outside 0 … 11 keeps the page; a snapshot applied to a fresh panel gives the same snapshot.
    CodecSettings bad;
    // One past the last page. This snapshot holds no controls, so the page is all that apply()
    // could change.
    bad.page = 12;
    panel.apply(bad);
    EXPECT_EQ(panel.currentIndex(), 2);
    CodecPanel other;
    other.apply(panel.snapshot());
    // The second panel started from the defaults, so the snapshots agree only if apply() carried
    // over each changed value.
    expectSameValues(other.snapshot(), panel.snapshot());
}

TEST(CodecPanel, LiveSettingsReadTheControlsAsTheyAreNow)
{
    {
        // Lives in its own block so that it is destroyed before the last check. The test never
        // hands it to LiveSettings; having a panel is enough.
        CodecPanel panel;
        panel.audioWAVBits()->setCurrentIndex(2);
        panel.setCurrentIndex(6);
        const CodecSettings s = LiveSettings::codec();
        EXPECT_EQ(s.page, 6);
        EXPECT_EQ(s.text("audioWAVBits"), "24 Bit");
    }
    // Once the panel is gone no stale snapshot is handed out.
    EXPECT_TRUE(LiveSettings::codec().all().isEmpty());
}

TEST(CodecPanel, EveryPageFitsThePanelWithoutClipping)
{
    CodecPanel panel;
    panel.resize(CodecPanel::PanelWidth, 421);
    for (int i = 0; i < panel.count(); ++i) {
        // The least size at which the layout can give each control its minimum; anything larger
        // than the panel would be cut off.
        const QSize need = panel.widget(i)->layout()->minimumSize();
        EXPECT_LE(need.width(), CodecPanel::PanelWidth) << "page " << i;
        EXPECT_LE(need.height(), 421) << "page " << i;
    }
}

TEST(CodecPanel, PaintsRuleAndPicturesAndToleratesMissingOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Kept so that the folder can be put back at the end, since later tests in the process use it
    // too.
    const QString saved = ToolPaths::resourcesFolder();
    ToolPaths::setResourcesFolder(dir.path()); // no pictures at all
    // The reset follows each change of folder or picture and comes before the next panel is built,
    // so pictures from earlier do not count.
    Resources::resetForTests();
    {
        CodecPanel panel;
        panel.resize(CodecPanel::PanelWidth, 421);
        for (int i = 0; i < panel.count(); ++i) {
            panel.setCurrentIndex(i);
            // grab() paints the widget without it being shown on a screen.
            const QImage shot = panel.grab().toImage();
            ASSERT_FALSE(shot.isNull());
            const qreal dpr = shot.devicePixelRatio();
            // The black rule in the page's last column, full height.
            EXPECT_EQ(shot.pixelColor(int((CodecPanel::PanelWidth - 1) * dpr), int(10 * dpr)), QColor(Qt::black));
            EXPECT_EQ(shot.pixelColor(int((CodecPanel::PanelWidth - 1) * dpr), int(410 * dpr)), QColor(Qt::black));
        }
    }

    // With a logo picture, the logo canvas shows it.
    QImage logo(150, 75, QImage::Format_RGB32);
    // One flat colour, so scaling the picture to the canvas leaves the middle pixel unchanged.
    logo.fill(QColor(200, 10, 10));
    ASSERT_TRUE(logo.save(dir.filePath("flaclogo.png")));
    Resources::resetForTests();
    {
        CodecPanel panel;
        panel.resize(CodecPanel::PanelWidth, 421);
        panel.setCurrentIndex(2);
        const QImage shot = panel.logoCanvas(2)->grab().toImage();
        const QColor mid = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        EXPECT_EQ(mid, QColor(200, 10, 10));
    }
    ToolPaths::setResourcesFolder(saved);
    Resources::resetForTests();
}

} // namespace

namespace {
// Contrast of two colours as screen readability guides measure it: 1 (same) to 21 (black on white).
double contrast(QColor a, QColor b)
{
    // Relative luminance: each channel is turned from its sRGB value into linear light, then
    // weighted. The weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The larger value goes on top, so the order of the arguments does not matter. White on black
    // is 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme: light text on dark surfaces, for as long as the object lives.
struct DarkTheme {
    // Initialised before the constructor body runs, so it holds the palette from before the
    // change.
    QPalette previous = QApplication::palette();
    DarkTheme()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        // Has to come after the plain WindowText call, which sets the colour for every group and
        // would overwrite this one.
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
        QApplication::setPalette(dark);
    }
    ~DarkTheme() { QApplication::setPalette(previous); }
};
} // namespace

TEST(CodecPanel, TextsOnThePanelStayReadableUnderADarkTheme)
{
    // Declared before the panel, so the panel is built under the dark palette and is destroyed
    // before the old one returns.
    DarkTheme theme;
    CodecPanel panel;
    panel.resize(CodecPanel::PanelWidth, 421);
    panel.show();
    int texts = 0;
    for (int page = 0; page < panel.count(); ++page) {
        panel.setCurrentIndex(page);
        QWidget* canvas = panel.widget(page);
        // Settles the geometry of the page just switched to, since the positions of its widgets
        // are read below.
        canvas->layout()->activate();
        // The surface the panel paints under its controls.
        QImage surface(canvas->size(), QImage::Format_RGB32);
        // With this flag alone the children are left out, so a pixel read under a text is
        // background and not part of a letter.
        canvas->render(&surface, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (QWidget* w : canvas->findChildren<QWidget*>()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            auto* label = qobject_cast<QLabel*>(w);
            // Keeps labels and buttons, but not a button that is part of a combo box.
            if (!(button || label) || (button && qobject_cast<QComboBox*>(w->parentWidget())))
                continue;
            if ((button ? button->text() : label->text()).isEmpty())
                continue;
            ++texts;
            const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
            // foregroundRole() is the role the widget draws its text in, so a palette set on the
            // widget or its page counts here.
            const QColor ink = w->palette().color(group, w->foregroundRole());
            const QPoint middle = w->mapTo(canvas, w->rect().center());
            const QColor under = surface.pixelColor(middle);
            // Disabled texts may be fainter. The theme's 0xee grey on a white surface would reach
            // about 1.05 / 0.905 = 1.16 and fail either limit.
            EXPECT_GE(contrast(ink, under), w->isEnabled() ? 4.5 : 2.5)
                << "page " << page << ": " << w->objectName().toStdString() << " " << ink.name().toStdString() << " on "
                << under.name().toStdString();
        }
    }
    // Without this the test would pass if the loops found no text at all.
    EXPECT_GT(texts, 0);
}

// Every pop-up menu of the codec pages is named for screen readers: by the label beside it, and one without a
// label by what it chooses.
TEST(CodecPanel, PopUpMenusAreNamedByTheirLabels)
{
    CodecPanel panel;
    int labelled = 0;
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        // Null both for a label without a buddy and for one whose buddy is another kind of
        // control; those are skipped.
        auto* menu = qobject_cast<QComboBox*>(label->buddy());
        if (!menu)
            continue;
        QString expected = label->text();
        // Removes a colon at the end together with the spaces around it, so "Quality : " would
        // become "Quality".
        expected.remove(QRegularExpression(QStringLiteral("\\s*:\\s*$")));
        EXPECT_EQ(menu->accessibleName(), expected.trimmed()) << menu->objectName().toStdString();
        ++labelled;
    }
    EXPECT_GT(labelled, 0);
    // These menus have no label to take a name from, so their names are spelled out.
    const struct {
        const char* menu;
        const char* name;
    } unlabelled[] = {
        {"audioMP3Channels", "Channels"},   {"audioMP3SampleRate", "Sample Rate"}, {"audioBitRateac3", "Bit Rate"},
        {"audioID3Version", "ID3 Version"}, {"audioac3floating", "Arithmetic"},    {"audioWAVBits", "Bit Depth"},
        {"audioFLACLPC", "LPC algorithm"},
    };
    for (const auto& u : unlabelled) {
        auto* menu = panel.findChild<QComboBox*>(u.menu);
        ASSERT_NE(menu, nullptr) << u.menu;
        EXPECT_EQ(menu->accessibleName(), u.name) << u.menu;
    }
    // Catches a menu that has neither a label nor an entry in the list above.
    for (QComboBox* menu : panel.findChildren<QComboBox*>())
        EXPECT_FALSE(menu->accessibleName().isEmpty()) << menu->objectName().toStdString();
}
