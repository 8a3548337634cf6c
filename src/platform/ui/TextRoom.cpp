#include "platform/ui/TextRoom.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace TextRoom {

namespace {

// A size to ask the style with: what it takes around the text is the same at every size a control is drawn at.
const QRect kProbe(0, 0, 200, 60);

// A caption as drawn: a mnemonic mark takes no room.
QString drawnText(const QAbstractButton* button)
{
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// What the style takes around a button's text: a push button's bevel, a radio button's or check box's indicator.
QSize aroundText(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = kProbe;
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    const QRect inside = button->style()->subElementRect(contents, &option, button);
    return kProbe.size() - inside.size();
}

} // namespace

QSize needed(const QWidget* control)
{
    if (!control)
        return {};
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty())
            return {};
        return label->wordWrap() ? QSize(0, 0) : label->sizeHint();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return {};
        const QSize around = aroundText(button);
        int height = metrics.height() + around.height();
        if (qobject_cast<const QRadioButton*>(button))
            height = std::max(metrics.height(), button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight));
        else if (qobject_cast<const QCheckBox*>(button))
            height = std::max(metrics.height(), button->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        // A push button's caption keeps a little air on either side of it.
        const int air = qobject_cast<const QPushButton*>(button) ? metrics.averageCharWidth() : 0;
        return {metrics.horizontalAdvance(drawnText(button)) + around.width() + 2 * air, height};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.rect = kProbe;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return {0, metrics.height() + kProbe.height() - field.height()};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(control))
        return {0, field->minimumSizeHint().height()};
    return {};
}

} // namespace TextRoom
