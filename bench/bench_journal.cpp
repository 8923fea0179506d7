// A small save (one row of the operation log in its own write transaction, synced) on the
// write-ahead log of a local disk against the rollback journal chosen for a data folder on
// a network share (journal_mode=DELETE, synchronous=EXTRA). The database lies in the current
// folder, not in /tmp, which is often memory where a sync costs nothing: run it from a
// folder on the disk to be measured (a mounted share for the share's own figure).
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "schema/DatabaseComposer.h"
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

QString database()
{
    static QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/norix-bench-XXXXXX"));
    static const QString db = [] {
        SetProgramFolder(folder.path());
        SysParas.ExePath = ProgramFolder();
        const QString file = ProgramFolder() + QStringLiteral("data/norix.db");
        QString err;
        if (!CreateDatabase(file, &err)) {
            std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(err));
            std::exit(1);
        }
        return file;
    }();
    return db;
}

void BM_SmallSave(benchmark::State &state)
{
    const bool share = state.range(0) == 1;
    const QString db = database();
    Data().Close();
    // the data module told where the file lies: a share (NFS), or this computer's disk
    static bool onShare;
    onShare = share;
    FileSystemHook = [](QString *where) {
        *where = onShare ? QStringLiteral("网络文件系统 NFS") : QString();
        return true;
    };
    QString err;
    if (!ConnectProgramDatabase(db, &err)) {
        state.SkipWithError(qPrintable(err));
        return;
    }
    for (auto _ : state) {
        DbTransaction t;
        LogOperation(QStringLiteral("bench"), QStringLiteral("保存"), QStringLiteral("small"));
        t.commit();
    }
    state.SetLabel(share ? "rollback journal, synchronous=EXTRA" : "write-ahead log, synchronous=FULL");
    Data().Close();
}
BENCHMARK(BM_SmallSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
