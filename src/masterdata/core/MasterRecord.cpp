/*
 * Holds a database row as texts keyed by field name, and reads, stores or clears a row's picture.
 * ReadRecordTexts fills a TFieldTexts, whose lookups go through an upper-cased key. Table and key
 * names are joined into the statements, since SQL binds values but not names, so they must come
 * from the program; ids and picture bytes are bound. ExtractPicture and StorePicture turn
 * exceptions into false, while the other queries let them pass.
 */
#include "masterdata/core/MasterRecord.h"
#include "core/uniFunctionQuery.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace norix {

QString TFieldTexts::Value(const QString &field) const
{
    const auto it = items.constFind(field.toUpper());
    return it == items.cend() ? QString() : it->second;
}

bool TFieldTexts::Has(const QString &field) const { return items.contains(field.toUpper()); }

void TFieldTexts::Set(const QString &field, const QString &text)
{
    auto it = items.find(field.toUpper());
    // Set("FName", "a") followed by Set("fname", "b") leaves one entry, FName with the text b.
    if (it == items.end())
        items.insert(field.toUpper(), {field, text});
    else
        it->second = text;
}

QStringList TFieldTexts::Fields() const
{
    QStringList out;
    for (const auto &p : items)
        out << p.first;
    return out;
}

TFieldTexts ReadRecordTexts(const QString &table, const QString &keyField, qint64 id)
{
    TFieldTexts out;
    QSqlQuery q = Data().Exec(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + keyField +
                                  QStringLiteral("=?"),
                              {id});
    if (!q.next())
        return out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        // The column's declared type and the value's own type can differ, so a byte array in
        // either leaves the field out; Has is then false for it.
        if (rec.field(i).metaType().id() == QMetaType::QByteArray || v.typeId() == QMetaType::QByteArray)
            continue; // pictures
        out.Set(rec.fieldName(i), VariantToText(v));
    }
    return out;
}

bool IsDecimalText(const QString &text)
{
    // Takes "12.", ".5" and "-1.5e3"; refuses "", ".", "1,000" and " 5".
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(text).hasMatch();
}

QString RecordName(const QString &table, qint64 id)
{
    return LookupField(table, QStringLiteral("FName"), QStringLiteral("where FItemID=?"), {id});
}

bool ExtractPicture(const QString &table, const QString &keyField, qint64 id, const QString &cacheFile)
{
    try {
        // Removed before the query, so that a row without a picture does not leave an earlier
        // row's picture under this name.
        QFile::remove(cacheFile);
        QSqlQuery q = Data().Exec(QStringLiteral("select FPhoto from ") + table + QStringLiteral(" where ") + keyField +
                                      QStringLiteral("=?"),
                                  {id});
        if (!q.next() || q.value(0).isNull())
            return false;
        const QByteArray bytes = q.value(0).toByteArray();
        if (bytes.isEmpty())
            return false;
        QDir().mkpath(QFileInfo(cacheFile).absolutePath());
        QFile f(cacheFile);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    } catch (const std::exception &) {
        return false;
    }
}

bool StorePicture(const QString &table, const QString &keyField, qint64 id, const QString &file)
{
    try {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = f.readAll();
        // An id that matches no row runs without error but changes 0 rows, which also counts as
        // failure.
        return Data()
                   .Exec(QStringLiteral("update ") + table + QStringLiteral(" set FPhoto=? where ") + keyField +
                             QStringLiteral("=?"),
                         {bytes, id})
                   .numRowsAffected() == 1;
    } catch (const std::exception &) {
        return false;
    }
}

void ClearPicture(const QString &table, const QString &keyField, qint64 id)
{
    Data().Exec(QStringLiteral("update ") + table + QStringLiteral(" set FPhoto=NULL where ") + keyField + QStringLiteral("=?"),
                {id});
}

} // namespace norix
