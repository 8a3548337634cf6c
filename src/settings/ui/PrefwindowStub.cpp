/*
 * Builds a small preferences window around one read-only field when it is first asked for; loading
 * and saving settings both just report false and change nothing.
 */
#include "settings/ui/PrefwindowStub.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

#include "app/Translations.h"

Prefwindow* Prefwindow::instance()
{
    // QPointer turns null if the window is deleted elsewhere, so the next call builds a new one.
    static QPointer<Prefwindow> window;
    if (!window)
        window = new Prefwindow();
    return window;
}

Prefwindow::Prefwindow()
{
    setObjectName(QStringLiteral("Prefwindow"));
    setWindowTitle(Translations::_Preferences());
    m_outputPath = new QLineEdit(this);
    m_outputPath->setObjectName(QStringLiteral("OutputPath"));
    m_outputPath->setReadOnly(true);
    auto* form = new QFormLayout(this);
    form->addRow(Translations::_OutputFolder(), m_outputPath);
    resize(480, 120);
}

void Prefwindow::Show()
{
    show();
    raise();
    activateWindow();
}

namespace globalFunctions {

bool Preferences_Load() { return false; }

bool Preferences_Save() { return false; }

} // namespace globalFunctions
