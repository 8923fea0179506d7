#pragma once
// A test program that is also its own helper process: started with "--helper" and
// arguments, it runs a helper function (another process working on the same database at
// the same time) instead of its tests.
#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace norix::test {

// Starts this test program as a helper with the arguments (standard output readable,
// standard input open), in the program folder of this process (a test's own folder, not the
// one its environment names); waits until it runs.
inline std::unique_ptr<QProcess> StartHelper(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NORIX_HOME"), ProgramFolder());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--helper")} + args);
    p->waitForStarted();
    return p;
}

// Reads the helper's output until a line equal to `line` arrives; false when it ends first
// or nothing comes within the time.
inline bool WaitForLine(QProcess &p, const QByteArray &line, int msecs = 30000)
{
    QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        while (p.canReadLine())
            if (p.readLine().trimmed() == line)
                return true;
        if (p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

} // namespace norix::test

// main() of a test program with a helper: `helper` takes the arguments after "--helper"
// and returns the exit code.
#define NORIX_TEST_MAIN_WITH_HELPER(TestClass, helper)                                                       \
    int main(int argc, char **argv)                                                                         \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        if (argc >= 2 && qstrcmp(argv[1], "--helper") == 0)                                                  \
            return helper(app.arguments().mid(2));                                                           \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
