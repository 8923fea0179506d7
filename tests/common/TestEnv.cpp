/*
 * Sets up and takes down the process-wide state a test runs in: the program folder, SysParas, the
 * data module's connection, the message sink and the effective user. Constructors change that
 * state and destructors put it back, so the objects must be destroyed in the reverse order of
 * their making.
 */
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "schema/DatabaseComposer.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdlib>
#include <unistd.h>
#include <stdexcept>

namespace norix::test {

struct MessageRecorder::Saved {
    MessageSink sink;
};

MessageRecorder::MessageRecorder() : saved(std::make_unique<Saved>())
{
    saved->sink = CurrentMessageSink();
    MessageSink s;
    // Both callbacks keep a pointer to this recorder, so it must stay at its address for as long
    // as the sink is installed.
    s.show = [this](const QString &text, int icon, const QString &) { all.append({text, icon, false}); };
    s.ask = [this](const QString &text, int icon, const QString &) {
        all.append({text, icon, true});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    };
    SetMessageSink(s);
}

MessageRecorder::~MessageRecorder() { SetMessageSink(saved->sink); }

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &m : all)
        out << m.text;
    return out;
}

namespace {
constexpr uid_t kNobody = 65534;
}

WithoutRootRights::WithoutRootRights()
{
    if (::geteuid() != 0)
        return;
    // The group changes first, because a process that has given up user 0 may no longer change its
    // group. Only the effective ids change, which leaves the saved ones to return by.
    switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    good = switched;
}

WithoutRootRights::~WithoutRootRights()
{
    if (switched) {
        // The reverse order of the constructor: user 0 comes back first, and with it the right to
        // set the group.
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            std::abort(); // a test that cannot get its rights back must not go on
    }
}

bool WithoutRootRights::HandOver(const QString &path)
{
    if (::geteuid() != 0)
        return true;
    bool ok = ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) == 0 && ok;
    // One failed chown makes the result false, but the walk still goes on through the rest of the
    // tree.
    return ok;
}

TestEnv::TestEnv(bool createDb)
{
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    SetProgramFolder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    // Replaced whole, so that no value set by an earlier test in the same process stays behind.
    SysParas = TSysParas();
    SysParas.ExePath = folder();
    SysParas.UserName = QStringLiteral("admin");
    SysParas.UserID = QStringLiteral("1");
    SysParas.IfAdmin = QStringLiteral("1");
    if (createDb) {
        QString err;
        if (!CreateDatabase(dbFile(), &err))
            throw std::runtime_error(("cannot create the test database: " + err).toStdString());
        if (!ConnectProgramDatabase(dbFile(), &err))
            throw std::runtime_error(("cannot open the test database: " + err).toStdString());
    }
}

TestEnv::~TestEnv()
{
    // The connection closes before the temporary folder goes, since members are destroyed only
    // after this body has run.
    Data().Close();
    SetProgramFolder(QString());
    SetFixedNow(QDateTime());
}

QString TestEnv::folder() const { return QDir(dir.path()).absolutePath() + QLatin1Char('/'); }
QString TestEnv::dbFile() const { return folder() + QStringLiteral("data/norix.db"); }

} // namespace norix::test
