// Saving and loading delivery notes: the rows and columns a save writes, its checks and
// messages in their order, a save that fails halfway, and two programs saving at once.
#include "../../bills/BillFixture.h"
#include "../../bills/SaleNoteFixture.h"
#include "../../core/dumpDatabase.h"
#include "TestEnv.h"
#include "bills/core/BillStore.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "core/uniLoginCheck.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "sales/core/uniSaleBillSave.h"
#include <QProcess>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

// Counts lines, not notes: a note with two lines counts as 2. The default condition keeps the
// statement valid when no filter is given.
int rowCount(const QString &where = QStringLiteral("1=1"))
{
    return QueryFirstValue(QStringLiteral("select count(*) from cqsalebill where ") + where).toInt();
}

// The column name is joined into the statement because a name cannot be bound as a parameter; id
// and line are bound. If there is no such row the result is an invalid QVariant, which reads as 0
// or as an empty text.
QVariant stored(const QString &column, int id, int line)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select ") + column +
                                  QStringLiteral(" from cqsalebill where FInterID=? and FEntryID=?"),
                              {id, line});
    return q.next() ? q.value(0) : QVariant();
}

// The child program of twoProgramsSaveAtOnce: saves notes into the given database as soon
// as the start file exists, and prints "id number" per note.
int saveInChild(const QString &folder, int notes)
{
    SetProgramFolder(folder);
    SysParas.ExePath = ProgramFolder();
    SysParas.UserName = QStringLiteral("admin");
    QString err;
    // The exit code tells the parent where a child stopped: 2 for no connection, 3 for a refused
    // save, 4 for an exception and 0 when all notes were saved.
    if (!ConnectProgramDatabase(folder + QStringLiteral("/data/norix.db"), &err))
        return 2;
    LoadBillSettings();
    // Set after the settings are loaded, so that the load cannot replace it.
    SysParas.savehint = QStringLiteral("0");
    // Connecting and loading are done before this wait, so a child that has reached it begins to
    // save about a millisecond after the file appears, and the saves of both children overlap.
    while (!QFile::exists(folder + QStringLiteral("/start")))
        QThread::msleep(1);
    QTextStream out(stdout);
    try {
        for (int i = 0; i < notes; ++i) {
            // Each note gets a fresh grid, because a save changes the one it is given: it removes
            // the empty lines and fills in the id and line numbers.
            TStringGridPlus grid;
            SaleNoteLines(grid);
            const SaleBillSaveResult r = SaveSaleBill(QStringLiteral("0"), SaleNoteHeader(), grid);
            if (!r.saved)
                return 3;
            // The parent splits this line at the blank, so the id has to come first and neither
            // part may contain a blank.
            out << r.interId << ' ' << r.billNo << '\n';
            out.flush();
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << ErrorText(e) << '\n';
        return 4;
    }
    return 0;
}

} // namespace

// Each test starts from a new database with products, customers and settings and from a grid
// filled by SaleNoteLines. It saves through SaveSaleBill and then checks the returned result, the
// messages shown, the stored rows and the grid itself, since a save changes all four. Tests that
// save more than once refill or edit the grid in between, and those that expect no change compare
// whole database dumps from before and after.
class TestSaleBillSave : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // This one grid serves all tests, as main runs a single test object. It is not rebuilt with
    // env, so init has to fill it again.
    TStringGridPlus grid;

    // The id "0" stands for a note that has not been saved yet. The member grid is passed by name
    // and not copied first, so after a save it holds the cleaned lines and their ids.
    SaleBillSaveResult saveNew(const BillHeader &h = SaleNoteHeader())
    {
        return SaveSaleBill(QStringLiteral("0"), h, grid);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        // The fixed day and time end up in the drawn number, XS-20240507001, and in the making
        // time, so both can be compared exactly.
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 30, 0)));
        SaleNoteLines(grid);
    }
    void cleanup() { env.reset(); }

    // A new note: one row per filled line, the header on each, the number drawn with the
    // customer's code, every other column left at its default.
    void savesTheRowsOfANewNote()
    {
        const SaleBillSaveResult r = saveNew();
        QVERIFY(r.saved);
        QCOMPARE(r.interId, QStringLiteral("1"));
        QCOMPARE(r.billNo, QStringLiteral("XS-20240507001"));
        QCOMPARE(r.makeTime, QStringLiteral("2024-05-07 10:30:00"));
        QVERIFY(r.firstSave);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
        QCOMPARE(rowCount(), 2);
        QCOMPARE(grid.DataRowCount(), 2); // the empty lines are gone

        // Both helpers read note 1, the id that the first save in an empty database receives.
        const auto text = [](const char *c, int line) { return stored(QString::fromLatin1(c), 1, line).toString(); };
        const auto num = [](const char *c, int line) { return stored(QString::fromLatin1(c), 1, line).toDouble(); };
        for (int line = 1; line <= 2; ++line) {
            QCOMPARE(num("ftype", line), 1.0);
            QCOMPARE(text("fbillno", line), QStringLiteral("XS-20240507001"));
            QCOMPARE(text("fzbbillno", line), QStringLiteral("Z-1"));
            QCOMPARE(text("FDate", line), QStringLiteral("2024-05-07"));
            QCOMPARE(text("fcs", line), QStringLiteral("甲公司"));
            // The apostrophe has to come back unchanged; it would break a statement in which the
            // text was pasted between quotes.
            QCOMPARE(text("fmemo", line), QStringLiteral("O'Brien 的备注"));
            QCOMPARE(text("FMemo5", line), QStringLiteral("备注4"));
            QCOMPARE(text("FBillStatus", line), QStringLiteral("未审核"));
            QCOMPARE(text("fzhidantime", line), QStringLiteral("2024-05-07 10:30:00"));
            QCOMPARE(num("FSelfShoukuanAmount", line), 1000.5);
            QCOMPARE(text("FSelfShoukuanDate", line), QStringLiteral("2024-05-08"));
        }
        // Quantity, price and amount agree: 1000 x 12.5 = 12500.
        QCOMPARE(num("fqty", 1), 1000.0);
        QCOMPARE(num("fprice", 1), 12.5);
        QCOMPARE(num("famount", 1), 12500.0);
        QCOMPARE(num("FGRCB", 1), 8.5);
        QCOMPARE(text("fcolor", 1), QStringLiteral(" 红 ")); // text columns as typed
        QCOMPARE(text("fbianma", 1), QStringLiteral("A01"));
        QCOMPARE(num("FCQty1", 2), 2.0);
        QCOMPARE(num("FWeight", 2), 0.4);
        QCOMPARE(num("FZhekou", 2), 0.0);

        // The columns the save writes: the header list and the saved columns of the layout.
        const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
        // The names are turned to upper case so that the comparisons do not depend on how the
        // header list and the layout spell them.
        QStringList written;
        for (const QString &c : kind.HeaderColumns() + LineInsertColumns(kind, grid))
            written << c.toUpper();
        QVERIFY(written.contains(QStringLiteral("FQUOTEINTERID")));
        QVERIFY(!written.contains(QStringLiteral("FOUTQTY")));
        // The generated stock-out bill and the order figures write their own columns after the rows.
        QCOMPARE(ColumnsWrittenBeyond(written + QStringList{"FOUTQTY", "FORDERQTY", "FORDEROUTQTY"}, 1), QStringList());
        // If the list named all columns of the table, nothing could lie beyond it and the check
        // above would pass without testing anything. The list therefore has to be shorter than the
        // table's own column count.
        QVERIFY(written.size() < QueryFirstValue(QStringLiteral("select count(*) from pragma_table_info('cqsalebill')")).toInt());

        // The grid shows the id and the line numbers; the operation log has the save.
        QCOMPARE(grid.CellByField(QStringLiteral("FInterID"), 2), QStringLiteral("1"));
        QCOMPARE(grid.CellByField(QStringLiteral("FEntryID"), 2), QStringLiteral("2"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FMemo from piOperation where FFunction='保存'")),
                 QStringLiteral("XS-20240507001"));
    }

    // Loading shows what was typed: numbers in their patterns, zero as empty, text as stored.
    void loadShowsTheSavedTexts()
    {
        // The note goes through a real save first, so the texts below test the whole way from the
        // typed line to the table and back.
        QVERIFY(saveNew().saved);
        TStringGridPlus loaded;
        // The layout has to be in the grid before the note is loaded, because the cells are found
        // by the field names of its columns.
        LoadGridLayout(loaded, QStringLiteral("cqsalebill"), 11);
        const LoadedBill bill = LoadLineBill(QStringLiteral("cqsalebill"), QStringLiteral("1"), loaded);
        QCOMPARE(bill.lines, 2);
        QCOMPARE(bill.kind->kind, BillKindId::SaleBill);
        QCOMPARE(loaded.DataRowCount(), 2);
        QCOMPARE(bill.header.value(QStringLiteral("fcs")), QStringLiteral("甲公司"));
        // Header numbers come without a pattern, 1000.5, whereas the quantity cell below shows
        // 1000.00.
        QCOMPARE(bill.header.value(QStringLiteral("fselfshoukuanamount")), QStringLiteral("1000.5"));
        const auto cell = [&](const char *f, int row) { return loaded.CellByField(QString::fromLatin1(f), row); };
        QCOMPARE(cell("FQty", 1), QStringLiteral("1000.00"));
        QCOMPARE(cell("FPrice", 1), QStringLiteral("12.50"));
        QCOMPARE(cell("FGRCB", 1), QStringLiteral("8.50"));
        QCOMPARE(cell("FColor", 1), QStringLiteral(" 红 "));
        QCOMPARE(cell("FWeight", 1), QString()); // zero shows empty
        // Same kind of value, other pattern: this column shows 2 without decimals, while FQty
        // shows two.
        QCOMPARE(cell("FCQty1", 2), QStringLiteral("2"));
        QCOMPARE(cell("FEntryID", 2), QStringLiteral("2"));
        // Column 0 holds the running line number.
        QCOMPARE(loaded.Cells(0, 2), QStringLiteral("2"));

        // The discount shows with the amount pattern; a return shows positive numbers.
        Data().Exec(QStringLiteral("update cqsalebill set FZhekou=9.5, ftype=2, fqty=-fqty"));
        // The quantity is now stored as -1000 and has to show as 1000.00 for a return. Loading
        // into the grid that is already filled must replace the earlier cells.
        LoadLineBill(QStringLiteral("cqsalebill"), QStringLiteral("1"), loaded);
        QCOMPARE(cell("FZhekou", 1), QStringLiteral("9.50"));
        QCOMPARE(cell("FQty", 1), QStringLiteral("1000.00"));
        QCOMPARE(LoadLineBill(QStringLiteral("cqsalebill"), QStringLiteral("1"), loaded).kind->kind,
                 BillKindId::SaleReturn);
    }

    // A drawn number already held by another bill (typed by hand) moves on to the next free
    // one instead of refusing every save.
    void drawnNumberTakenMovesOn()
    {
        // Note 7 occupies the very number that the first draw of the day produces. The save has to
        // step to 002 by itself, and the only message is the one about success.
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno) values (7, 1, 1, ?)"),
                    {QStringLiteral("XS-20240507001")});
        const SaleBillSaveResult r = saveNew();
        QVERIFY(r.saved);
        QCOMPARE(r.billNo, QStringLiteral("XS-20240507002"));
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
    }

    // Each check stops the save with its message; nothing is written.
    void refusals_data()
    {
        // The word in prepare tells refusals which obstacle to set up; the other columns are the
        // message, icon and focus expected from it.
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("focus");
        // The message kinds are put into int variables so that they fit the int column, which
        // QFETCH reads back with the same type.
        const int info = MsgInfo;
        const int warning = MsgWarning;
        QTest::newRow("audited") << "audited" << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！" << info
                                 << int(SaleSaveFocus::None);
        QTest::newRow("signed back") << "signed" << "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！"
                                     << info << int(SaleSaveFocus::None);
        QTest::newRow("void") << "void" << "本单在【已作废】状态，不能再次编辑并保存！" << info << int(SaleSaveFocus::None);
        QTest::newRow("no customer") << "customer" << "必须输入【客户名称】！" << info << int(SaleSaveFocus::Customer);
        QTest::newRow("no number") << "number" << "必须输入【单号】！" << info << int(SaleSaveFocus::BillNo);
        QTest::newRow("number of another bill") << "used" << "单号已被使用。单号不允许重复，请更改！" << info
                                                << int(SaleSaveFocus::OwnNo);
        QTest::newRow("no filled line") << "unfilled" << "必须在表格至少录入一个产品！" << info
                                        << int(SaleSaveFocus::None);
        QTest::newRow("two required columns: the one further right")
            << "required" << "【单价】列数据录入不完整，请检查！" << warning << int(SaleSaveFocus::None);
        QTest::newRow("required number 0.00 is a gap") << "required0" << "【数量】列数据录入不完整，请检查！" << warning
                                                       << int(SaleSaveFocus::None);
        QTest::newRow("price not a number") << "price" << "第2行【单价】不是有效的数字，请检查！" << warning
                                            << int(SaleSaveFocus::None);
        QTest::newRow("receipt not a number") << "receipt" << "【本次收款】不是有效的数字，请检查！" << warning
                                              << int(SaleSaveFocus::ReceiptAmount);
    }

    void refusals()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, focus);
        BillHeader h = SaleNoteHeader();
        // Left as it is, the reference stands for a new note; only the cases that need a stored
        // note replace it below.
        TBillRef id;
        if (prepare == QLatin1String("audited") || prepare == QLatin1String("signed") ||
            prepare == QLatin1String("void") || prepare == QLatin1String("used")) {
            const SaleBillSaveResult first = saveNew();
            QVERIFY(first.saved);
            // The save above removed the empty lines and wrote ids into the grid. Refilling it
            // gives the second save freshly typed lines, and the last check of this test needs the
            // id cell to be empty.
            SaleNoteLines(grid);
            // The case "used" keeps the new status. With a locked status the save would stop there
            // and never reach the check of the number.
            const QString status = prepare == QLatin1String("audited") ? kStatusAudited
                                   : prepare == QLatin1String("signed") ? kStatusSignedBack
                                   : prepare == QLatin1String("void")   ? kStatusVoid
                                                                        : kStatusNew;
            Data().Exec(QStringLiteral("update cqsalebill set FBillStatus=?"), {status});
            id = first.Ref();
            h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-20240507001"));
            if (prepare == QLatin1String("used")) {
                // Note 7 owns XS-7, and the header of note 1 then claims the same number, so the
                // clash is with a different bill and not with the note itself.
                Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno) values (7, 1, 1, 'XS-7')"));
                h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-7"));
            }
        }
        if (prepare == QLatin1String("customer"))
            h.insert(QStringLiteral("fcs"), QStringLiteral("  "));
        if (prepare == QLatin1String("number"))
            h.insert(QStringLiteral("fbillno"), QString());
        // Only the setting changes here, not the grid: with the value 0 the usual lines no longer
        // count as filled.
        if (prepare == QLatin1String("unfilled"))
            SysParas.savepanduan = QStringLiteral("0");
        if (prepare.startsWith(QLatin1String("required"))) {
            // The order matters: the columns are marked as required in the table, the layout is
            // loaded again so that the grid learns of it, and the lines are filled in last.
            Data().Exec(QStringLiteral("update picxGridsetting set FNULL=-1 where ftablename='cqsalebill'"
                                       " and ffieldname in ('FQty', 'FPrice', 'FUnit')"));
            LoadGridLayout(grid, QStringLiteral("cqsalebill"), 5);
            SaleNoteLines(grid);
            if (prepare == QLatin1String("required0")) {
                grid.SetCellByField(QStringLiteral("FUnit"), 2, QStringLiteral("卷"));
                grid.SetCellByField(QStringLiteral("FQty"), 2, QStringLiteral("0.00"));
            } else {
                // 单位 and 单价 both have a gap on line 2.
                grid.SetCellByField(QStringLiteral("FPrice"), 2, QString());
            }
        }
        if (prepare == QLatin1String("price"))
            grid.SetCellByField(QStringLiteral("FPrice"), 2, QStringLiteral("abc"));
        if (prepare == QLatin1String("receipt"))
            h.insert(QStringLiteral("fselfshoukuanamount"), QStringLiteral("x"));
        // Drops the success message of a first save, so that the refusal is the only message
        // compared below.
        env->messages.clear();
        // Taken after all preparation, so any difference later can only come from the refused
        // save.
        const QStringList before = DumpDatabase();

        const SaleBillSaveResult r = SaveSaleBill(id, h, grid);
        QVERIFY(!r.saved);
        QCOMPARE(env->messages.texts(), QStringList{message});
        QCOMPARE(env->messages.all.first().icon, icon);
        QCOMPARE(int(r.focus), focus);
        QCOMPARE(DumpDatabase(), before);
        // The id must not be written into the grid before the checks have passed.
        QCOMPARE(grid.CellByField(QStringLiteral("FInterID"), 1), QString());
    }

    // A saved note saved again keeps its id, number, making time and printing stamp.
    void saveAgain()
    {
        const SaleBillSaveResult first = saveNew();
        QVERIFY(first.saved);
        // The stamp is written straight into the table, since the grid and header passed to the
        // second save do not set it; it survives only if the save carries it over.
        Data().Exec(QStringLiteral("update cqsalebill set fdayin='李四', fdayintime='2024-05-07 11:00:00'"));
        // The clock moves to June so that a making time or number drawn anew would differ from the
        // kept ones.
        SetFixedNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0, 0)));
        grid.SetCellByField(QStringLiteral("FQty"), 2, QStringLiteral("5"));
        // Adds an empty line that must not be stored; the row count below stays 2.
        grid.AddRow();
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-20240507001"));
        const SaleBillSaveResult r = SaveSaleBill(first.Ref(), h, grid);
        QVERIFY(r.saved);
        QVERIFY(!r.firstSave);
        QCOMPARE(r.interId, QStringLiteral("1"));
        QCOMPARE(r.billNo, QStringLiteral("XS-20240507001"));
        QCOMPARE(r.makeTime, QStringLiteral("2024-05-07 10:30:00"));
        // Still two rows: the second save replaces the lines of the note and does not add to them.
        QCOMPARE(rowCount(), 2);
        QCOMPARE(stored(QStringLiteral("fqty"), 1, 2).toDouble(), 5.0);
        QCOMPARE(stored(QStringLiteral("fdayin"), 1, 2).toString(), QStringLiteral("李四"));
        QCOMPARE(stored(QStringLiteral("fdayintime"), 1, 1).toString(), QStringLiteral("2024-05-07 11:00:00"));
        QCOMPARE(stored(QStringLiteral("fzhidantime"), 1, 1).toString(), QStringLiteral("2024-05-07 10:30:00"));
    }

    // GRCBZERO: an empty cost takes the price (and the grid shows it); "0.00" stays 0.
    void costFromPrice()
    {
        SysParas.GRCBZERO = QStringLiteral("1");
        SysParas.AutoSaveCB = QStringLiteral("0");
        grid.SetCellByField(QStringLiteral("FGRCB"), 1, QStringLiteral("0.00"));
        QVERIFY(saveNew().saved);
        QCOMPARE(stored(QStringLiteral("FGRCB"), 1, 1).toDouble(), 0.0);
        QCOMPARE(stored(QStringLiteral("FGRCB"), 1, 2).toDouble(), 9.0);
        QCOMPARE(grid.CellByField(QStringLiteral("FGRCB"), 2), QStringLiteral("9.00"));
        QCOMPARE(grid.CellByField(QStringLiteral("FGRCB"), 1), QStringLiteral("0.00"));
    }

    // The master records: a new product, the cost price, the customer's details.
    void masterRecords()
    {
        SysParas.AUTOSAVEMODEL = QStringLiteral("1");
        SysParas.AutoSaveCB = QStringLiteral("1");
        SysParas.AUTOSAVECSINFO = QStringLiteral("1");
        grid.SetCellByField(QStringLiteral("FXinghao"), 3, QStringLiteral("NEW"));
        grid.SetCellByField(QStringLiteral("FGuige"), 3, QStringLiteral("9"));
        BillHeader h = SaleNoteHeader(QStringLiteral("新客户"));
        QVERIFY(saveNew(h).saved);
        QCOMPARE(CountRows(QStringLiteral("cqproduct"), QStringLiteral("FModelID"),
                           QStringLiteral("where FXinghao='NEW' and FGuige='9'")),
                 1);
        QCOMPARE(LookupField(QStringLiteral("cqproduct"), QStringLiteral("FCBPrice"), QStringLiteral("where FModelID=1")),
                 QStringLiteral("8.5"));
        QCOMPARE(LookupField(QStringLiteral("picuslink"), QStringLiteral("faddress"), QStringLiteral("where FName='新客户'")),
                 QStringLiteral("甲地址"));
        // The number of a new customer has no code in it.
        QCOMPARE(LookupField(QStringLiteral("cqsalebill"), QStringLiteral("fbillno")), QStringLiteral("XS-20240507001"));
    }

    // A save that the database refuses halfway leaves every table as it was and the grid
    // holding the typed lines.
    void failedSaveChangesNothing()
    {
        const SaleBillSaveResult first = saveNew();
        QVERIFY(first.saved);
        SaleNoteLines(grid);
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("7"));
        // The third line gives the save a further product to handle, so that more than the note's
        // own table is at stake when it fails.
        grid.SetCellByField(QStringLiteral("FName"), 3, QStringLiteral("第三行"));
        grid.SetCellByField(QStringLiteral("FXinghao"), 3, QStringLiteral("BVV"));
        Data().Exec(QStringLiteral("create trigger refuse_line before insert on cqsalebill when new.FEntryID=2"
                                   " begin select raise(abort, '拒绝第二行'); end"));
        // With both settings on, product and customer records belong to the save as well and have
        // to be undone with it.
        SysParas.AUTOSAVEMODEL = QStringLiteral("1");
        SysParas.AUTOSAVECSINFO = QStringLiteral("1");
        const QStringList before = DumpDatabase();
        // Keeps the lines as typed, including the empty ones at the end, as the grid is changed by
        // the calls below.
        const QStringList typed = [&] {
            QStringList t;
            for (int r = 1; r <= grid.DataRowCount(); ++r)
                t << grid.RowTexts(r).join(QLatin1Char('|'));
            return t;
        }();

        BillHeader h = SaleNoteHeader(QStringLiteral("新客户"));
        h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-20240507001"));
        // First as a change of the stored note: its old lines have to be there again afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveSaleBill(first.Ref(), h, grid));
        QCOMPARE(DumpDatabase(), before);
        // Then as a new note with the same grid, which the first failure must have left usable.
        // This attempt also has to end in the database error and leave no trace.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveSaleBill(QStringLiteral("0"), h, grid));
        QCOMPARE(DumpDatabase(), before);
        QStringList now;
        for (int r = 1; r <= grid.DataRowCount(); ++r)
            now << grid.RowTexts(r).join(QLatin1Char('|'));
        // The texts of the first three lines are equal to those typed, so no id or line number of
        // the failed save stays behind in the grid.
        QCOMPARE(now, typed.mid(0, 3)); // only the empty lines are gone
        // A transaction left open would swallow later saves, so the depth has to be back at 0
        // after both exceptions.
        QCOMPARE(Data().TransactionDepth(), 0);
    }

    // Two programs saving new notes at the same moment get different ids and numbers.
    void twoProgramsSaveAtOnce()
    {
        SysParas.savehint = QStringLiteral("0");
        // The last character of the folder path is cut off, because parent and child both append
        // names that begin with a slash.
        const QString folder = env->folder().chopped(1);
        Data().Close(); // the children open the file themselves
        const int notes = 60;
        QList<QProcess *> children;
        for (int i = 0; i < 2; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            // This variable turns the same executable into a child: main sees it and saves notes
            // instead of running the tests. It is set only in the copy of the environment passed
            // to the process.
            e.insert(QStringLiteral("NORIX_SAVE_CHILD"), folder);
            e.insert(QStringLiteral("NORIX_SAVE_NOTES"), QString::number(notes));
            p->setProcessEnvironment(e);
            p->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(p->waitForStarted());
            children << p;
        }
        // The file is created only after both processes have started, and it releases both
        // together.
        QFile start(folder + QStringLiteral("/start"));
        QVERIFY(start.open(QIODevice::WriteOnly));
        start.close();
        QStringList ids, numbers;
        for (QProcess *p : children) {
            // The wait is limited to a minute, so a child that hangs on a locked database fails
            // the test instead of blocking it.
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                ids << line.section(QLatin1Char(' '), 0, 0);
                numbers << line.section(QLatin1Char(' '), 1, 1);
            }
        }
        QCOMPARE(ids.size(), 2 * notes);
        // A set drops duplicates, so its size equals the 120 notes only if no id was given out
        // twice; the next line does the same for the numbers.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 2 * notes);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * notes);
        QString err;
        // The parent closed its connection before starting the children and needs it again to look
        // at what they stored.
        QVERIFY(ConnectProgramDatabase(env->dbFile(), &err));
        // Two programs with 60 notes of two lines each make 240 rows. Fewer would mean that one
        // save had overwritten or lost lines of another.
        QCOMPARE(rowCount(), 2 * notes * 2);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct fbillno) from cqsalebill")).toInt(), 2 * notes);
    }
};

// A written-out main takes the place of the Qt Test macro because the program has two roles. The
// variable is checked before any test runs, so a child never starts children of its own, and its
// exit code is the one returned by saveInChild.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("NORIX_SAVE_CHILD");
    if (!child.isEmpty())
        return saveInChild(child, qEnvironmentVariableIntValue("NORIX_SAVE_NOTES"));
    TestSaleBillSave t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_salebillsave.moc"
