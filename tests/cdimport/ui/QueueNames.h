#pragma once
#include <QStringList>

#include "queue/QueueModel.h"

// The queue's rows by their file names, in queue order.
inline QStringList queueFileNames(const QueueModel& model)
{
    QStringList names;
    for (int i = 0; i < model.count(); ++i)
        names << model.row(i)[colFileName];
    return names;
}
