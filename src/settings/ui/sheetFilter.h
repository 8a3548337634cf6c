#pragma once
#include <QDialog>

#include "app/ControlValues.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The audio processing sheet: peak normalisation with its level, loudness normalisation with its target, and the
// earwax filter. Its controls are the live filter settings (LiveSettings::filter()); the two normalisations
// exclude each other by disabling. One instance, created hidden on first use; OK only hides it.
class SettingsLoader;

class sheetFilter : public QDialog {
    Q_OBJECT
public:
    static sheetFilter* instance();
    // Registers the live-settings provider and connects the values loader announces (once per loader); both create
    // the sheet on first use.
    static void registerSettings(SettingsLoader& loader);
    // Deletes the instance (tests).
    static void discardInstance();

    QPushButton* PushButton1() const { return m_PushButton1; }
    QGroupBox* GroupBox1() const { return m_GroupBox1; }
    QComboBox* FilterEBUValue() const { return m_FilterEBUValue; }
    QLabel* Label1() const { return m_Label1; }
    QFrame* Separator1() const { return m_Separator1; }
    QCheckBox* FilterEARWax() const { return m_FilterEARWax; }
    QLabel* Label2() const { return m_Label2; }
    QFrame* Separator2() const { return m_Separator2; }
    QCheckBox* FilterNormalize() const { return m_FilterNormalize; }
    QCheckBox* FilterEBU128() const { return m_FilterEBU128; }
    QRadioButton* FilterPeakZerodb() const { return m_FilterPeakZerodb; }
    QRadioButton* FilterPeakminusonedb() const { return m_FilterPeakminusonedb; }

    FilterSettings snapshot() const;
    void apply(const FilterSettings& values);

    // Handlers.
    void PushButton1_Action();
    void FilterNormalize_Action();
    void FilterEBU128_Action();

private:
    sheetFilter();
    void CreateControls();

    QPushButton* m_PushButton1 = nullptr;
    QGroupBox* m_GroupBox1 = nullptr;
    QComboBox* m_FilterEBUValue = nullptr;
    QLabel* m_Label1 = nullptr;
    QFrame* m_Separator1 = nullptr;
    QCheckBox* m_FilterEARWax = nullptr;
    QLabel* m_Label2 = nullptr;
    QFrame* m_Separator2 = nullptr;
    QCheckBox* m_FilterNormalize = nullptr;
    QCheckBox* m_FilterEBU128 = nullptr;
    QRadioButton* m_FilterPeakZerodb = nullptr;
    QRadioButton* m_FilterPeakminusonedb = nullptr;
    QButtonGroup* m_peakLevel = nullptr;
};
