// The acts of a form on the bill it holds (a delivery note's 审核, 反审, 作废, 点击手动收款
// and 打印, a money bill's 审核 and 作废, the opening dialog's 确定): after another copy
// restores an older backup and saves a bill that draws the held id, the act is refused, the
// clerk is told and the other bill stays as it was; on the form's own bill (saved by the
// program, opened, saved again from the form) the same acts still work.
#include "../core/dumpDatabase.h"
#include "BillFormTyping.h"
#include "OtherCopy.h"
#include "SaleNoteFixture.h"
#include "TestEnv.h"
#include "bills/core/LineStatusActions.h"
#include "core/StatusActions.h"
#include "finance/FinanceForms.h"
#include "finance/MoneyBillFrame.h"
#include "finance/uniINIyingshouADD.h"
#include "platform/ui/ModalRun.h"
#include "sales/core/uniSaleBillSave.h"
#include "sales/salebill/uniSaleBill.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

namespace K = BillKindId;

const LineBillKind &noteKind() { return *FindLineBillKind(K::SaleBill); }

// A delivery note of a customer saved by the program; its status set by the list's action.
LineBillSaveResult saveNote(const QString &customer, const QString &status = QStringLiteral("未审核"))
{
    TStringGridPlus lines;
    SaleNoteLines(lines);
    const LineBillSaveResult r = SaveSaleBill(TBillRef(), SaleNoteHeader(customer), lines);
    if (r.saved && status == QStringLiteral("已审核"))
        RunLineStatusAction(noteKind(), *FindLineStatusAction(K::SaleBill, LineAction::Audit), r.interId, r.billNo);
    return r;
}

// What the bills under an id hold: the note's rows, the stock rows its saves generated, the
// receipts.
QStringList noteRows(const QString &id)
{
    return DumpRows(QStringLiteral("select * from cqsalebill where FInterID=? order by rowid"), {id}) +
           DumpRows(QStringLiteral("select * from cqstockbill where fautoid=? order by rowid"), {id}) +
           DumpRows(QStringLiteral("select * from cqsaleshoukuan order by rowid"));
}

QString noteStatus(const QString &id)
{
    return QueryFirstValue(QStringLiteral("select group_concat(distinct FBillStatus) from cqsalebill where FInterID=?"), {id});
}

TMoneyBill moneyBill(int kind, const QString &amount, const QString &memo)
{
    TMoneyBill b;
    b.date = QStringLiteral("2024-05-07");
    b.billNo = QStringLiteral("provisional");
    b.style = kind == K::Income ? QStringLiteral("废料收入") : QStringLiteral("水电费");
    b.memo = memo;
    b.amount = amount;
    return b;
}

// Types into a line box as a clerk does: a click into it, the text selected, keys.
void typeInto(QLineEdit *box, const QString &text)
{
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestHeldBillActs : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    QString backupFile() const { return env->folder() + QStringLiteral("before.db"); }
    void restore() { QCOMPARE(RestoreByAnotherCopy(env->dbFile(), backupFile()), QString()); }

    // Runs a note act on the form: 点击手动收款 in edit mode with 5.00 typed, 打印 through the
    // template dialog (closed: the note is stamped all the same), the others by their command
    // with Yes to the question.
    void runNoteAct(TfrmSaleBill *form, const QString &command)
    {
        if (command == QLatin1String("sbprintbill")) {
            SysParas.ONLYMODULE.clear();
            SetModalRunner([](QDialog *d) -> int {
                d->close();
                return QDialog::Rejected;
            });
        }
        if (command == QLatin1String("btnshoukuan")) {
            TriggerCommand(form, QStringLiteral("speditbill"));
            QVERIFY(form->b_IfEdit);
            typeInto(form->edwei, QStringLiteral("5.00"));
        }
        env->messages.clear();
        env->messages.answers = {true};
        if (command == QLatin1String("btnshoukuan"))
            QTest::mouseClick(form->btnshoukuan, Qt::LeftButton);
        else
            TriggerCommand(form, command);
    }

    // The note acts: the command, its verb, the status of the bill it meets, the status of
    // the form's own note after it.
    static void noteActCases()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("metStatus"); // the status of the bill the act meets
        QTest::addColumn<QString>("after");     // the note's status after the act on its own bill
        QTest::newRow("审核") << "spaudit" << "审核" << "未审核" << "已审核";
        QTest::newRow("反审核") << "nfanshen" << "反审" << "已审核" << "未审核";
        QTest::newRow("作废") << "nzuofei" << "作废" << "未审核" << "已作废";
        QTest::newRow("点击手动收款") << "btnshoukuan" << "收款" << "未审核" << "未审核";
        QTest::newRow("打印") << "sbprintbill" << "打印" << "未审核" << "未审核";
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        PrepareBillForms();
        Data().Exec("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (1, '废料收入', '收入'), (2, '水电费', '支出')");
    }
    void cleanup()
    {
        SetModalRunner({});
        env.reset();
    }

    // The form saved 甲公司's note; another copy restores a backup taken before and saves
    // 乙公司's note, which draws the same id: the act is refused and 乙公司's note, its stock
    // rows and the receipts stay as they were.
    void noteActMeetsAnotherBill_data() { noteActCases(); }
    void noteActMeetsAnotherBill()
    {
        QFETCH(QString, command);
        QFETCH(QString, verb);
        QFETCH(QString, metStatus);
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("0");
        BackUpTo(backupFile());
        std::unique_ptr<TfrmSaleBill> form(OpenBillForm<TfrmSaleBill>());
        TypeBox(form.get(), "edcs", QStringLiteral("甲公司"));
        TypeCell(form.get(), "FBianma", 1, QStringLiteral("A01"));
        TypeCell(form.get(), "FQty", 1, QStringLiteral("10"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString mine = form->l_InterID;
        const QString number = form->BoxText(QStringLiteral("edBillNo"));
        QVERIFY(mine != QLatin1String("0"));

        restore();
        const LineBillSaveResult theirs = saveNote(QStringLiteral("乙公司"), metStatus);
        QVERIFY(theirs.saved);
        QCOMPARE(theirs.interId, mine);
        QCOMPARE(noteStatus(mine), metStatus);
        const QStringList before = noteRows(mine);

        runNoteAct(form.get(), command);
        QCOMPARE(env->messages.texts(), QStringList{OtherBillRefusal(QStringLiteral("销售(送货)单 ") + number,
                                                                     verb.toUtf8().constData())});
        QCOMPARE(noteRows(mine), before);
    }

    // A note saved by the program, opened in its form and saved twice from it (each save
    // keeps the bill: nothing asked, the typing stored); then the act runs on it.
    void noteActOnItsOwnBill_data() { noteActCases(); }
    void noteActOnItsOwnBill()
    {
        QFETCH(QString, command);
        QFETCH(QString, metStatus);
        QFETCH(QString, after);
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("0");
        const LineBillSaveResult saved = saveNote(QStringLiteral("甲公司"));
        QVERIFY(saved.saved);
        std::unique_ptr<TfrmSaleBill> form(OpenBillForm<TfrmSaleBill>(saved.interId));
        for (const char *qty : {"3", "4"}) {
            TriggerCommand(form.get(), QStringLiteral("speditbill"));
            TypeCell(form.get(), "FQty", 2, QString::fromLatin1(qty));
            env->messages.clear();
            QTest::keyClick(form.get(), Qt::Key_F3);
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
            QCOMPARE(form->l_InterID, saved.interId);
            QCOMPARE(QueryFirstValue(QStringLiteral("select FQty from cqsalebill where FInterID=? and FEntryID=2"),
                                     {saved.interId})
                         .toDouble(),
                     QByteArray(qty).toDouble());
        }
        env->messages.clear();
        if (metStatus == QStringLiteral("已审核"))
            TriggerCommand(form.get(), QStringLiteral("spaudit"));
        QCOMPARE(noteStatus(saved.interId), metStatus);

        runNoteAct(form.get(), command);
        QCOMPARE(noteStatus(saved.interId), after);
        for (const QString &said : env->messages.texts())
            QVERIFY2(!said.startsWith(QStringLiteral("数据恢复后")), qPrintable(said));
        if (command == QLatin1String("btnshoukuan"))
            QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) || '|' || group_concat(fcs) || '|' || group_concat(foutstockno)"
                                                    " from cqsaleshoukuan")),
                     QStringLiteral("1|甲公司|") + saved.billNo);
        if (command == QLatin1String("spaudit"))
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已被成功审核！")});
        if (command == QLatin1String("sbprintbill"))
            QCOMPARE(QueryFirstValue(QStringLiteral("select fdayin from cqsalebill where FInterID=?"), {saved.interId}),
                     SysParas.UserName);
    }

    // The income form saved its bill; another copy restores a backup taken before and saves
    // a bill (another kind, or the same kind) that draws the same id: the act is refused and
    // that bill stays as it was.
    void moneyActMeetsAnotherBill_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("theirKind");
        QTest::newRow("审核 over an income bill") << "spaudit" << "审核" << int(K::Income);
        QTest::newRow("作废 over an income bill") << "nzuofei" << "作废" << int(K::Income);
        QTest::newRow("审核 over an expense bill") << "spaudit" << "审核" << int(K::Expense);
    }
    void moneyActMeetsAnotherBill()
    {
        QFETCH(QString, command);
        QFETCH(QString, verb);
        QFETCH(int, theirKind);
        BackUpTo(backupFile());
        std::unique_ptr<TMoneyBillFrame> form(CreateMoneyBillForm(K::Income, nullptr));
        form->resize(1100, 640);
        form->show();
        QApplication::processEvents();
        form->SetBoxText(QStringLiteral("edstyle"), QStringLiteral("废料收入"));
        typeInto(qobject_cast<QLineEdit *>(form->Box(QStringLiteral("edamount"))), QStringLiteral("100"));
        form->Button(QStringLiteral("spsavebill"))->click();
        const QString mine = form->l_InterID;
        const QString number = form->BoxText(QStringLiteral("edBillNo"));
        QVERIFY(mine != QLatin1String("0"));

        restore();
        QCOMPARE(SaveMoneyBill(MoneyBillKind(theirKind), TBillRef(), moneyBill(theirKind, "7", "另一台电脑")).id, mine);
        const QString theirRows = QStringLiteral("select * from piperfinance order by rowid");
        const QStringList before = DumpRows(theirRows);
        QCOMPARE(before.size(), 1);

        env->messages.clear();
        env->messages.answers = {true};
        if (QAbstractButton *b = form->Button(command))
            b->click();
        else
            form->MenuItem(command)->trigger();
        QCOMPARE(env->messages.texts(),
                 QStringList{OtherBillRefusal(QStringLiteral("收入单 ") + number, verb.toUtf8().constData())});
        QCOMPARE(DumpRows(theirRows), before);
    }

    // An income bill saved by the program, opened in its form and saved twice from it (each
    // save keeps the bill: nothing asked, the amount stored); then the act runs on it.
    void moneyActOnItsOwnBill_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        QTest::newRow("审核") << "spaudit" << "已审核";
        QTest::newRow("作废") << "nzuofei" << "已作废";
    }
    void moneyActOnItsOwnBill()
    {
        QFETCH(QString, command);
        QFETCH(QString, after);
        const TMoneySave saved = SaveMoneyBill(MoneyBillKind(K::Income), TBillRef(), moneyBill(K::Income, "100", "本机"));
        QVERIFY(!saved.refusal);
        std::unique_ptr<TMoneyBillFrame> form(CreateMoneyBillForm(K::Income, nullptr));
        form->resize(1100, 640);
        form->show();
        QApplication::processEvents();
        QVERIFY(form->ShowStoredBill(saved.id));
        const QString stored = QStringLiteral("select famount from piperfinance where FItemID=") + saved.id;
        for (const char *amount : {"250", "260"}) {
            typeInto(qobject_cast<QLineEdit *>(form->Box(QStringLiteral("edamount"))), QString::fromLatin1(amount));
            env->messages.clear();
            form->Button(QStringLiteral("spsavebill"))->click();
            for (const QString &said : env->messages.texts())
                QVERIFY2(!said.startsWith(QStringLiteral("数据恢复后")), qPrintable(said));
            QCOMPARE(form->l_InterID, saved.id);
            QCOMPARE(QueryFirstValue(stored).toDouble(), QByteArray(amount).toDouble());
        }

        env->messages.clear();
        env->messages.answers = {true};
        if (QAbstractButton *b = form->Button(command))
            b->click();
        else
            form->MenuItem(command)->trigger();
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from piperfinance where FItemID=") + saved.id), after);
        for (const QString &said : env->messages.texts())
            QVERIFY2(!said.startsWith(QStringLiteral("数据恢复后")), qPrintable(said));
    }

    // The opening dialog's 确定 on 甲公司's opening row: after another copy restores a backup
    // taken before the row and saves another customer's opening row or a receipt, which draws
    // its id, the clerk is told, the dialog stays open and that row stays as it was; on the
    // row itself the edit is stored and the dialog closes as saved.
    void openingDialog_data()
    {
        QTest::addColumn<QString>("theirs"); // "": none, the row itself
        QTest::newRow("another customer's opening row") << "opening";
        QTest::newRow("a receipt") << "receipt";
        QTest::newRow("its own row") << "";
    }
    void openingDialog()
    {
        QFETCH(QString, theirs);
        BackUpTo(backupFile());
        const TOpeningSave mine = SaveOpening(TOpeningSide::Receivable, TBillRef(),
                                              {QStringLiteral("甲公司"), QString(), QStringLiteral("1000"),
                                               QStringLiteral("2024-01-01"), QString()});
        QVERIFY(!mine.refusal);
        TfrmINIyingshouADD dialog;
        dialog.l_IFNEW = false;
        dialog.l_InterID = mine.id;
        dialog.show();
        QApplication::processEvents();
        QCOMPARE(dialog.edcs->currentText(), QStringLiteral("甲公司"));

        const QString rows = QStringLiteral("select * from cqsaleshoukuan order by rowid");
        if (!theirs.isEmpty()) {
            restore();
            const QString drawn =
                theirs == QLatin1String("opening")
                    ? SaveOpening(TOpeningSide::Receivable, TBillRef(),
                                  {QStringLiteral("乙公司"), QString(), QStringLiteral("300"), QStringLiteral("2024-01-01"), QString()})
                          .id
                    : [] {
                          TMoneyBill r;
                          r.date = QStringLiteral("2024-05-07");
                          r.partner = QStringLiteral("乙公司");
                          r.billNo = QStringLiteral("provisional");
                          r.amount = QStringLiteral("7");
                          return SaveMoneyBill(MoneyBillKind(K::Receipt), TBillRef(), r).id;
                      }();
            QCOMPARE(drawn, mine.id);
        }
        const QStringList before = DumpRows(rows);

        typeInto(dialog.edamount, QStringLiteral("1200"));
        env->messages.clear();
        QTest::mouseClick(dialog.btnYES, Qt::LeftButton);
        if (theirs.isEmpty()) {
            QVERIFY(env->messages.all.isEmpty());
            QVERIFY(dialog.l_IFOK);
            QCOMPARE(QueryFirstValue(QStringLiteral("select fcs || '|' || famount from cqsaleshoukuan")),
                     QStringLiteral("甲公司|-1200.0"));
            return;
        }
        QCOMPARE(env->messages.texts(), QStringList{OtherBillRefusal(QStringLiteral("客户初始应收款 甲公司"))});
        QVERIFY(!dialog.l_IFOK);
        QVERIFY(dialog.isVisible());
        QCOMPARE(DumpRows(rows), before);
    }
};

QTEST_MAIN(TestHeldBillActs)
#include "tst_heldbillacts.moc"
