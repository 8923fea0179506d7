#pragma once
// A freshly created shipped database for a benchmark, in a temporary program folder that
// lives until the process ends; the data module is connected to it.
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "schema/DatabaseComposer.h"
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace norix::bench {

inline void OpenFreshDatabase()
{
    static QTemporaryDir folder;
    SetProgramFolder(folder.path());
    SysParas.ExePath = ProgramFolder();
    const QString db = ProgramFolder() + QStringLiteral("data/norix.db");
    QString err;
    if (!CreateDatabase(db, &err) || !ConnectProgramDatabase(db, &err)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(err));
        std::exit(1);
    }
}

} // namespace norix::bench
