/*
 * Gathers the program's settings into one state, writes it to the settings file and brings it back
 * at the start. A save lays the live control values over the state remembered from the last load
 * or save, so entries without a live value are kept. A load reads the file over the current state,
 * sends the parts to the interface through the loader's signals, sets the two global view values
 * directly and remembers the result. Both do nothing when there is no preferences folder.
 */
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

#include "app/globalProperties.h"
#include "codecs/CodecPullDown.h"
#include "app/LiveSettings.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

namespace {

// What was last read from or written to the file; the base of the next save.
SettingsState& remembered()
{
    static SettingsState s = SettingsFile::defaults();
    return s;
}

// Empty until setFrameProvider() is called; until then currentState() keeps the remembered window
// frame.
std::function<WindowFrame()>& frameProvider()
{
    static std::function<WindowFrame()> provider;
    return provider;
}

// Controls missing from the second set keep the value they have in the first.
void overlay(ControlValues& into, const ControlValues& from)
{
    for (auto it = from.all().cbegin(); it != from.all().cend(); ++it)
        into.set(it.key(), it.value());
}

// Only the controls the file stores, as the reader left them.
template <typename Snapshot>
Snapshot storedControls(const ControlValues& values, SettingsFile::Group group)
{
    Snapshot out;
    for (const SettingsFile::Key& k : SettingsFile::keys()) {
        // Entries of kind Number are left out because they are not passed on as control values;
        // the codec page, for one, travels in its own field.
        if (k.group != group || k.kind == SettingsFile::Kind::Number)
            continue;
        if (values.has(k.control))
            out.set(k.control, values.value(k.control));
        // An entry may cover two controls, and both have to be handed on to restore the pair.
        if (!k.partner.isEmpty() && values.has(k.partner))
            out.set(k.partner, values.value(k.partner));
    }
    return out;
}

} // namespace

namespace Preferences {

void setFrameProvider(std::function<WindowFrame()> provider) { frameProvider() = std::move(provider); }

QString settingsFilePath() { return QDir(SpecialFolders::preferences()).filePath(SettingsFile::fileName()); }

SettingsState currentState()
{
    SettingsState s = remembered();
    // Lists what a read found in the file, which says nothing about the state being gathered now.
    s.found.clear();
    if (frameProvider())
        s.frame = frameProvider()();
    overlay(s.pref, LiveSettings::pref());
    overlay(s.filter, LiveSettings::filter());
    const CodecSettings codec = LiveSettings::codec();
    // An empty codec snapshot carries no page worth taking, so the remembered controls and page
    // stay together.
    if (!codec.all().isEmpty()) {
        overlay(s.codec, codec);
        s.codec.page = codec.page;
    }
    s.activeView = globalProperties::activeView;
    s.showCodecTab = globalProperties::showCodecPanel;
    return s;
}

// The bytes go to a temporary file that replaces the target only on commit, so a failure leaves
// the old file whole. The reason is stored in error, which may be null.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("It is not a regular file."));
    QDir().mkpath(target.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Written straight to the temporary file, so that a write the disk refuses (full, too large) is noticed with
    // the system's own reason; a buffered write that stops half-way reports none.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), data, size_t(left));
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since repeating a write that makes no progress could loop
        // for ever.
        if (written <= 0) {
            const QString why = written < 0 ? qt_error_string(errno) : QStringLiteral("Nothing could be written.");
            file.cancelWriting();
            file.commit(); // removes the temporary file; the old file stays
            return fail(why);
        }
        // The system may accept fewer bytes than asked: after 4096 of 10000, the next round starts
        // at byte 4096 with 5904 left.
        data += written;
        left -= written;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString saveFailedText() { return QStringLiteral("Quavero could not save its settings."); }

QString saveFailedDetail(const QString& path, const QString& reason)
{
    return QStringLiteral("The file \"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString codecItemLabel(int page) { return CodecPullDown::labelForPage(page); }

void resetRemembered() { remembered() = SettingsFile::defaults(); }

} // namespace Preferences

namespace globalFunctions {

// A failed write is reported in a dialog and not through the return value, which is true on each
// path.
bool Preferences_Save(Dialogs& dialogs)
{
    const SettingsState state = Preferences::currentState();
    if (SpecialFolders::preferences().isEmpty())
        return true;
    const QString path = Preferences::settingsFilePath();
    QString reason;
    if (!Preferences::writeFileAtomically(path, writeSettingsText(state), &reason))
        dialogs.message(Preferences::saveFailedText(), Preferences::saveFailedDetail(path, reason));
    remembered() = state;
    return true;
}

// A missing, irregular or unopenable file is no error: no signal is sent and the settings stay as
// they are.
bool Preferences_Load(SettingsLoader& loader)
{
    if (SpecialFolders::preferences().isEmpty())
        return true;
    // Only a regular file is opened: a pipe or a device at this path would hold the start until something wrote
    // to it.
    const QString path = Preferences::settingsFilePath();
    if (!QFileInfo(path).isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = file.readAll();
    file.close();

    const SettingsState loaded = readSettingsText(text, Preferences::currentState());
    using SettingsFile::Group;

    Q_EMIT loader.frameLoaded(loaded.frame);
    Q_EMIT loader.prefLoaded(storedControls<PrefSettings>(loaded.pref, Group::Pref));
    CodecSettings codec = storedControls<CodecSettings>(loaded.codec, Group::Codec);
    codec.page = loaded.codec.page;
    Q_EMIT loader.codecLoaded(codec);
    // The label is sent only when the file itself named a page, not when the page came from the
    // current state.
    if (loaded.found.contains(QString::fromLatin1(SettingKeys::codecPanelPage.name)))
        Q_EMIT loader.codecItemLabelLoaded(Preferences::codecItemLabel(loaded.codec.page));
    globalProperties::showCodecPanel = loaded.showCodecTab;
    globalProperties::activeView = loaded.activeView;
    Q_EMIT loader.filterLoaded(storedControls<FilterSettings>(loaded.filter, Group::Filter));

    remembered() = loaded;
    // The list served the check above and belongs to this one read, so it is not carried into the
    // base of later saves.
    remembered().found.clear();
    return true;
}

} // namespace globalFunctions
