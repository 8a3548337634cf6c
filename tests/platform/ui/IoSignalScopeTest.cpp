// The rule that no question or message is shown inside a socket, network-reply or process signal, checked where it
// is kept: a question planted inside each kind of handler, connected as the program connects its own
// (IoSignal::connect), is refused by the program's scripted and real dialogs alike, and fails the test that asked;
// the same question handed on from the event loop (a queued call, IoSignal::handOn) is asked as usual.
#include <QApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Dialogs.h"
#include "platform/IoSignal.h"
#include "platform/IoSignalScope.h"
#include "platform/ToolProcess.h"
#include "platform/ui/WidgetDialogs.h"

namespace {

using Handler = std::function<void()>;

// Runs the event loop until done() has been called, or 10 s have passed; returns whether it was.
bool runUntil(const std::function<void(const std::function<void()>& done)>& start)
{
    QEventLoop loop;
    bool finished = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10000);
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return finished;
}

// Each kind of signal, with handler run inside its handler, connected as the program connects its own.
bool insideLocalSocketReadyRead(const Handler& handler)
{
    QTemporaryDir dir;
    QLocalServer server;
    if (!server.listen(dir.filePath("socket")))
        return false;
    QLocalSocket client;
    return runUntil([&](const std::function<void()>& done) {
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
            QLocalSocket* s = server.nextPendingConnection();
            s->write("hello");
            s->flush();
        });
        IoSignal::connect(&client, &QLocalSocket::readyRead, &client, [&, done] {
            client.readAll();
            handler();
            done();
        });
        client.connectToServer(server.fullServerName());
    });
}

bool insideTcpSocketReadyRead(const Handler& handler)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    QTcpSocket client;
    return runUntil([&](const std::function<void()>& done) {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* s = server.nextPendingConnection();
            s->write("hello");
            s->flush();
        });
        IoSignal::connect(&client, &QTcpSocket::readyRead, &client, [&, done] {
            client.readAll();
            handler();
            done();
        });
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    });
}

bool insideNetworkReplyFinished(const Handler& handler)
{
    // A small HTTP server on 127.0.0.1 that answers every request with a short page.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            s->disconnectFromHost();
        });
    });
    QNetworkAccessManager network;
    return runUntil([&](const std::function<void()>& done) {
        QNetworkReply* reply =
            network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()))));
        IoSignal::connect(reply, &QNetworkReply::finished, reply, [reply, handler, done] {
            reply->deleteLater();
            handler();
            done();
        });
    });
}

bool insideProcessFinished(const Handler& handler)
{
    QTemporaryDir dir;
    const QString tool = TestSupport::writeScript(dir.filePath("tool"), QStringLiteral("exit 0\n"));
    QProcess process;
    return runUntil([&](const std::function<void()>& done) {
        IoSignal::connect(&process, &QProcess::finished, &process, [&, done] {
            handler();
            done();
        });
        process.start(tool, {});
    });
}

// The program's own process handler: what a tool writes is announced inside its reading of the output.
bool insideToolOutput(const Handler& handler)
{
    QTemporaryDir dir;
    const QString tool = TestSupport::writeScript(dir.filePath("tool"), QStringLiteral("echo hello\n"));
    ToolProcess process;
    bool asked = false;
    return runUntil([&](const std::function<void()>& done) {
        QObject::connect(&process, &ToolProcess::outputReceived, &process, [&](const QByteArray&) {
            if (!std::exchange(asked, true))
                handler();
        });
        QObject::connect(&process, &ToolProcess::finished, &process, [done](const ToolProcess::Result&) { done(); });
        process.start(tool, {});
    });
}

struct Case {
    const char* signal;
    bool (*inside)(const Handler& handler);
};
const Case kCases[] = {
    {"QLocalSocket::readyRead", insideLocalSocketReadyRead},
    {"QTcpSocket::readyRead", insideTcpSocketReadyRead},
    {"QNetworkReply::finished", insideNetworkReplyFinished},
    {"QProcess::finished", insideProcessFinished},
    {"QProcess::readyRead", insideToolOutput},
};

} // namespace

TEST(IoSignalScope, AQuestionInsideASignalIsRefusedAndFailsTheTest)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.signal);
        ScriptedDialogs dialogs;
        int answer = 0;
        bool ran = false;
        EXPECT_NONFATAL_FAILURE(ran = c.inside([&] {
            answer = dialogs.ask(QStringLiteral("Overwrite?"), {}, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1);
        }),
                                std::string("ask \"Overwrite?\" asked inside ") + c.signal);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(dialogs.log.isEmpty()); // never shown
        EXPECT_EQ(answer, 1);               // as if cancelled
        EXPECT_EQ(IoSignalScope::current(), nullptr);
    }
}

TEST(IoSignalScope, TheRealDialogsRefuseToo)
{
    // A box that did open would wait for a click for ever: any modal widget is closed, and counted.
    int opened = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++opened;
            w->close();
        }
    });
    closer.start(50);
    WidgetDialogs real;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.signal);
        EXPECT_NONFATAL_FAILURE(c.inside([&] { real.message(QStringLiteral("The file was converted.")); }),
                                std::string("message \"The file was converted.\" asked inside ") + c.signal);
        EXPECT_NONFATAL_FAILURE(c.inside([&] { EXPECT_TRUE(real.openFiles(QStringLiteral("Add"), {}, {}).isEmpty()); }),
                                std::string("openFiles \"Add\" asked inside ") + c.signal);
        // The About box waits for nobody, but is not shown there either.
        EXPECT_NONFATAL_FAILURE(c.inside([&] { real.about(QStringLiteral("About Quavero"), {}, {}, {}); }),
                                std::string("about \"About Quavero\" asked inside ") + c.signal);
    }
    EXPECT_EQ(opened, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("AboutPanel"));
}

TEST(IoSignalScope, AQuestionHandedOnFromTheEventLoopIsAsked)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.signal);
        ScriptedDialogs dialogs;
        dialogs.askAnswers = {0};
        QObject context;
        int answer = -1;
        // The queued hop, as the program hands on what arrives in such a signal.
        ASSERT_TRUE(c.inside([&] {
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    answer = dialogs.ask(QStringLiteral("Overwrite?"), {},
                                         {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1);
                },
                Qt::QueuedConnection);
        }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer != -1; }, 5000));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    }
}

// The program's way of handing on (IoSignal::handOn): the handler runs once the signal has returned, outside every
// scope, with the signal's arguments, and asks as usual; a handler connected to run inside the same signal runs
// first, in its scope, with the arguments it takes.
TEST(IoSignalScope, AHandedOnHandlerRunsAfterTheSignalWithItsArguments)
{
    QTemporaryDir dir;
    const QString tool = TestSupport::writeScript(dir.filePath("tool"), QStringLiteral("exit 3\n"));
    ScriptedDialogs dialogs;
    dialogs.askAnswers = {0};
    QProcess process;
    QObject context;
    QStringList events;
    int answer = -1;
    IoSignal::handOn(&process, &QProcess::finished, &context, [&](int exitCode, QProcess::ExitStatus status) {
        events << QStringLiteral("handed on %1 %2 %3")
                      .arg(exitCode)
                      .arg(status == QProcess::NormalExit ? "normal" : "crash")
                      .arg(IoSignalScope::current() ? IoSignalScope::current() : "outside");
        answer = dialogs.ask(QStringLiteral("Overwrite?"), {}, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1);
    });
    IoSignal::connect(&process, &QProcess::finished, &context, [&](int exitCode) {
        events << QStringLiteral("inside %1 %2").arg(exitCode).arg(IoSignalScope::current());
    });
    process.start(tool, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer != -1; }, 10000));
    EXPECT_EQ(events, (QStringList{"inside 3 QProcess::finished", "handed on 3 normal outside"}));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
}

TEST(IoSignalScope, ScopesNestAndEnd)
{
    EXPECT_EQ(IoSignalScope::current(), nullptr);
    {
        const IoSignalScope outer("QProcess::finished");
        {
            const IoSignalScope inner("QLocalSocket::readyRead");
            EXPECT_STREQ(IoSignalScope::current(), "QLocalSocket::readyRead");
        }
        EXPECT_STREQ(IoSignalScope::current(), "QProcess::finished");
    }
    EXPECT_EQ(IoSignalScope::current(), nullptr);
    ScriptedDialogs dialogs;
    dialogs.message(QStringLiteral("Done."));
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);
}
