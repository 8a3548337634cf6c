#include "mainwindow/CountLabel.h"

#include "app/Translations.h"

namespace globalFunctions {

QString countCanvasText(int fileCount, int selectedCount, const QString& progresstext)
{
    if (!progresstext.isEmpty())
        return progresstext;
    if (fileCount <= 0)
        return Translations::_nofiles();
    QString text = QString::number(fileCount) + QLatin1Char(' ')
                   + (fileCount == 1 ? Translations::_File() : Translations::_Files());
    if (selectedCount > 0)
        text += QStringLiteral(" (") + QString::number(selectedCount) + QLatin1Char(' ') + Translations::_selected()
                + QLatin1Char(')');
    return text;
}

} // namespace globalFunctions
