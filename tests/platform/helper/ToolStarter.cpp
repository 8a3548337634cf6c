// A second program for the tests that kill one: it starts the tool named by its arguments through ToolProcess,
// the way the program starts every tool, writes the tool's process id on a line of its own and waits until it is
// killed (or the tool ends).
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "platform/ToolProcess.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: tool_starter program [argument ...]\n");
        return 2;
    }
    const QString program = arguments.takeFirst();
    ToolProcess tool;
    QObject::connect(&tool, &ToolProcess::finished, &app, [&app] { app.exit(1); });
    tool.start(program, arguments);
    std::printf("%lld\n", static_cast<long long>(tool.processId()));
    std::fflush(stdout);
    return app.exec();
}
