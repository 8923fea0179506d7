/*
 * Moves named pictures between the content column of cq_doc_photo and files in the gif/ folder.
 * Both directions build the path through StoredPictureCacheFile, so the file one of them writes is
 * the file the other reads. Standard exceptions from the database end here as a result value, so
 * callers test that instead of catching.
 */
#include "core/uniFunctionPictures.h"
#include "platform/ProgramFolder.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "platform/WholeFile.h"
#include <QFile>
#include <QSqlQuery>

namespace norix {

QString StoredPictureCacheFile(const QString &name) { return ProgramFolder() + QStringLiteral("gif/") + name; }

TStoredPictureResult ExtractStoredPicture(const QString &name, QString *cacheFile)
{
    const QString file = StoredPictureCacheFile(name);
    if (cacheFile)
        *cacheFile = file;
    try {
        QSqlQuery q = Data().Exec(QStringLiteral("select FName,FContent from cq_doc_photo where upper(FName)=upper(?)"), {name});
        // A row can exist without content: StorePictureFromCache leaves one for a new name that
        // has no cache file.
        if (!q.next() || q.value(1).isNull())
            return TStoredPictureResult::NoPicture;
        if (!WriteWholeFile(file, q.value(1).toByteArray()))
            return TStoredPictureResult::Failed;
        return TStoredPictureResult::Written;
    } catch (const std::exception &) {
        return TStoredPictureResult::Failed;
    }
}

void ExtractCompanyLogo() { ExtractStoredPicture(kCompanyLogoName); }

bool StorePictureFromCache(const QString &name)
{
    const QString file = StoredPictureCacheFile(name);
    try {
        DbTransaction t;
        QSqlQuery q = Data().Exec(QStringLiteral("select FName from cq_doc_photo where upper(FName)=upper(?)"), {name});
        // The row is created with its name only, so that the one update below serves new and known
        // names alike.
        if (!q.next())
            Data().Exec(QStringLiteral("insert into cq_doc_photo(FName) values (?)"), {name});
        if (QFile::exists(file)) {
            QFile in(file);
            // Leaving before the commit also gives up the row inserted above.
            if (!in.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = in.readAll();
            Data().Exec(QStringLiteral("update cq_doc_photo set FContent=? where upper(FName)=upper(?)"), {bytes, name});
        }
        t.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace norix
