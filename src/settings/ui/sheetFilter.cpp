/*
 * Builds the audio processing sheet and exchanges its state with the live settings.
 * CreateControls() makes, lays out and connects the controls, and these hold the values
 * themselves: snapshot() reads them into a FilterSettings for the settings provider, and apply()
 * writes loaded values back. The toggle handlers keep the enabled states in step with the two
 * normalisation boxes. The provider and the loader connection go through instance(), so either can
 * be what first creates the sheet.
 */
#include "settings/ui/sheetFilter.h"

#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ScreenFit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Translations.h"
#include "app/LiveSettings.h"
#include "settings/SettingsFile.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/ui/ControlSnapshot.h"
#include "settings/ui/WidgetParts.h"

namespace {

using WidgetParts::named;
using WidgetParts::separator;

sheetFilter* s_instance = nullptr;

constexpr int sheetWidth = 358;
constexpr int sheetHeight = 295;

} // namespace

sheetFilter* sheetFilter::instance()
{
    if (!s_instance)
        s_instance = new sheetFilter;
    return s_instance;
}

void sheetFilter::registerSettings(SettingsLoader& loader)
{
    // The lambda asks instance() at each call instead of holding a pointer, so it still works
    // after discardInstance() has deleted the sheet.
    LiveSettings::setFilterProvider([] { return instance()->snapshot(); });
    // Only the loader handed over last is listened to.
    static QMetaObject::Connection loaded;
    // On the first call the handle is empty and disconnecting it does nothing; later calls drop
    // the previous connection, so loaded values are not applied twice.
    disconnect(loaded);
    loaded =
        connect(&loader, &SettingsLoader::filterLoaded, &loader, [](const FilterSettings& v) { instance()->apply(v); });
}

void sheetFilter::discardInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

sheetFilter::sheetFilter() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("sheetFilter"));
    // The window says what it is, to a screen reader and in the window list.
    setWindowTitle(Translations::_AudioProcessing());
    setModal(false);
    CreateControls();
    const QSize needed = minimumSizeHint();
    // The constants are lower bounds: a hint of 400 by 280 gives a sheet of 400 by 295. The hint
    // depends on the controls, so CreateControls() has to run first.
    setFixedSize(std::max(sheetWidth, needed.width()), std::max(sheetHeight, needed.height()));
    ScreenFit::keepWithin(this);
    LiveSettings::setFilterProvider([] { return instance()->snapshot(); });
}

void sheetFilter::CreateControls()
{
    m_PushButton1 = named(new QPushButton(QStringLiteral("OK")), "PushButton1");
    // Push buttons in a QDialog are auto-default otherwise, and Enter in another control could
    // press OK and hide the sheet.
    m_PushButton1->setAutoDefault(false);
    m_GroupBox1 = named(new QGroupBox(Translations::_AudioProcessing()), "GroupBox1");
    m_FilterEBUValue = named(new QComboBox, SettingKeys::loudnessTarget.control);
    m_FilterEBUValue->addItems(SettingsFile::loudnessTargetItems());
    m_FilterEBUValue->setCurrentIndex(SettingKeys::loudnessTarget.initial);
    m_FilterEBUValue->setEnabled(false);
    m_Label1 = named(new QLabel(Translations::_LoudnessTarget()), "Label1");
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Separator1 = separator("Separator1");
    m_FilterEARWax = named(new QCheckBox(Translations::_FilterEARWax()), SettingKeys::earwax.control);
    m_Label2 = named(new QLabel(Translations::_Makeaudioeasier()), "Label2");
    QFont small = m_Label2->font();
    small.setPointSize(10);
    m_Label2->setFont(small);
    m_Separator2 = separator("Separator2");
    m_FilterNormalize =
        named(new QCheckBox(Translations::_PerformPeakNormalisation()), SettingKeys::peakNormalize.control);
    m_FilterEBU128 =
        named(new QCheckBox(Translations::_PerformLoudnessNormalisation()), SettingKeys::loudnessNormalize.control);
    m_FilterPeakZerodb = named(new QRadioButton(QStringLiteral("0 dB")), SettingKeys::peakToZero.control);
    m_FilterPeakminusonedb = named(new QRadioButton(QStringLiteral("-1 dB")), "FilterPeakminusonedb");
    m_peakLevel = new QButtonGroup(this);
    m_peakLevel->addButton(m_FilterPeakminusonedb);
    m_peakLevel->addButton(m_FilterPeakZerodb);
    // The group is exclusive, so one level ends up checked: with an initial value of false, -1 dB
    // is checked here and the next line changes nothing; with true, the next line checks 0 dB.
    m_FilterPeakminusonedb->setChecked(!SettingKeys::peakToZero.initial);
    m_FilterPeakZerodb->setChecked(SettingKeys::peakToZero.initial);
    m_FilterPeakZerodb->setEnabled(false);
    m_FilterPeakminusonedb->setEnabled(false);

    // Inside the group box, top to bottom.
    auto* box = new QVBoxLayout(m_GroupBox1);
    box->addWidget(m_FilterNormalize);
    auto* levels = new QHBoxLayout;
    levels->addSpacing(40);
    levels->addWidget(m_FilterPeakminusonedb);
    levels->addWidget(m_FilterPeakZerodb);
    levels->addStretch(1);
    box->addLayout(levels);
    box->addWidget(m_Separator1);
    box->addWidget(m_FilterEBU128);
    auto* target = new QHBoxLayout;
    target->addWidget(m_Label1);
    target->addWidget(m_FilterEBUValue, 1);
    m_Label1->setBuddy(m_FilterEBUValue);
    box->addLayout(target);
    AccessibleNames::nameControlsAfterTheirLabels(m_GroupBox1);
    box->addWidget(m_Separator2);
    box->addWidget(m_FilterEARWax);
    auto* explanation = new QHBoxLayout;
    explanation->addSpacing(24);
    explanation->addWidget(m_Label2, 1);
    m_Label2->setWordWrap(true);
    box->addLayout(explanation);

    auto* sheet = new QVBoxLayout(this);
    sheet->addWidget(m_GroupBox1);
    sheet->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_PushButton1);
    sheet->addLayout(buttons);

    // Connected last, so the initial states set above run no handler. Unlike clicked, toggled also
    // fires when code changes a box, so the enabled states follow that too.
    connect(m_PushButton1, &QPushButton::clicked, this, &sheetFilter::PushButton1_Action);
    connect(m_FilterNormalize, &QCheckBox::toggled, this, &sheetFilter::FilterNormalize_Action);
    connect(m_FilterEBU128, &QCheckBox::toggled, this, &sheetFilter::FilterEBU128_Action);
}

FilterSettings sheetFilter::snapshot() const
{
    FilterSettings s;
    ControlSnapshot::read(this, s);
    return s;
}

void sheetFilter::apply(const FilterSettings& values) { ControlSnapshot::apply(this, values); }

void sheetFilter::PushButton1_Action() { hide(); }

// Ticking peak normalisation locks the loudness box and opens the two levels; unticking does the
// reverse. Only enabled states change, so the chosen level is kept while its buttons are disabled.
void sheetFilter::FilterNormalize_Action()
{
    const bool on = m_FilterNormalize->isChecked();
    m_FilterEBU128->setEnabled(!on);
    m_FilterPeakminusonedb->setEnabled(on);
    m_FilterPeakZerodb->setEnabled(on);
}

// The counterpart for loudness: it opens the target list and locks the peak box, and leaves the
// level buttons to FilterNormalize_Action().
void sheetFilter::FilterEBU128_Action()
{
    const bool on = m_FilterEBU128->isChecked();
    m_FilterEBUValue->setEnabled(on);
    m_FilterNormalize->setEnabled(!on);
}
