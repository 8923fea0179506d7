// The template records of the print template store, without the record dialog.
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "printing/core/uniPrintTemplate.h"
#include <QFile>
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// Each call writes to the same path and WriteOnly truncates, so a second call replaces the bytes
// of the first. addAndChange depends on this: it uploads other content through the path it already
// holds. The file closes when f goes out of scope, so the bytes are written out before the caller
// uses the path.
QString writeFile(const TestEnv &env, const QByteArray &bytes)
{
    const QString path = env.folder() + QStringLiteral("up.grf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// FGongneng|FDescription|FDefault|FContent of the template, "" when there is none.
QString record(const QString &name)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FGongneng, FDescription, FDefault, FContent from cq_doc_template"
                                             " where FName=?"),
                              {name});
    if (!q.next())
        return {};
    // A missing content is spelled out as NULL, because toByteArray() would turn it into the same
    // empty text as a content of zero length.
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.value(3).toByteArray())}
        .join(QLatin1Char('|'));
}

QString idOf(const QString &name)
{
    return LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FItemID"), QStringLiteral("where FName=?"), {name});
}

QString allRecords()
{
    // In SQLite a NULL operand makes the whole || expression NULL, and group_concat skips NULL
    // rows. Without ifnull a record that has no content would drop out of the text, and a change
    // to it would go unnoticed.
    return QueryFirstValue(QStringLiteral("select group_concat(FItemID||FName||FGongneng||FDescription||ifnull(FContent, 'NULL'), '|')"
                                          " from cq_doc_template"));
}

} // namespace

// Each test builds its own TestEnv, so the triggers and the emptied table of one test do not reach
// the next.
class TestPrintTemplateRecord : public QObject {
    Q_OBJECT
private slots:
    void addAndChange()
    {
        TestEnv env;
        const QString file = writeFile(env, "content A");
        // After the record come the flag for a new record, the id of the record to change (empty
        // for a new one) and the file to upload (empty for none).
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("新模板"), 105, QStringLiteral("说明")}, true, {}, {}));
        QCOMPARE(record(QStringLiteral("新模板")), QStringLiteral("105|说明|0|NULL"));
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("带文件"), 103, {}}, true, {}, file));
        QCOMPARE(record(QStringLiteral("带文件")), QStringLiteral("103||0|content A"));
        // A change keeps the content unless a file is given.
        const QString id = idOf(QStringLiteral("带文件"));
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("改名"), 11, QStringLiteral("新说明")}, false, id, {}));
        QCOMPARE(record(QStringLiteral("改名")), QStringLiteral("11|新说明|0|content A"));
        // The id must survive a rename, so a change has to update the row and may not replace it
        // by a new one.
        QCOMPARE(idOf(QStringLiteral("改名")), id);
        writeFile(env, "content B");
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("改名"), 11, QStringLiteral("新说明")}, false, id, file));
        QCOMPARE(record(QStringLiteral("改名")), QStringLiteral("11|新说明|0|content B"));
        // The other record is compared again to show that both changes were confined to the given
        // id.
        QCOMPARE(record(QStringLiteral("新模板")), QStringLiteral("105|说明|0|NULL"));
    }

    void failedUploadStoresNothing_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("missingFile");
        QTest::newRow("new, file missing") << true << true;
        QTest::newRow("change, file missing") << false << true;
        QTest::newRow("new, content refused") << true << false;
        QTest::newRow("change, content refused") << false << false;
    }

    void failedUploadStoresNothing()
    {
        QFETCH(bool, isNew);
        QFETCH(bool, missingFile);
        TestEnv env;
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("旧模板"), 103, QStringLiteral("旧")}, true, {}, {}));
        const QString id = idOf(QStringLiteral("旧模板"));
        const QString before = allRecords();
        QString file = env.folder() + QStringLiteral("missing.grf");
        if (!missingFile) {
            file = writeFile(env, "content");
            // The trigger fires for an update that sets FContent, so inserting a record or
            // changing its name still goes through. The refusal therefore comes when the content
            // is stored, and whatever was written before it must be undone.
            Data().Exec(QStringLiteral("create trigger locked before update of FContent on cq_doc_template"
                                       " begin select raise(abort, 'locked'); end"));
        }
        // A failed upload is answered with false, whereas a failing record statement throws, as
        // the next test shows.
        QVERIFY(!SavePrintTemplateRecord({QStringLiteral("新名"), 105, QStringLiteral("新")}, isNew, id, file));
        QCOMPARE(allRecords(), before);
        // A transaction left open would swallow the writes that follow, so the depth must be back
        // at 0 after the failure too.
        QCOMPARE(Data().TransactionDepth(), 0);
    }

    void failingRecordStatementPropagates_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("new") << true;
        QTest::newRow("change") << false;
    }

    void failingRecordStatementPropagates()
    {
        QFETCH(bool, isNew);
        TestEnv env;
        const QString id = idOf(QStringLiteral("标准销售送货单"));
        QVERIFY(!id.isEmpty());
        const QString before = allRecords();
        // The trigger matches the statement under test: an insert for a new record, an update that
        // sets FName for a change. No file is passed below, so the failure can only come from the
        // record itself.
        Data().Exec(QStringLiteral("create trigger refused before %1 on cq_doc_template"
                                   " begin select raise(abort, 'refused'); end")
                        .arg(isNew ? QStringLiteral("insert") : QStringLiteral("update of FName")));
        QVERIFY_THROWS_EXCEPTION(DbError, SavePrintTemplateRecord({QStringLiteral("新名"), 105, {}}, isNew, id, {}));
        QCOMPARE(allRecords(), before);
        QCOMPARE(Data().TransactionDepth(), 0);
    }

    // What the template chooser and the record dialog list: the templates of a kind (or of
    // every kind) in their order, a kind's names, a description; the kinds by name and id.
    void chooserLists()
    {
        TestEnv env;
        // The shipped templates are removed so that the lists below can be compared whole.
        Data().Exec(QStringLiteral("delete from cq_doc_template"));
        // The order of insertion is chosen to tell sort rules apart. Kind 105 goes in first but
        // must be listed after 103. Within 103, 甲 stays before 丙 as inserted, while sorting by
        // character code would put 丙 (U+4E19) before 甲 (U+7532).
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("乙"), 105, QStringLiteral("对账")}, true, {}, {}));
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("甲"), 103, QStringLiteral("送货")}, true, {}, {}));
        QVERIFY(SavePrintTemplateRecord({QStringLiteral("丙"), 103, {}}, true, {}, {}));
        const auto listed = [](int kind) {
            QStringList out;
            for (const PrintTemplateRow &r : PrintTemplateRows(kind))
                out << r.kind + QLatin1Char(':') + r.name + QLatin1Char(':') + r.description;
            return out;
        };
        // Kind 0 asks for the templates of every kind.
        QCOMPARE(listed(0), (QStringList{"103:甲:送货", "103:丙:", "105:乙:对账"}));
        QCOMPARE(listed(103), (QStringList{"103:甲:送货", "103:丙:"}));
        QCOMPARE(PrintTemplateRows(103).first().itemId, idOf(QStringLiteral("甲")));
        QCOMPARE(PrintTemplateNames(103), (QStringList{"甲", "丙"}));
        QVERIFY(PrintTemplateNames(104).isEmpty());
        QCOMPARE(PrintTemplateDescription(idOf(QStringLiteral("乙"))), QStringLiteral("对账"));

        DeletePrintTemplate(idOf(QStringLiteral("甲")));
        QCOMPARE(listed(0), (QStringList{"103:丙:", "105:乙:对账"}));

        const QStringList kinds = PrintKindNames();
        QVERIFY(!kinds.isEmpty());
        // Hidden kinds are left out of the list, so its length must equal the number of rows with
        // FHide=0.
        QCOMPARE(kinds.size(), QueryFirstValue(QStringLiteral("select count(*) from cqStockBillType where FHide=0")).toInt());
        QCOMPARE(PrintKindId(PrintKindName(103)), QStringLiteral("103"));
        QVERIFY(kinds.contains(PrintKindName(103)));
        // An unknown id or name gives an empty text and no exception.
        QCOMPARE(PrintKindName(99999), QString());
        QCOMPARE(PrintKindId(QStringLiteral("没有的单据")), QString());
    }
};

QTEST_MAIN(TestPrintTemplateRecord)
#include "tst_printtemplaterecord.moc"
