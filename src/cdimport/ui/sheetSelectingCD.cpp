#include "cdimport/ui/sheetSelectingCD.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/Translations.h"
#include "app/globalProperties.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TextRoom.h"

namespace {

QPointer<sheetSelectingCD> s_sheet;

constexpr int kWidth = 485;
constexpr int kHeight = 425;
// Tops of the ten rows; two gaps are one pixel wider.
constexpr int kRowTops[10] = {69, 99, 129, 159, 189, 220, 250, 280, 310, 341};
// The height that shows the first `count` rows.
int heightFor(int count) { return 30 * count + 119; }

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
    // Within the screen's room once framed by the window manager: no larger, and no larger a least size.
    ScreenFit::keepWithin(this, [this] {
        fitToScreen();
        ScreenFit::fitWithin(this);
    });
}

void sheetSelectingCD::Layout()
{
    // The window says what it is, to a screen reader and in the window list.
    setWindowTitle(QStringLiteral("Choose CD Entry"));
    setWindowFlags(Qt::Sheet | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

void sheetSelectingCD::CreateControls()
{
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("Titles"));
    _CreateControls0();
}

void sheetSelectingCD::_CreateControls0()
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto radio = [this](int index) {
        auto* b = new QRadioButton(m_page);
        b->setObjectName(QStringLiteral("RadioButton1"));
        b->setProperty("index", index);
        m_group->addButton(b, index);
        m_RadioButton1 << b;
        return b;
    };
    auto pushButton = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, m_page);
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
    m_Label1 = new QLabel(m_page);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setText(QString(Translations::_warningcdsfounds()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_Label1->setTextFormat(Qt::PlainText);
    m_Label1->setWordWrap(true);
    m_Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_PushButton2 = pushButton(Translations::_buttonNone(), "PushButton2");
    connect(m_PushButton2, &QPushButton::clicked, this, &sheetSelectingCD::PushButton2_Action);
    arrangeControls();
}

// The controls sit on a page that fills the window and scrolls where the screen is too small for it.
void sheetSelectingCD::arrangeControls()
{
    m_titles = new QScrollArea(this);
    m_titles->setObjectName(QStringLiteral("TitlesScroll"));
    m_titles->setFrameShape(QFrame::NoFrame);
    m_titles->setWidgetResizable(true);
    m_titles->setFocusPolicy(Qt::NoFocus);
    m_titles->setWidget(m_page);
    m_page->installEventFilter(this);
    ScreenFit::nameScrollBars(m_titles);
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(m_titles);
    fitRows(kHeight);
}

void sheetSelectingCD::fitRows(int height)
{
    m_items.clear();
    const auto add = [this](QWidget* control, const QRect& place, int locks) {
        Placement::Item item;
        item.place = place;
        item.need = TextRoom::needed(control);
        item.locks = locks;
        item.shown = control->isVisibleTo(this);
        if (control == m_Label1)
            item.heightForWidth = [label = m_Label1](int width) { return label->heightForWidth(width); };
        m_items << item;
    };
    for (int k = 0; k < m_RadioButton1.size(); ++k)
        add(m_RadioButton1.at(k), QRect(45, kRowTops[k], 420, 18), Placement::LockLeft | Placement::LockTop);
    add(m_Label1, QRect(17, 25, 383, 37), Placement::LockLeft | Placement::LockTop);
    // Select and None keep their distance to the right (31) and bottom (20) edges.
    const int buttons = Placement::LockRight | Placement::LockBottom;
    add(m_PushButton1, QRect(kWidth - 126, height - 40, 95, 20), buttons);
    add(m_PushButton2, QRect(kWidth - 240, height - 40, 95, 20), buttons);
    m_grown = Placement::grow(QSize(kWidth, std::max(height, 64)), m_items);
    fitToScreen();
    resize(m_grown.size.boundedTo(m_room.isValid() ? m_room : m_grown.size));
    placeControls();
}

void sheetSelectingCD::fitToScreen()
{
    const QRect room = ScreenFit::room(this);
    m_room = room.isEmpty() ? QSize() : room.size();
    // The sheet as large as its rows need, unless the screen is smaller: then its titles scroll.
    m_page->setMinimumSize(m_grown.size);
    setMinimumSize(m_room.isValid() ? m_grown.size.boundedTo(m_room) : m_grown.size);
}

void sheetSelectingCD::placeControls()
{
    const QList<QWidget*> controls = controlsInOrder();
    const QList<QRect> places = Placement::placesAt(m_grown, m_items, m_page->size().expandedTo(m_grown.size));
    for (qsizetype i = 0; i < controls.size() && i < places.size(); ++i)
        controls.at(i)->setGeometry(places.at(i));
}

QList<QWidget*> sheetSelectingCD::controlsInOrder() const
{
    QList<QWidget*> controls(m_RadioButton1.begin(), m_RadioButton1.end());
    controls << m_Label1 << m_PushButton1 << m_PushButton2;
    return controls;
}

bool sheetSelectingCD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        placeControls();
    return QDialog::eventFilter(watched, event);
}

QSize sheetSelectingCD::sizeHint() const { return m_room.isValid() ? m_grown.size.boundedTo(m_room) : m_grown.size; }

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
    // As high as the rows shown need, within the screen.
    sheet->fitRows(heightFor(count));
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    sheet->open();
}
