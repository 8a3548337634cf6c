/*
 * Turns file counts and status strings into the count label's text, keeping no state between
 * calls.
 */
#include "mainwindow/CountLabel.h"

#include "app/Translations.h"

namespace globalFunctions {

QString countCanvasText(int fileCount, int selectedCount, const QString& status)
{
    if (!status.isEmpty())
        return status;
    // Negative counts end here too, and selectedCount is then ignored.
    if (fileCount <= 0)
        return Translations::_nofiles();
    QString text = QString::number(fileCount) + QLatin1Char(' ')
                   + (fileCount == 1 ? Translations::_File() : Translations::_Files());
    if (selectedCount > 0)
        text += QStringLiteral(" (") + QString::number(selectedCount) + QLatin1Char(' ') + Translations::_selected()
                + QLatin1Char(')');
    return text;
}

QString statusLine(const QString& batchStatus, const QString& intakeStatus)
{
    // With both empty the result is empty, and countCanvasText, given it as status, goes on to the
    // count.
    return batchStatus.isEmpty() ? intakeStatus : batchStatus;
}

} // namespace globalFunctions
