// The box that reports a batch's failed files keeps to the screen however many failed: the first lines and
// "and N more" in the box, every file behind its details.
#include "RunTestSupport.h"

#include "CaseName.h"

#include <QSet>

namespace {

struct FailureCase {
    int failed;         // sources the transcoder fails on
    int listedLines;    // lines the box lists
    QString lastListed; // the last of them when the rest are behind the details
    bool hasDetails;    // every file behind the details button
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.failed << " failed files"; }

std::string failureCaseName(const ::testing::TestParamInfo<FailureCase>& info)
{
    return TestSupport::caseName(QStringLiteral("%1 failed").arg(info.param.failed).toStdString());
}

class FailureReport : public RunFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureReport, ListsTheFirstFilesAndTheRestBehindItsDetails)
{
    const FailureCase& c = GetParam();
    // The transcoder gives up on every file with an error line of its own.
    useFakeTranscoder(QStringLiteral("echo \"$src: Invalid data found when processing input\" >&2\nexit 1\n"));
    QStringList names;
    for (int i = 0; i < c.failed; ++i) {
        names << QStringLiteral("track %1.wav").arg(i + 1, 2, 10, QLatin1Char('0'));
        addRow(placeholder(names.last()), QStringLiteral("MP3"), 1.0);
    }

    ASSERT_TRUE(convert());

    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    const Dialogs::Request& box = dialogs.log.last();
    EXPECT_EQ(box.text, c.failed == 1 ? QStringLiteral("One file could not be converted.")
                                      : QStringLiteral("%1 files could not be converted.").arg(c.failed));
    // The files as the jobs ended: in any order, each once.
    const auto fileOf = [&names](const QString& line) {
        const QString name = line.section(QStringLiteral(": "), 0, 0);
        return names.contains(name) ? name : QString();
    };
    const QStringList listed = box.informative.split(QLatin1Char('\n'));
    EXPECT_EQ(listed.size(), c.listedLines) << box.informative.toStdString();
    EXPECT_TRUE(c.hasDetails ? listed.last() == c.lastListed : !fileOf(listed.last()).isEmpty())
        << listed.last().toStdString();
    QSet<QString> seen;
    for (int i = 0; i < listed.size() - (c.hasDetails ? 1 : 0); ++i) {
        EXPECT_FALSE(fileOf(listed[i]).isEmpty()) << listed[i].toStdString();
        seen << fileOf(listed[i]);
    }
    EXPECT_EQ(seen.size(), listed.size() - (c.hasDetails ? 1 : 0));

    if (!c.hasDetails) {
        EXPECT_EQ(box.details, QString());
        return;
    }
    const QStringList all = box.details.split(QLatin1Char('\n'));
    ASSERT_EQ(all.size(), c.failed) << box.details.toStdString();
    QSet<QString> every;
    for (const QString& line : all)
        every << fileOf(line);
    every.remove(QString());
    EXPECT_EQ(every.size(), c.failed);
}

INSTANTIATE_TEST_SUITE_P(Batches, FailureReport,
                         ::testing::Values(FailureCase{3, 3, QString(), false}, FailureCase{12, 12, QString(), false},
                                           FailureCase{13, 12, QStringLiteral("and 2 more"), true},
                                           FailureCase{79, 12, QStringLiteral("and 68 more"), true}),
                         failureCaseName);

} // namespace
