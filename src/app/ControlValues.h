#pragma once
#include <QHash>
#include <QString>

// A snapshot of a settings window's controls, addressed by control name ("MP3Bitrate", "audioChannelswmp2",
// "PrefSameFolder", "FilterEBU128"…). Pop-up menus keep their selected index and its text, check boxes and
// radio buttons their state, text fields, combo boxes and sliders their text or value. Command building,
// naming and the settings file read these snapshots, so none of them needs a window.
struct ControlValue {
    int index = -1;       // pop-up menu: selected item (ListIndex); slider: value
    QString text;         // pop-up menu: selected item's text; text field / combo box: its text
    bool checked = false; // check box / radio button
};

class ControlValues {
public:
    void set(const QString& control, const ControlValue& v) { m_values.insert(control, v); }
    void setIndex(const QString& control, int index, const QString& text)
    {
        ControlValue& v = m_values[control];
        v.index = index;
        v.text = text;
    }
    void setText(const QString& control, const QString& text) { m_values[control].text = text; }
    void setChecked(const QString& control, bool checked) { m_values[control].checked = checked; }

    bool has(const QString& control) const { return m_values.contains(control); }
    ControlValue value(const QString& control) const { return m_values.value(control); }
    int index(const QString& control) const { return m_values.value(control).index; }
    QString text(const QString& control) const { return m_values.value(control).text; }
    bool checked(const QString& control) const { return m_values.value(control).checked; }

    const QHash<QString, ControlValue>& all() const { return m_values; }

private:
    QHash<QString, ControlValue> m_values;
};

// The codec panel's controls (twelve pages) and the page shown (codecPageIndex).
struct CodecSettings : ControlValues {
    int page = 0;
};
// The preferences window's controls.
struct PrefSettings : ControlValues {};
// The audio processing sheet's controls.
struct FilterSettings : ControlValues {};
