// The line-bill saver on the sales return: the rows and signs a save writes, the generated
// stock-in bill, loading back, the number drawn when it is taken, and a save that fails
// halfway leaving the stored bill whole; on the stock bills, empty text cells stored as ''.
#include "../BillFixture.h"
#include "../SaleNoteFixture.h"
#include "../../core/dumpDatabase.h"
#include "OtherCopy.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "core/StatusActions.h"
#include "sales/core/uniSaleBillSave.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "core/uniSchemaTable.h"
#include "warehouse/core/StockOnHand.h"
#include "platform/ProgramLog.h"
#include <QSqlRecord>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

const LineBillKind &returnKind() { return *FindLineBillKind(BillKindId::SaleReturn); }

QVariant value(const QString &sql, const SqlArgs &args = {})
{
    QSqlQuery q = Data().Exec(sql, args);
    return q.next() ? q.value(0) : QVariant();
}

int count(const QString &sql, const SqlArgs &args = {}) { return value(sql, args).toInt(); }

// A return header as its boxes give it.
BillHeader returnHeader()
{
    BillHeader h;
    const auto set = [&](const char *col, const char *v) { h.insert(QString::fromLatin1(col).toLower(), QString::fromUtf8(v)); };
    set("fbillno", "TH-PROVISIONAL");
    set("fzbbillno", " Z-9 ");
    set("FDate", "2024-05-07");
    set("fcs", "甲公司");
    set("faddress", "甲地址");
    set("fcsphone", "111");
    set("fcsfax", "112");
    set("fzhidan", "admin");
    set("fyewuyuan", "小王");
    set("fmemo", "O'Brien 退回");
    set("fstock", "成品仓库");
    set("fsiji", "司机甲");
    return h;
}

} // namespace

class TestBillSave : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    TStringGridPlus grid;

    // One line: 5 at 10, amount 50, with a second unit, discount and segments.
    void typeLine()
    {
        LoadGridLayout(grid, QStringLiteral("cqsalebill"), 4);
        const auto set = [&](const char *f, const char *v) {
            grid.SetCellByField(QString::fromLatin1(f), 1, QString::fromUtf8(v));
        };
        set("FBianma", "A01");
        set("FName", "铜芯线");
        set("FXinghao", "BV");
        set("FGuige", "2.5");
        set("FColor", "");
        set("FUnit", "米");
        set("FQty", "5.00");
        set("FPrice", "10.00");
        set("FAmount", "50.00");
        set("FAmountBefore", "55.00");
        set("FZhekouAmount", "5.00");
        set("FZhekou", "9");
        set("FQty2", "1");
        set("FPrice2", "5");
        set("FWeight", "0.25");
        set("FCQty1", "2");
        set("FCQty2", "3");
        set("FTDQty1", "7");
        set("FJIANQTY", "1");
    }

    LineBillSaveResult save(const TBillRef &id = TBillRef(), const BillHeader &h = returnHeader())
    {
        return SaveLineBill(returnKind(), id, h, grid);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        SysParas.savehint = QStringLiteral("0");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.STHAUTO = QStringLiteral("1");
        SysParas.STHAUTOPRICE = QStringLiteral("1");
        SysParas.UserName = QStringLiteral("admin");
        typeLine();
    }
    void cleanup() { env.reset(); }

    // A value its column cannot hold is refused before anything is written, by a message that
    // names the field and the value: a date that is no day of the calendar (or not written
    // yyyy-MM-dd), a quantity, price or amount of a magnitude from one million million up
    // (below it three decimals stay exact in the 15 digits numbers are shown with).
    void valuesTheColumnsCannotHold_data()
    {
        QTest::addColumn<QString>("field"); // FDate: the header's; else a line field
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: stored
        for (const char *d : {"2024-02-30", "2023-02-29", "1900-02-29", "2100-02-29", "2024-04-31", "2024-06-31",
                              "2024-09-31", "2024-11-31", "2024-13-01", "2024-00-10", "2024-01-00", "2024-01-32",
                              "0000-01-01", "2024-02-30 10:00:00", "2024-05-07 24:00:00", "2024-05-07 12:60:00",
                              "2024-5-7", "20240507", "2024/05/07", "明天"})
            QTest::newRow(d) << "FDate" << d << QStringLiteral("【日期】“%1”不是有效的日期，请检查！").arg(QString::fromUtf8(d));
        QTest::newRow("leap day") << "FDate" << "2024-02-29" << "";
        QTest::newRow("date and time") << "FDate" << " 2024-05-07 23:59:59 " << "";
        // (%1: the caption of the line field's column)
        const QString big = QStringLiteral("第1行【%1】的数值%2太大，不能保存：金额、单价和数量的绝对值必须小于1000000000000（一万亿）。");
        for (const char *f : {"FQty", "FPrice", "FAmount"}) {
            QTest::addRow("%s 1e200", f) << f << "1e200" << big.arg("%1", "1E200");
            QTest::addRow("%s one million million", f) << f << "1,000,000,000,000" << big.arg("%1", "1000000000000");
            QTest::addRow("%s below it", f) << f << "-999999999999.999" << "";
        }
        QTest::newRow("segment quantity") << "FCQty1" << "-1e15" << big.arg("%1", "-1E15");
    }
    void valuesTheColumnsCannotHold()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        BillHeader h = returnHeader();
        if (field == QLatin1String("FDate"))
            h.insert(QStringLiteral("fdate"), text);
        else
            grid.SetCellByField(field, 1, text);
        const LineBillSaveResult r = save(QStringLiteral("0"), h);
        QCOMPARE(r.saved, refusal.isEmpty());
        if (r.saved)
            return;
        if (field != QLatin1String("FDate"))
            refusal = refusal.arg(grid.Cols(grid.ColumnOfField(field))->fshowname);
        QCOMPARE(env->messages.last(), refusal);
        for (const char *table : {"cqsalebill", "cqstockbill", "piOperation"})
            QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), 0);
    }

    // A line date is a column its layout gives the date editor, as the grid edits it: the
    // order's 交货日期, and a note column a firm's layout turns into a date (霁楠商贸: column 30
    // of the delivery note's and the return's lines); the same column without the date editor
    // holds any text.
    void lineDates_data()
    {
        QTest::addColumn<bool>("order"); // the order's lines, else the return's
        QTest::addColumn<bool>("firm");  // the firm's layout
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: stored (%1: the column's caption)
        const QString bad = QStringLiteral("第1行【%1】“%2”不是有效的日期，请检查！");
        QTest::newRow("交货日期 no day") << true << false << "FJHDate" << "2024-02-30" << bad.arg("%1", "2024-02-30");
        QTest::newRow("交货日期 no date") << true << false << "FJHDate" << "下周三" << bad.arg("%1", "下周三");
        QTest::newRow("交货日期 a day") << true << false << "FJHDate" << "2024-02-29" << "";
        QTest::newRow("交货日期 empty") << true << false << "FJHDate" << "" << "";
        QTest::newRow("firm's date column, no day") << false << true << "FDescription2" << "2024-13-01"
                                                    << bad.arg("%1", "2024-13-01");
        QTest::newRow("firm's date column, a day") << false << true << "FDescription2" << "2024-12-01" << "";
        QTest::newRow("the note column elsewhere") << false << false << "FDescription2" << "下周三" << "";
    }
    void lineDates()
    {
        QFETCH(bool, order);
        QFETCH(bool, firm);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        if (firm) {
            SysParas.COMPANYNAME = QStringLiteral("霁楠商贸有限公司");
            ApplyCompanyGridFixes();
            QCOMPARE(QueryFirstValue(QStringLiteral("select ffieldname from picxGridsetting where ftablename='cqsalebill'"
                                                    " and FCOLID=30")),
                     field);
        }
        const LineBillKind &kind = order ? *FindLineBillKind(BillKindId::Order) : returnKind();
        TStringGridPlus lines;
        LoadGridLayout(lines, kind.Layout(), 4);
        for (const auto &[f, v] : {std::pair{"FXinghao", "BV"}, {"FGuige", "2.5"}, {"FQty", "5"}, {"FPrice", "10"},
                                   {"FAmount", "50"}})
            lines.SetCellByField(QString::fromLatin1(f), 1, QString::fromLatin1(v));
        lines.SetCellByField(field, 1, text);
        const LineBillSaveResult r = SaveLineBill(kind, QStringLiteral("0"), returnHeader(), lines);
        QCOMPARE(r.saved, refusal.isEmpty());
        if (r.saved) {
            QCOMPARE(value(QStringLiteral("select ") + field + QStringLiteral(" from ") + kind.Table()).toString(), text);
            return;
        }
        QCOMPARE(env->messages.last(), refusal.arg(lines.Cols(lines.ColumnOfField(field))->fshowname));
        for (const char *table : {"cqorderbill", "cqsalebill", "cqstockbill", "piOperation"})
            QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), 0);
    }

    // The sixteen fields are stored negated, the rest as entered; ftype 2, status 未审核.
    void storedSigns()
    {
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        QVERIFY(r.firstSave);
        QSqlQuery q = Data().Exec(QStringLiteral("select * from cqsalebill where FInterID=?"), {r.interId});
        QVERIFY(q.next());
        const auto num = [&](const char *c) { return q.value(QString::fromLatin1(c)).toDouble(); };
        for (const auto &[c, v] : {std::pair{"FQty", -5.0}, {"FQty2", -1.0}, {"FCQty1", -2.0}, {"FCQty2", -3.0},
                                   {"FAmount", -50.0}, {"FWeight", -0.25}, {"FZhekouAmount", -5.0},
                                   {"FAmountBefore", -55.0}, {"FPrice", 10.0}, {"FPrice2", 5.0}, {"FZhekou", 9.0},
                                   {"FTDQty1", 7.0}, {"FJIANQTY", 1.0}, {"FShuilv", 0.0}})
            QVERIFY2(num(c) == v, c);
        QCOMPARE(q.value("ftype").toInt(), 2);
        QCOMPARE(q.value("FBillStatus").toString(), kStatusNew);
        QCOMPARE(q.value("fzbbillno").toString(), QStringLiteral("Z-9"));
        QCOMPARE(q.value("fmemo").toString(), QStringLiteral("O'Brien 退回"));
        QCOMPARE(q.value("fsiji").toString(), QStringLiteral("司机甲"));
        QCOMPARE(q.value("fbillno").toString(), r.billNo);
        QVERIFY(r.billNo.startsWith(QStringLiteral("TH-")));
        QCOMPARE(grid.CellByField(QStringLiteral("fentryid"), 1), QStringLiteral("1"));

        // Loading shows the texts as typed, in the patterns.
        TStringGridPlus loaded;
        LoadGridLayout(loaded, QStringLiteral("cqsalebill"), 2);
        const LoadedBill bill = LoadLineBill(QStringLiteral("cqsalebill"), r.interId, loaded);
        QCOMPARE(bill.kind, &returnKind());
        QCOMPARE(bill.header.value("fzbbillno"), QStringLiteral("Z-9"));
        for (const auto &[f, v] : {std::pair{"FQty", "5.00"}, {"FPrice", "10.00"}, {"FAmount", "50.00"}, {"FQty2", "1.00"},
                                   {"FAmountBefore", "55.00"}, {"FZhekouAmount", "5.00"}, {"FWeight", "0.25"},
                                   {"FCQty2", "3"}, {"FTDQty1", "7.00"}})
            QCOMPARE(loaded.CellByField(QString::fromLatin1(f), 1), QString::fromLatin1(v));
    }

    // With STHAUTO on, one audited stock-in bill with the returned quantities positive; a
    // second save replaces it (new id and number) and never doubles the rows.
    void generatedStockIn()
    {
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        const QString rows = QStringLiteral("from cqstockbill where fautotypeid=105 and fautoid=?");
        QCOMPARE(count(QStringLiteral("select count(*) ") + rows, {r.interId}), 1);
        QSqlQuery q = Data().Exec(QStringLiteral("select * ") + rows, {r.interId});
        QVERIFY(q.next());
        QCOMPARE(q.value("ftype").toInt(), 1);
        QCOMPARE(q.value("FStyle").toString(), QStringLiteral("销售退货"));
        QCOMPARE(q.value("fqty").toDouble(), 5.0);
        QCOMPARE(q.value("famount").toDouble(), 50.0);
        QCOMPARE(q.value("fprice").toDouble(), 10.0);
        QCOMPARE(q.value("FWeight").toDouble(), 0.25);
        QCOMPARE(q.value("FCQTY2").toDouble(), 3.0);
        QCOMPARE(q.value("fcolor").toString(), QStringLiteral(" "));
        QCOMPARE(q.value("FBillStatus").toString(), kStatusAudited);
        QCOMPARE(q.value("fdate").toString(), DateText(Today()));
        QCOMPARE(q.value("FSaleEntryID").toInt(), 1);
        QCOMPARE(q.value("fmemo").toString(), QStringLiteral("由销售退货单:") + r.billNo + QStringLiteral("自动生成"));
        QVERIFY(q.value("fbillno").toString().startsWith(QStringLiteral("JC-")));
        const QString firstId = q.value("finterid").toString();
        const QString firstNo = q.value("fbillno").toString();
        q.finish();
        QCOMPARE(value(QStringLiteral("select FOutQty from cqsalebill where FInterID=?"), {r.interId}).toDouble(), -5.0);

        // Saved again with a second line.
        grid.AddRow();
        grid.SetCellByField(QStringLiteral("FXinghao"), 2, QStringLiteral("RVV"));
        grid.SetCellByField(QStringLiteral("FQty"), 2, QStringLiteral("2"));
        QVERIFY(save(r.Ref()).saved);
        QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill where FInterID=?"), {r.interId}), 2);
        QCOMPARE(count(QStringLiteral("select count(*) ") + rows, {r.interId}), 2);
        QCOMPARE(count(QStringLiteral("select count(distinct finterid) ") + rows, {r.interId}), 1);
        QVERIFY(value(QStringLiteral("select finterid ") + rows, {r.interId}).toString() != firstId);
        QVERIFY(value(QStringLiteral("select fbillno ") + rows, {r.interId}).toString() != firstNo);

        // Without prices the generated rows carry none; with the switch off nothing is written.
        SysParas.STHAUTOPRICE = QStringLiteral("0");
        QVERIFY(save(r.Ref()).saved);
        QCOMPARE(value(QStringLiteral("select coalesce(sum(famount), 0) ") + rows, {r.interId}).toDouble(), 0.0);
        SysParas.STHAUTO = QStringLiteral("0");
        const LineBillSaveResult other = save();
        QVERIFY(other.saved);
        QCOMPARE(count(QStringLiteral("select count(*) ") + rows, {other.interId}), 0);
    }

    // A bill of several lines: each row carries its own line's values and the values the
    // lines share (header, numbers, the stock bill's own), the same in every row, of the same
    // types, in the bill and in its generated stock bill.
    void everyRowWhole()
    {
        const QStringList models{QStringLiteral("BV"), QStringLiteral("RVV"), QStringLiteral("YJV")};
        for (int r = 2; r <= 3; ++r) {
            grid.AddRow();
            grid.SetCellByField(QStringLiteral("FName"), r, QStringLiteral("铜芯线"));
            grid.SetCellByField(QStringLiteral("FXinghao"), r, models.at(r - 1));
            grid.SetCellByField(QStringLiteral("FQty"), r, QString::number(r));
            grid.SetCellByField(QStringLiteral("FAmount"), r, QString::number(r * 10));
        }
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        const auto rows = [](const QString &sql, const SqlArgs &args) {
            QStringList out;
            QSqlQuery q = Data().Exec(sql, args);
            while (q.next()) {
                QStringList v;
                for (int i = 0; i < q.record().count(); ++i)
                    v << q.value(i).toString();
                out << v.join(QLatin1Char('|'));
            }
            return out;
        };
        const QString shared = QStringLiteral("fbillno||'|'||fdate||'|'||fcs||'|'||typeof(fcs)||'|'||fmemo||'|'||ftype");
        QCOMPARE(rows(QStringLiteral("select fentryid, fxinghao, typeof(fxinghao), fqty, famount, ") + shared +
                          QStringLiteral(" from cqsalebill where FInterID=? order by fentryid"),
                      {r.interId}),
                 (QStringList{QStringLiteral("1|BV|text|-5|-50|") + r.billNo + QStringLiteral("|2024-05-07|甲公司|text|O'Brien 退回|2"),
                              QStringLiteral("2|RVV|text|-2|-20|") + r.billNo + QStringLiteral("|2024-05-07|甲公司|text|O'Brien 退回|2"),
                              QStringLiteral("3|YJV|text|-3|-30|") + r.billNo + QStringLiteral("|2024-05-07|甲公司|text|O'Brien 退回|2")}));
        const QStringList stock = rows(QStringLiteral("select fentryid, fxinghao, typeof(fxinghao), fqty, famount, "
                                                      "typeof(FStockPlace), fbillno, fdate, fmemo, FBillStatus, fzhidan,"
                                                      " fautoid, fautotypeid, finterid from cqstockbill where fautoid=?"
                                                      " order by fentryid"),
                                       {r.interId});
        QCOMPARE(stock.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList v = stock.at(i).split(QLatin1Char('|'));
            QCOMPARE(v.mid(0, 6), (QStringList{QString::number(i + 1), models.at(i), QStringLiteral("text"),
                                               QString::number(i ? i + 1 : 5), QString::number(i ? (i + 1) * 10 : 50),
                                               QStringLiteral("text")}));
            QCOMPARE(v.mid(6), stock.first().split(QLatin1Char('|')).mid(6)); // the values every row shares
        }
        QCOMPARE(stock.first().section(QLatin1Char('|'), 9, 11), kStatusAudited + QStringLiteral("|admin|") + r.interId);
    }

    // A freshly drawn number that another bill holds (a delivery note typed by hand) gives
    // way to the next free one; a saved bill whose number another bill holds is refused.
    void takenNumbers()
    {
        const QString drawn = NewBillNo(BillKindId::SaleReturn);
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno) values (50, 1, 1, ?)"),
                    {drawn});
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        QVERIFY(r.billNo != drawn);
        QCOMPARE(r.billNo.size(), drawn.size());
        QCOMPARE(r.interId, QStringLiteral("51"));

        BillHeader h = returnHeader();
        h.insert(QStringLiteral("fbillno"), drawn);
        const LineBillSaveResult refused = save(r.Ref(), h);
        QVERIFY(!refused.saved);
        QCOMPARE(refused.focus, LineSaveFocus::OwnNo);
        QCOMPARE(env->messages.texts().last(), QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
    }

    // Refusals in their order; a locked return cannot be saved.
    void refusals_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("message");
        QTest::newRow("audited") << "已审核" << "甲公司" << "BV"
                                 << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！";
        QTest::newRow("void") << "已作废" << "甲公司" << "BV" << "本单在【已作废】状态，不能再次编辑并保存！";
        QTest::newRow("no customer") << "未审核" << " " << "BV" << "必须输入【客户名称】！";
        QTest::newRow("no product") << "未审核" << "甲公司" << "" << "必须在表格至少录入一个产品！";
    }

    void refusals()
    {
        QFETCH(QString, status);
        QFETCH(QString, customer);
        QFETCH(QString, model);
        QFETCH(QString, message);
        const LineBillSaveResult first = save();
        QVERIFY(first.saved);
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus=?"), {status});
        BillHeader h = returnHeader();
        h.insert(QStringLiteral("fcs"), customer);
        grid.SetCellByField(QStringLiteral("FXinghao"), 1, model);
        grid.SetCellByField(QStringLiteral("FGuige"), 1, QString());
        const LineBillSaveResult r = save(first.Ref(), h);
        QVERIFY(!r.saved);
        QCOMPARE(env->messages.texts().last(), message);
        QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill where FInterID=?"), {first.interId}), 1);
    }

    // A form still open on a bill that another workstation deleted (before the save, or
    // between the save's checks and its transaction) does not bring it back: no rows, no
    // generated stock bill.
    void deletedBillIsNotSavedBack()
    {
        for (const bool meanwhile : {false, true}) {
            const LineBillSaveResult first = save();
            QVERIFY(first.saved);
            const auto remove = [&] {
                Data().Exec(QStringLiteral("delete from cqsalebill where FInterID=?"), {first.interId});
                Data().Exec(QStringLiteral("delete from cqstockbill where fautoid=?"), {first.interId});
            };
            LineSaveHooks hooks;
            if (meanwhile)
                hooks.check = [&] {
                    remove();
                    return LineSaveCheck{};
                };
            else
                remove();
            const LineBillSaveResult r = SaveLineBill(returnKind(), first.Ref(), returnHeader(), grid, hooks);
            QVERIFY(!r.saved);
            QCOMPARE(env->messages.texts().last(), QStringLiteral("本单已被删除，不能保存！"));
            QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill where FInterID=?"), {first.interId}), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautoid=?"), {first.interId}), 0);
        }
    }

    // A save replaces the bill its form loaded, or nothing. The delivery note's form holds its
    // note; another copy restores a backup taken before the note and saves a return (or a
    // note) of its own, which draws the same id again, with two generated stock rows. The
    // note's save then writes nothing, says nothing itself (its form asks) and answers
    // otherBill: the other bill and its stock rows stay as they were. Saved as a new bill,
    // the note gets an id of its own.
    void saveMeetsAnotherBillAfterARestore_data()
    {
        QTest::addColumn<int>("other");
        QTest::newRow("note over a return") << int(BillKindId::SaleReturn);
        QTest::newRow("note over a note") << int(BillKindId::SaleBill);
    }
    void saveMeetsAnotherBillAfterARestore()
    {
        QFETCH(int, other);
        SysParas.SSHAUTO = QStringLiteral("1");
        const QString backup = env->folder() + QStringLiteral("before.db");
        BackUpTo(backup);
        SaleNoteLines(grid);
        const SaleBillSaveResult mine = SaveSaleBill(TBillRef(), SaleNoteHeader(), grid);
        QVERIFY(mine.saved);
        QVERIFY(mine.stamp != 0);

        QCOMPARE(RestoreByAnotherCopy(env->dbFile(), backup), QString());
        TStringGridPlus theirs;
        SaleNoteLines(theirs);
        theirs.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("3"));
        const LineBillSaveResult their = other == BillKindId::SaleReturn
                                             ? SaveLineBill(returnKind(), TBillRef(), returnHeader(), theirs)
                                             : SaveSaleBill(TBillRef(), SaleNoteHeader(QStringLiteral("乙公司")), theirs);
        QVERIFY(their.saved);
        QCOMPARE(their.interId, mine.interId);
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautoid=?"), {their.interId}), 2);
        const QStringList before = DumpDatabase();

        env->messages.clear();
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("900"));
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("fbillno"), mine.billNo);
        const SaleBillSaveResult r = SaveSaleBill(mine.Ref(), h, grid);
        QVERIFY(!r.saved);
        QVERIFY(r.otherBill);
        QCOMPARE(env->messages.texts(), QStringList());
        QCOMPARE(DumpDatabase(), before);
        QCOMPARE(Data().TransactionDepth(), 0);

        const SaleBillSaveResult asNew = SaveSaleBill(TBillRef(), h, grid);
        QVERIFY(asNew.saved);
        QVERIFY(asNew.interId != their.interId);
        QCOMPARE(count(QStringLiteral("select count(*) from cqsalebill where FInterID=? and ftype=?"),
                       {their.interId, FindLineBillKind(other)->ftype}),
                 2);
        QCOMPARE(value(QStringLiteral("select FQty from cqsalebill where FInterID=? and FEntryID=1"), {their.interId}).toDouble(),
                 other == BillKindId::SaleReturn ? -3.0 : 3.0);
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautoid=?"), {their.interId}), 2);
    }

    // A save that fails after the old rows were deleted (the generated bill cannot be
    // written) leaves the stored return and its generated bill as they were.
    void failureKeepsTheBill()
    {
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        Data().Exec(QStringLiteral("create trigger refuse_stock before insert on cqstockbill begin"
                                   " select raise(abort, 'refused'); end"));
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("9"));
        QVERIFY_THROWS_EXCEPTION(std::exception, save(r.Ref()));
        QCOMPARE(value(QStringLiteral("select FQty from cqsalebill where FInterID=?"), {r.interId}).toDouble(), -5.0);
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where fautoid=?"), {r.interId}), 1);
    }

    // An empty text cell is stored as '' whether or not anyone touched it: 10 in with the
    // batch cell untouched, 4 out with a batch typed and cleared are one product in one
    // warehouse on one stock line (6), and the stock-in average of a product without a
    // specification is found. No text cell of the rows or of the generated bill is NULL.
    void emptyTextCells()
    {
        SysParas.STOCKPRICEFROM = QStringLiteral("2");
        const auto stockBill = [](int kind, const char *qty, const char *amount, bool batchTyped) {
            TStringGridPlus g;
            LoadGridLayout(g, QStringLiteral("cqstockbill"), 2);
            g.SetCellByField(QStringLiteral("FName"), 1, QStringLiteral("铜芯线"));
            g.SetCellByField(QStringLiteral("FXinghao"), 1, QStringLiteral("BV"));
            g.SetCellByField(QStringLiteral("FQty"), 1, QString::fromLatin1(qty));
            g.SetCellByField(QStringLiteral("FAmount"), 1, QString::fromLatin1(amount));
            if (batchTyped) {
                g.SetCellByField(QStringLiteral("FBatchNo"), 1, QStringLiteral("P1"));
                g.SetCellByField(QStringLiteral("FBatchNo"), 1, QStringLiteral(""));
            }
            BillHeader h;
            h.insert(QStringLiteral("fbillno"), QStringLiteral("X"));
            h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
            h.insert(QStringLiteral("fstock"), QStringLiteral("成品仓库"));
            return SaveLineBill(*FindLineBillKind(kind), QStringLiteral("0"), h, g).saved;
        };
        QVERIFY(stockBill(BillKindId::ProductIn, "10", "50", false));
        QVERIFY(stockBill(BillKindId::ProductOut, "4", "20", true));
        TStockOnHandRows q(ExpandColumnNames(QStringLiteral("fxinghao fguige fname funit fbatchno fstock fstockplace fcolor fpack")));
        QStringList lines;
        while (q.Next())
            lines << q.Text(q.FieldIndex(QStringLiteral("fstock"))) + QLatin1Char(' ') +
                         FormatFloat(QStringLiteral("#0.00"), q.Number(q.FieldIndex(QStringLiteral("fqty"))));
        QCOMPARE(lines, QStringList{QStringLiteral("成品仓库 6.00")});
        QCOMPARE(StockCostPrice(QStringLiteral("BV"), QString()), std::optional<double>(5.0));

        // The generated stock-in of a return whose grid leaves texts untouched.
        QVERIFY(save().saved);
        for (const char *t : {"cqstockbill", "cqsalebill"}) {
            QStringList nulls;
            QSqlQuery cols = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(QLatin1String(t)));
            while (cols.next())
                if (cols.value(2).toString().contains(QLatin1String("text"), Qt::CaseInsensitive))
                    nulls << QStringLiteral("(%1 is null)").arg(cols.value(1).toString());
            cols.finish();
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(t), nulls.join(" or "))), 0);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from cqstockbill where FStockPlace=''")), 3);
    }

    // A row the database refuses (at the prepare: a column it lacks; at the insert: a rule)
    // is said in Chinese through the error box; the statement and the driver's text go to
    // the program's log, and the stored return stays whole.
    void refusedRowSaysTheCause_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("driverText");
        QTest::newRow("insert refused") << "create trigger refuse_row before insert on cqsalebill begin"
                                           " select raise(abort, 'row refused'); end"
                                        << "数据不符合数据库的规则，没有保存。" << "row refused";
        QTest::newRow("prepare fails") << "alter table cqsalebill rename column fsiji to fsiji_old"
                                       << "数据库操作失败。" << "fsiji";
    }
    void refusedRowSaysTheCause()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, driverText);
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        Data().Exec(setup);
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("9"));
        QVERIFY(!RunReported([&] { save(r.Ref()); }));
        QCOMPARE(env->messages.texts().value(0), message);
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("insert into cqsalebill")) && logged.contains(driverText), qPrintable(logged));
        QCOMPARE(value(QStringLiteral("select FQty from cqsalebill where FInterID=?"), {r.interId}).toDouble(), -5.0);
    }

    // GRCBZERO: an empty cost takes the line's price, in the row and in the grid.
    void costFromPrice()
    {
        SysParas.GRCBZERO = QStringLiteral("1");
        grid.SetCellByField(QStringLiteral("FGRCB"), 1, QString());
        const LineBillSaveResult r = save();
        QVERIFY(r.saved);
        QCOMPARE(value(QStringLiteral("select FGRCB from cqsalebill where FInterID=?"), {r.interId}).toDouble(), 10.0);
        QCOMPARE(grid.CellByField(QStringLiteral("FGRCB"), 1), QStringLiteral("10.00"));
    }

    // AutoSaveJH: a purchase line's price goes to the products of its model and
    // specification, blanks at the ends dropped and ASCII letter case ignored; a model typed
    // in full-width letters finds the product stored so.
    void purchasePriceWriteBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("product"); // the product whose price becomes 9.5 (0: none)
        QTest::newRow("as stored") << "BV" << "2.5" << 1;
        QTest::newRow("lower case, blanks") << " bv " << "2.5 " << 1;
        QTest::newRow("other specification") << "BV" << "4" << 0;
        QTest::newRow("prefix only") << "B" << "2.5" << 0;
        QTest::newRow("full-width letters") << "ｂｖｖ" << "６" << 6;
        QTest::newRow("full-width against ASCII") << "ＢＶ" << "2.5" << 0;
    }
    void purchasePriceWriteBack()
    {
        QFETCH(QString, model);
        QFETCH(QString, spec);
        QFETCH(int, product);
        Data().Exec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FName, FXinghao, FGuige, FUnit)"
                                   " values (6, 1, '宽字线', 'ｂｖｖ', '６', '米')"));
        Data().Exec(QStringLiteral("update cqproduct set FProcurePrice='1'"));
        SysParas.AutoSaveJH = QStringLiteral("1");
        SysParas.CRKAUTO = QStringLiteral("0");
        LoadGridLayout(grid, QStringLiteral("cqcgbill"), 2);
        grid.SetCellByField(QStringLiteral("FName"), 1, QStringLiteral("铜芯线"));
        grid.SetCellByField(QStringLiteral("FXinghao"), 1, model);
        grid.SetCellByField(QStringLiteral("FGuige"), 1, spec);
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("2"));
        grid.SetCellByField(QStringLiteral("FPrice"), 1, QStringLiteral("9.50"));
        grid.SetCellByField(QStringLiteral("FAmount"), 1, QStringLiteral("19.00"));
        BillHeader h;
        h.insert(QStringLiteral("fbillno"), QStringLiteral("CG-1"));
        h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
        h.insert(QStringLiteral("fcs"), QStringLiteral("丙铜业"));
        h.insert(QStringLiteral("fstock"), QStringLiteral("原材仓库"));
        QVERIFY(SaveLineBill(*FindLineBillKind(BillKindId::Purchase), QStringLiteral("0"), h, grid).saved);
        QSqlQuery q = Data().Exec(QStringLiteral("select FModelID from cqproduct where FProcurePrice='9.50' order by 1"));
        QList<int> written;
        while (q.next())
            written << q.value(0).toInt();
        QCOMPARE(written, product ? QList<int>{product} : QList<int>{});
    }
};

QTEST_GUILESS_MAIN(TestBillSave)
#include "tst_billsave.moc"
