#include "codecs/ui/CodecPanel.h"

#include "platform/ui/AccessibleNames.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <utility>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Resources.h"
#include "app/globalFunctions.h"
#include "codecs/CodecDefaults.h"
#include "app/LiveSettings.h"

namespace {

using CodecDefaults::Kind;

// The logo of each page, in page order.
QImage (*const pageLogos[CodecDefaults::pageCount])() = {
    Resources::MP3_logo, Resources::AAClogo3, Resources::flaclogo, Resources::alaclogo,
    Resources::ogglogo,  Resources::ac3logo,  Resources::wavlogo,  Resources::wmalogo,
    Resources::mp2logo,  Resources::AIFFlogo, Resources::OpusLogo, Resources::wavpacklogo,
};

// A page's background: a light shade of the theme's window colour at the top to a darker one at the bottom, and a
// black rule down the page's last column.
class CodecPageCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Shades of the theme's window colour: the texts and the controls on the page keep the theme's colours,
        // so they read on it under a light or a dark theme alike.
        QPainter p(this);
        const QColor window = palette().color(QPalette::Window);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0.0, window.lighter(104));
        shade.setColorAt(1.0, window.darker(106));
        p.fillRect(rect(), shade);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(width() - 1, 0, width() - 1, height());
    }
};

// A page's codec logo: the top-left 150 × 75 pixels of the logo picture stretched over the canvas.
class CodecLogoCanvas : public QWidget {
public:
    CodecLogoCanvas(QImage (*picture)(), QWidget* parent) : QWidget(parent), m_picture(picture) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage logo = m_picture();
        if (logo.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), logo, QRectF(0, 0, 150, 75));
    }

private:
    QImage (*m_picture)();
};

// A point of the panel's layout is one logical pixel here, for places, sizes and text sizes alike, so the texts
// keep their proportion to the 170-point-wide panel.
void setPointSize(QWidget* w, int points)
{
    QFont f = w->font();
    f.setPixelSize(points);
    w->setFont(f);
}

// A control at the desktop's text size, as large as the panel's width lets its caption show whole: with a large
// desktop font it takes the largest size that fits, never one below the panel's own.
void fitToPanel(QWidget* w, int width)
{
    QFont f = w->font();
    while (w->sizeHint().width() > width && f.pixelSize() != CodecDefaults::textPointSize) {
        const int pixels = QFontInfo(f).pixelSize() - 1;
        if (pixels < CodecDefaults::textPointSize)
            break;
        f.setPixelSize(pixels);
        w->setFont(f);
    }
}

QComboBox* makePopupMenu(const CodecDefaults::Control& c, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    setPointSize(box, CodecDefaults::textPointSize);
    box->addItems(c.items);
    box->setCurrentIndex(c.defaultIndex);
    // The closed menu may be narrower than its longest item; the open list always shows every item whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(1);
    int widest = 0;
    for (const QString& item : c.items)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(item));
    box->view()->setMinimumWidth(widest + 40);
    return box;
}

QLabel* makeLabel(const CodecDefaults::Control& c, int pointSize, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(c.labelText, parent);
    label->setObjectName(c.labelName);
    setPointSize(label, pointSize);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

// What the pop-up menus that stand without a label beside them choose: their items say it ("44100Hz", "Stereo"),
// but a screen reader needs the menu's own name, which a label that is not shown gives it. Matched within the
// menu's control name.
constexpr std::pair<const char*, const char*> kUnlabelledMenus[] = {
    {"Channels", "Channels"},      {"SampleRate", "Sample Rate"}, {"BitRate", "Bit Rate"},
    {"ID3Version", "ID3 Version"}, {"floating", "Arithmetic"},    {"WAVBits", "Bit Depth"},
};

// The panel whose snapshot LiveSettings hands out.
QPointer<CodecPanel>& registeredPanel()
{
    static QPointer<CodecPanel> p;
    return p;
}

} // namespace

CodecPanel::CodecPanel(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("CodecPanel"));
    setFixedWidth(PanelWidth);
    for (int page = 0; page < CodecDefaults::pageCount; ++page)
        buildPage(page);
    nameMenusForScreenReaders();
    setCurrentIndex(0);

    registeredPanel() = this;
    QPointer<CodecPanel> self(this);
    LiveSettings::setCodecProvider([self] { return self ? self->snapshot() : CodecSettings{}; });
}

CodecPanel::~CodecPanel()
{
    if (registeredPanel() == this || registeredPanel().isNull())
        LiveSettings::setCodecProvider({});
}

void CodecPanel::buildPage(int pageIndex)
{
    const CodecDefaults::Page& info = CodecDefaults::pages()[pageIndex];

    auto* page = new CodecPageCanvas(this);
    page->setObjectName(info.backgroundCanvas);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 7, 6);
    column->setSpacing(5);

    auto* logo = new CodecLogoCanvas(pageLogos[pageIndex], page);
    logo->setObjectName(info.logoCanvas);
    logo->setFixedSize(info.logoWidth, info.logoHeight);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    m_logos << logo;

    // Rows of a label and its control share a grid, so their labels line up; the radio buttons of a page get a
    // grid of their own, as their captions need more room than a pop-up menu.
    QGridLayout* grid = nullptr;
    bool gridHoldsRadios = false;
    auto gridFor = [&](bool forRadios) {
        if (!grid || gridHoldsRadios != forRadios) {
            grid = new QGridLayout;
            grid->setHorizontalSpacing(4);
            grid->setVerticalSpacing(5);
            grid->setColumnStretch(1, 1);
            column->addLayout(grid);
            gridHoldsRadios = forRadios;
        }
        return grid;
    };

    QButtonGroup* radios = nullptr;
    for (const CodecDefaults::Control& c : CodecDefaults::controlsOfPage(pageIndex)) {
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Separator: {
            auto* rule = new QFrame(page);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Sunken);
            w = rule;
            break;
        }
        case Kind::PopupMenu:
            w = makePopupMenu(c, page);
            break;
        case Kind::CheckBox: {
            auto* box = new QCheckBox(c.caption, page);
            if (!c.keepsDefaultTextSize)
                setPointSize(box, CodecDefaults::textPointSize);
            else
                fitToPanel(box, PanelWidth - 13);
            box->setChecked(c.defaultChecked);
            w = box;
            break;
        }
        case Kind::RadioButton: {
            auto* radio = new QRadioButton(c.caption, page);
            setPointSize(radio, CodecDefaults::textPointSize);
            if (!radios) {
                radios = new QButtonGroup(page);
                radios->setExclusive(true);
            }
            radios->addButton(radio);
            radio->setChecked(c.defaultChecked);
            w = radio;
            break;
        }
        }
        w->setObjectName(c.name);
        if (!c.toolTip.isEmpty())
            w->setToolTip(c.toolTip);
        if (c.hasValue())
            m_controls.insert(c.name, w);

        const bool isRadio = c.kind == Kind::RadioButton;
        if (!c.labelName.isEmpty()) {
            QGridLayout* g = gridFor(isRadio);
            const int row = g->rowCount();
            g->addWidget(makeLabel(c, info.labelPointSize, w, page), row, 0);
            g->addWidget(w, row, 1);
        } else if (isRadio) {
            QGridLayout* g = gridFor(true);
            g->addWidget(w, g->rowCount(), 1); // under the first button of its group
        } else {
            grid = nullptr;
            column->addWidget(w);
        }
    }
    column->addStretch(1);

    // On the WAVPACK page the sample rate comes before the channels in the tab order.
    if (pageIndex == 11)
        QWidget::setTabOrder(audioSampleRateWAVPACK(), audioChannelsWACPACK());

    addWidget(page);
}

QWidget* CodecPanel::control(const QString& name) const { return m_controls.value(name); }

void CodecPanel::nameMenusForScreenReaders()
{
    AccessibleNames::nameControlsAfterTheirLabels(this);
    for (QComboBox* menu : findChildren<QComboBox*>()) {
        if (!menu->accessibleName().isEmpty())
            continue;
        for (const auto& [part, name] : kUnlabelledMenus) {
            if (menu->objectName().contains(QLatin1String(part), Qt::CaseInsensitive)) {
                AccessibleNames::addUnshownLabel(menu, QString::fromLatin1(name));
                break;
            }
        }
    }
}

QComboBox* CodecPanel::popupMenu(const QString& name) const { return qobject_cast<QComboBox*>(control(name)); }

QAbstractButton* CodecPanel::button(const QString& name) const { return qobject_cast<QAbstractButton*>(control(name)); }

QComboBox* CodecPanel::popupMenu(const CodecMenuKey& key) const { return popupMenu(CodecKeys::control(key)); }

QAbstractButton* CodecPanel::button(const CodecButtonKey& key) const { return button(CodecKeys::control(key)); }

QWidget* CodecPanel::backgroundCanvas(int page) const { return widget(page); }

QWidget* CodecPanel::logoCanvas(int page) const { return page >= 0 && page < m_logos.size() ? m_logos[page] : nullptr; }

QString CodecPanel::codecName() const { return globalFunctions::codecNameForPage(currentIndex()); }

CodecSettings CodecPanel::snapshot() const
{
    CodecSettings s;
    s.page = currentIndex();
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        if (auto* box = qobject_cast<QComboBox*>(it.value()))
            s.setIndex(it.key(), box->currentIndex(), box->currentText());
        else if (auto* b = qobject_cast<QAbstractButton*>(it.value()))
            s.setChecked(it.key(), b->isChecked());
    }
    return s;
}

void CodecPanel::apply(const CodecSettings& settings)
{
    if (settings.page >= 0 && settings.page < count())
        setCurrentIndex(settings.page);

    // Radio buttons given as not selected are handled after the selected ones, so a pair given both ways ends
    // with the selected one.
    QList<QAbstractButton*> deselected;
    for (auto it = settings.all().constBegin(); it != settings.all().constEnd(); ++it) {
        QWidget* w = control(it.key());
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            const ControlValue& v = it.value();
            if (v.index >= 0 && v.index < box->count())
                box->setCurrentIndex(v.index);
            else if (const int found = box->findText(v.text, Qt::MatchExactly); !v.text.isEmpty() && found >= 0)
                box->setCurrentIndex(found);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            if (it.value().checked)
                radio->setChecked(true);
            else
                deselected << radio;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setChecked(it.value().checked);
        }
    }
    for (QAbstractButton* radio : deselected) {
        if (!radio->isChecked())
            continue;
        // Select the first partner that the settings do not also give as not selected.
        const QList<QAbstractButton*> group = radio->group() ? radio->group()->buttons() : QList<QAbstractButton*>{};
        for (QAbstractButton* partner : group) {
            if (partner != radio && !deselected.contains(partner)) {
                partner->setChecked(true);
                break;
            }
        }
    }
}
