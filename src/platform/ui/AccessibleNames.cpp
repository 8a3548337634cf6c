#include "platform/ui/AccessibleNames.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

namespace AccessibleNames {

QString fromLabel(const QString& labelText)
{
    QString text = labelText;
    // "&&" is a literal ampersand; a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    static const QRegularExpression colonAtEnd(QStringLiteral("\\s*:\\s*$"));
    text.remove(colonAtEnd);
    return text.trimmed();
}

void nameComboBoxesAfterTheirLabels(QWidget* root)
{
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        auto* box = qobject_cast<QComboBox*>(label->buddy());
        if (box && box->accessibleName().isEmpty())
            box->setAccessibleName(fromLabel(label->text()));
    }
}

} // namespace AccessibleNames
