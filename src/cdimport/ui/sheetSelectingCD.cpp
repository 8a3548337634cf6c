#include "cdimport/ui/sheetSelectingCD.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/Translations.h"
#include "app/globalProperties.h"
#include "platform/ui/ScreenFit.h"

namespace {

QPointer<sheetSelectingCD> s_sheet;

constexpr int kWidth = 485;
// The room between two rows of titles.
constexpr int kRowGap = 12;

// A caption shows a disc title literally: an ampersand is no shortcut mark.
QString literalCaption(const QString& title) { return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

sheetSelectingCD* sheetSelectingCD::instance(QWidget* parent)
{
    if (!s_sheet)
        s_sheet = new sheetSelectingCD(parent);
    return s_sheet;
}

sheetSelectingCD* sheetSelectingCD::existing() { return s_sheet; }

sheetSelectingCD::sheetSelectingCD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sheetSelectingCD"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    ScreenFit::keepWithin(this);
}

void sheetSelectingCD::Layout()
{
    // The window says what it is, to a screen reader and in the window list.
    setWindowTitle(QStringLiteral("Choose CD Entry"));
    setWindowFlags(Qt::Sheet | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void sheetSelectingCD::CreateControls() { _CreateControls0(); }

void sheetSelectingCD::_CreateControls0()
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto radio = [this](int index) {
        auto* b = new QRadioButton(this);
        b->setObjectName(QStringLiteral("RadioButton1"));
        b->setProperty("index", index);
        m_group->addButton(b, index);
        m_RadioButton1 << b;
        return b;
    };
    auto pushButton = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };

    // Created in this order, which is also the tab order.
    radio(0)->setChecked(true);
    radio(1);
    radio(2);
    radio(3);
    m_PushButton1 = pushButton(Translations::_buttonSelect(), "PushButton1");
    connect(m_PushButton1, &QPushButton::clicked, this, &sheetSelectingCD::PushButton1_Action);
    for (int i = 4; i < 10; ++i)
        radio(i);
    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setText(QString(Translations::_warningcdsfounds()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_Label1->setTextFormat(Qt::PlainText);
    m_Label1->setWordWrap(true);
    m_Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_PushButton2 = pushButton(Translations::_buttonNone(), "PushButton2");
    connect(m_PushButton2, &QPushButton::clicked, this, &sheetSelectingCD::PushButton2_Action);
    arrangeControls();
}

// The question at the top, the titles one under the other below it (they scroll where the screen is too low for
// them all), None and Select at the bottom right; every text takes the room it needs at the window's font.
void sheetSelectingCD::arrangeControls()
{
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("Titles"));
    auto* titles = new QVBoxLayout(rows);
    titles->setContentsMargins(28, 0, 0, 0);
    titles->setSpacing(kRowGap);
    for (QRadioButton* b : std::as_const(m_RadioButton1))
        titles->addWidget(b);
    titles->addStretch(1);
    m_titles = new QScrollArea(this);
    m_titles->setObjectName(QStringLiteral("TitlesScroll"));
    m_titles->setFrameShape(QFrame::NoFrame);
    m_titles->setWidgetResizable(true);
    m_titles->setFocusPolicy(Qt::NoFocus);
    m_titles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_titles->setWidget(rows);
    ScreenFit::nameScrollBars(m_titles);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {m_PushButton2, m_PushButton1}) {
        b->setMinimumWidth(95);
        buttons->addWidget(b);
    }
    buttons->setSpacing(19);

    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(17, 25, 31, 20);
    sheet->setSpacing(kRowGap);
    sheet->addWidget(m_Label1);
    sheet->addWidget(m_titles, 1);
    sheet->addLayout(buttons);
}

QSize sheetSelectingCD::sizeHint() const
{
    // Wide enough for the longest title, and as tall as all the titles shown, where the screen has the room.
    QSize hint = QDialog::sizeHint();
    if (m_titles && m_titles->widget()) {
        const QSize all = m_titles->widget()->sizeHint();
        hint.setHeight(hint.height() - m_titles->sizeHint().height() + all.height());
        hint.setWidth(std::max(hint.width() - m_titles->sizeHint().width() + all.width(), kWidth));
    }
    const QRect room = ScreenFit::room(this);
    return room.isEmpty() ? hint : hint.boundedTo(room.size());
}

QRadioButton* sheetSelectingCD::RadioButton1(int index) const
{
    return index >= 0 && index < m_RadioButton1.size() ? m_RadioButton1.at(index) : nullptr;
}

// Neither button is the default or the cancel button: Return and Escape choose nothing.
void sheetSelectingCD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing the sheet with the window's close box chooses none.
void sheetSelectingCD::closeEvent(QCloseEvent* event)
{
    if (!m_answered) {
        m_answered = true;
        globalProperties::userchoose = -1;
    }
    QDialog::closeEvent(event);
}

void sheetSelectingCD::PushButton1_Action()
{
    for (int k = 0; k < m_RadioButton1.size(); ++k) {
        if (m_RadioButton1.at(k)->isChecked())
            globalProperties::userchoose = k;
    }
    m_answered = true;
    close();
}

void sheetSelectingCD::PushButton2_Action()
{
    globalProperties::userchoose = -1;
    m_answered = true;
    close();
}

void sheetSelectingCD::chooseAmong(QWidget* parent, const QStringList& titles, std::function<void()> closed)
{
    sheetSelectingCD* sheet = instance(parent);
    const int count = int(qMin<qsizetype>(titles.size(), 10));
    for (int k = 0; k < count; ++k)
        sheet->RadioButton1(k)->setText(literalCaption(titles.at(k)));
    for (int k = 0; k < 10; ++k) {
        if (sheet->RadioButton1(k)->text().isEmpty())
            sheet->RadioButton1(k)->hide();
    }
    // As large as the titles shown need, within the screen.
    sheet->adjustSize();
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    sheet->open();
}
