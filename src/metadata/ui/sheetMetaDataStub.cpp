/*
 * Keeps at most one sheet alive through instance(): closing the sheet deletes it, which nulls the
 * tracked pointer, so the next call builds another.
 */
#include "metadata/ui/sheetMetaDataStub.h"

#include <QPointer>

sheetMetaData* sheetMetaData::instance()
{
    static QPointer<sheetMetaData> sheet;
    if (!sheet)
        sheet = new sheetMetaData();
    return sheet;
}

sheetMetaData::sheetMetaData()
{
    setObjectName(QStringLiteral("sheetMetaData"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 360);
}

bool sheetMetaData::loadMetaData() { return true; }

void sheetMetaData::Show()
{
    show();
    raise();
}
