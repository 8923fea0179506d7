/*
 * Uses an in-memory SQLite database as the reference for the Nocase functions. Each ordered pair
 * of sample texts goes through one prepared query, and its answers are compared with NocaseEqual,
 * NocaseCompare and NocaseFolded. No table is needed, as the query works on bound values alone.
 */
#include "core/Nocase.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace norix;

// The folding, order and equality of texts agree with the database's own "nocase" rule, as
// QString code units and as the stored UTF-8 bytes.
class TestNocase : public QObject {
    Q_OBJECT
private slots:
    void agreesWithTheDatabase()
    {
        // The signs sit next to the ASCII letter ranges: @ is just before A, [ just after Z, `
        // just before a and { just after z. The underscore (0x5F) shows the direction of folding:
        // it sorts before a (0x61) but after A (0x41). Accented and full-width letters must stay
        // unfolded.
        const QStringList texts{QStringLiteral("a"),      QStringLiteral("A"),
                                QStringLiteral("ab"), QStringLiteral("aB1"),   QStringLiteral("AB1"),
                                QStringLiteral("Z"),  QStringLiteral("["),     QStringLiteral("_"),
                                QStringLiteral("`"),  QStringLiteral("@"),     QStringLiteral("{"),
                                QStringLiteral("é"),  QStringLiteral("É"),     QStringLiteral("Ä"),
                                QStringLiteral("铜线"), QStringLiteral("铜线A"), QStringLiteral("铜线a"),
                                QStringLiteral("2026-01-05"), QStringLiteral("2026-1-5"),
                                QStringLiteral("ＡＢ"), QStringLiteral("ｂ")};
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nocase"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        {
            // The query lives in its own block so that it is gone before the connection is removed
            // below.
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("select ? = ? collate nocase, ? < ? collate nocase, "
                                             "lower(?) = ? collate binary")));
            for (const QString &a : texts)
                for (const QString &b : texts) {
                    // SQLite's lower() without ICU folds the ASCII capitals only
                    const QVariantList values{a, b, a, b, a, NocaseFolded(a)};
                    for (int i = 0; i < values.size(); ++i)
                        q.bindValue(i, values[i]);
                    QVERIFY(q.exec() && q.next());
                    const bool equal = q.value(0).toBool(), less = q.value(1).toBool();
                    // NocaseCompare must return exactly -1, 0 or 1, since the result is compared
                    // with this value and not just by sign.
                    const int order = equal ? 0 : (less ? -1 : 1);
                    const QByteArray ab = a.toUtf8(), bb = b.toUtf8();
                    const QString pair = a + QStringLiteral(" | ") + b;
                    QVERIFY2(NocaseEqual(a, b) == equal && NocaseEqual(ab, bb) == equal, qPrintable(pair));
                    QVERIFY2(NocaseCompare(ab, bb) == order, qPrintable(pair));
                    // Code units order as the code points below the surrogates
                    QVERIFY2(NocaseCompare(a, b) == order, qPrintable(pair));
                    QVERIFY2(q.value(2).toBool(), qPrintable(a));
                    // Folding first or encoding first must give the same bytes.
                    QCOMPARE(NocaseFolded(ab), NocaseFolded(a).toUtf8());
                }
        }
        db.close();
        // removeDatabase() expects no open handle on the connection, so the local one is dropped
        // first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("nocase"));
    }
};

QTEST_GUILESS_MAIN(TestNocase)
#include "tst_nocase.moc"
