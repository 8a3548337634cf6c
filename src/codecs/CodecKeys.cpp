/*
 * Reads codec settings from a snapshot by control name, falling back to the descriptor's initial
 * value, and takes item texts from the CodecDefaults table.
 */
#include "codecs/CodecKeys.h"

#include "codecs/CodecDefaults.h"

namespace CodecKeys {

QStringList items(const CodecMenuKey& key)
{
    const CodecDefaults::Control* c = CodecDefaults::find(control(key));
    return c ? c->items : QStringList();
}

QString initialText(const CodecMenuKey& key) { return items(key).value(key.initial); }

bool read(const ControlValues& values, const CodecButtonKey& key)
{
    const QString c = control(key);
    return values.has(c) ? values.checked(c) : key.initial;
}

int read(const ControlValues& values, const CodecMenuKey& key)
{
    const QString c = control(key);
    // A negative index counts as no selection and gives the initial value too.
    return values.has(c) && values.index(c) >= 0 ? values.index(c) : key.initial;
}

QString readText(const ControlValues& values, const CodecMenuKey& key)
{
    const QString c = control(key);
    if (values.has(c) && !values.text(c).isEmpty())
        return values.text(c);
    const QStringList all = items(key);
    // An index beyond the items gives the initial item's text; if the control is not in the table,
    // the result is an empty string.
    return all.value(read(values, key), all.value(key.initial));
}

void setInitial(ControlValues& values, const CodecMenuKey& key)
{
    values.setIndex(control(key), key.initial, initialText(key));
}

void setInitial(ControlValues& values, const CodecButtonKey& key) { values.setChecked(control(key), key.initial); }

} // namespace CodecKeys
