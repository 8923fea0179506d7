// The delivery-note form, typed into offscreen: header boxes, grid cells, keys, save and
// reopening, a failed save, a return shown read-only, picked products and row commands.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "../bills/SaleNoteFixture.h"
#include "../core/dumpDatabase.h"
#include "OtherCopy.h"
#include "bills/core/BillSave.h"
#include "core/StatusActions.h"
#include "masterdata/uniCustomerSelect.h"
#include "masterdata/uniProductSelect.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/salebill/uniSaleBill.h"
#include "bills/OpenLinePickerDialog.h"
#include "bills/core/LineStatusActions.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include "platform/ui/PrinterOutput.h"
#include "../printing/PdfText.h"
#include <QProcess>
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include "platform/ProgramLog.h"
#include <QFile>
#include <QtTest>

using namespace norix;
using namespace norix::test;

class TestSaleBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TfrmSaleBill> form;

    TfrmSaleBill *open(const QString &id = QStringLiteral("0")) { return OpenBillForm<TfrmSaleBill>(id); }

    void typeBox(const char *name, const QString &text) { TypeBox(form.get(), name, text); }
    void typeCell(const char *field, int row, const QString &text) { TypeCell(form.get(), field, row, text); }

    QString cell(const char *field, int row, TfrmSaleBill *f = nullptr) const
    {
        return (f ? f : form.get())->Grid().CellByField(QString::fromLatin1(field), row);
    }

    void typeNote()
    {
        typeBox("edcs", QStringLiteral("甲公司"));
        typeBox("edzbbillno", QStringLiteral("Z-9"));
        typeCell("FBianma", 1, QStringLiteral("A01"));
        typeCell("FQty", 1, QStringLiteral("1,000"));
        typeCell("FColor", 1, QStringLiteral("红"));
        typeCell("FXinghao", 2, QStringLiteral("RVV"));
        typeCell("FGuige", 2, QStringLiteral("3*1.5"));
        typeCell("FQty", 2, QStringLiteral("2"));
        typeCell("FPrice", 2, QStringLiteral("9.5"));
    }

private slots:
    void initTestCase() { UseCjkFont(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        PrepareBillForms();
        form.reset(open());
    }
    void cleanup()
    {
        form.reset();
        SetModalRunner({});
        env.reset();
    }

    void emptyNewNote()
    {
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售(送货)单 - 编辑"));
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QVERIFY(form->b_IfEdit);
        QVERIFY(form->b_IfFirstSave);
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), QStringLiteral("XS-20240507001"));
        QCOMPARE(form->BoxText(QStringLiteral("edzhidan")), QStringLiteral("admin"));
        QCOMPARE(form->BoxText(QStringLiteral("eddate")), QStringLiteral("2024-05-07"));
        QCOMPARE(form->BoxText(QStringLiteral("edstock")), QStringLiteral("成品仓库"));
        QCOMPARE(form->Grid().DataRowCount(), 10);
        QCOMPARE(form->property("HelpKeyword").toString(), QStringLiteral("BRESK"));
        for (const char *name : {"spnewbill", "speditbill", "spsavebill", "sppreviewbill", "sbprintbill", "spaudit",
                                 "sbqianhui", "spmore", "spImport"})
            QVERIFY2(form->findChild<QAbstractButton *>(QString::fromLatin1(name)), name);
        for (const char *name : {"edcs", "edcsbianma", "edtiaoma", "pkuan", "advgrid", "pqty", "pdaxie", "pjinqijiage"})
            QVERIFY2(form->findChild<QWidget *>(QString::fromLatin1(name)), name);
        QVERIFY(form->pkuan->isVisible());
        QVERIFY(!form->Box(QStringLiteral("edtiaoma"))->isVisible()); // barcodes are off
        QVERIFY(SaveShot(form.get(), QStringLiteral("salebill-new")));
    }

    // A note typed through the form saves exactly the rows and columns of a delivery note;
    // a second form showing it shows the same texts.
    void typedNoteSavesAndReopens()
    {
        typeNote();
        // Leaving the customer box filled the details and drew the number again.
        QCOMPARE(form->BoxText(QStringLiteral("edcsaddress")), QStringLiteral("甲地址"));
        QCOMPARE(form->BoxText(QStringLiteral("edcsbianma")), QStringLiteral("JIA"));
        QCOMPARE(form->BoxText(QStringLiteral("edyewuyuan")), QStringLiteral("小王"));
        // The lines computed as they were typed.
        QCOMPARE(cell("FName", 1), QStringLiteral("铜芯线"));
        QCOMPARE(cell("FPrice", 1), QStringLiteral("12.50"));
        QCOMPARE(cell("FQty", 1), QStringLiteral("1000.00"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("12500.00"));
        QCOMPARE(cell("FWeight", 1), QStringLiteral("50.00"));
        QCOMPARE(cell("FUnit", 2), QStringLiteral("卷"));
        QCOMPARE(cell("FPrice", 2), QStringLiteral("9.50"));
        QCOMPARE(cell("FAmount", 2), QStringLiteral("19.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("12519.00"));
        QCOMPARE(form->pqty->text(), QStringLiteral("1002.00"));
        QCOMPARE(form->pdaxie->text(), QStringLiteral("壹万贰仟伍佰壹拾玖元整"));

        env->messages.clear();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        QVERIFY(!form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售(送货)单 - 查看"));
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), QStringLiteral("未审核"));
        QCOMPARE(form->Grid().DataRowCount(), 2);

        // The stored rows: header and lines, and nothing beyond the columns a save writes.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")).toInt(), 2);
        const auto value = [](const char *col, int line) {
            return QueryFirstValue(QStringLiteral("select ") + QString::fromLatin1(col) +
                                       QStringLiteral(" from cqsalebill where FInterID=1 and FEntryID=?"),
                                   {line});
        };
        QCOMPARE(value("fbillno", 2), QStringLiteral("XS-20240507001"));
        QCOMPARE(value("fcs", 2), QStringLiteral("甲公司"));
        QCOMPARE(value("fcsbianma", 2), QStringLiteral("JIA"));
        QCOMPARE(value("fcsphone", 1), QStringLiteral("111"));
        QCOMPARE(value("fzbbillno", 1), QStringLiteral("Z-9"));
        QCOMPARE(value("FDate", 1), QStringLiteral("2024-05-07"));
        QCOMPARE(value("fstock", 1), QStringLiteral("成品仓库"));
        QCOMPARE(value("fzhidan", 1), QStringLiteral("admin"));
        QCOMPARE(value("fzhidantime", 1), QStringLiteral("2024-05-07 09:15:00"));
        QCOMPARE(value("FSelfShoukuanStyle", 1), QStringLiteral("现金"));
        QCOMPARE(value("ftype", 1), QStringLiteral("1"));
        QCOMPARE(value("fxinghao", 1), QStringLiteral("BV"));
        QCOMPARE(value("FShuilv", 1), QStringLiteral("13"));
        QCOMPARE(value("FLinkProperty1", 1), QStringLiteral("红"));
        QCOMPARE(value("fcolor", 1), QStringLiteral("红"));
        QCOMPARE(value("FGRCB", 1), QStringLiteral("8.5"));
        QCOMPARE(value("fqty", 1), QStringLiteral("1000"));
        QCOMPARE(value("FWeight", 1), QStringLiteral("50"));
        QCOMPARE(value("fguige", 2), QStringLiteral("3*1.5"));
        QCOMPARE(value("famount", 2), QStringLiteral("19"));
        QCOMPARE(value("fprice", 2), QStringLiteral("9.5"));
        const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
        // Beside its own columns the save writes the delivered quantity of the generated stock-out bill.
        QCOMPARE(ColumnsWrittenBeyond(kind.HeaderColumns() + LineInsertColumns(kind, form->Grid()) + QStringList{"FOUTQTY"}, 1),
                 QStringList());
        QVERIFY(SaveShot(form.get(), QStringLiteral("salebill-view")));

        // Reopened in another form: the same texts in every column shown (a zero reads empty);
        // the hidden ones the same numbers (a looked-up cost shows in the price pattern).
        std::unique_ptr<TfrmSaleBill> again(open(QStringLiteral("1")));
        QCOMPARE(again->pResult->text(), QStringLiteral(" 销售(送货)单 - 查看"));
        QVERIFY(!again->b_IfEdit);
        QCOMPARE(again->Grid().DataRowCount(), 2);
        const TStringGridPlus &a = form->Grid();
        const TStringGridPlus &b = again->Grid();
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c < a.ColCount(); ++c) {
                const QString typed = a.Cells(c, r);
                const QString shown = b.Cells(c, r);
                const auto t = TryCellNumber(typed);
                const auto s = TryCellNumber(shown);
                const bool zero = t.value_or(1) == 0 && s.value_or(1) == 0;
                const bool sameNumber = a.ColWidth(c) == 0 && t && s && *t == *s;
                QVERIFY2(typed == shown || zero || sameNumber,
                         qPrintable(QStringLiteral("line %1 %2: '%3' / '%4'").arg(r).arg(a.Cols(c)->ffieldname, typed, shown)));
            }
        const QHash<QString, QString> h1 = form->HeaderValues();
        const QHash<QString, QString> h2 = again->HeaderValues();
        for (auto it = h1.begin(); it != h1.end(); ++it)
            QVERIFY2(h2.value(it.key()) == it.value(), qPrintable(it.key() + ": " + it.value() + " / " + h2.value(it.key())));
        QCOMPARE(again->pamount->text(), form->pamount->text());
        QCOMPARE(again->edwei->text(), QStringLiteral("0.00"));

        // 编辑 switches to edit mode; save again keeps id and number.
        again->Button(QStringLiteral("speditbill"))->click();
        QVERIFY(again->b_IfEdit);
        QCOMPARE(again->pResult->text(), QStringLiteral(" 销售(送货)单 - 编辑"));
        QVERIFY(SaveShot(again.get(), QStringLiteral("salebill-edit")));
        again->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(again->l_InterID, QStringLiteral("1"));
        QVERIFY(!again->b_IfFirstSave);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FInterID) from cqsalebill")).toInt(), 1);

        // Outside edit mode the save refuses.
        env->messages.clear();
        again->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单不在编辑状态，不能保存！")});
    }

    // A save the database refuses leaves the form holding what was typed.
    void failedSaveKeepsTheForm()
    {
        typeNote();
        Data().Exec(QStringLiteral("create trigger refuse_line before insert on cqsalebill when new.FEntryID=2"
                                   " begin select raise(abort, '拒绝第二行'); end"));
        QStringList typed;
        for (int r = 1; r <= 2; ++r)
            typed << form->Grid().RowTexts(r).join(QLatin1Char('|'));
        const QString number = form->BoxText(QStringLiteral("edBillNo"));
        env->messages.clear();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.all.size(), 1);
        QCOMPARE(env->messages.all.first().icon, int(MsgError));
        // The cause in plain words; the driver's text goes to the program's log.
        QCOMPARE(env->messages.last(), QStringLiteral("数据不符合数据库的规则，没有保存。"));
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("拒绝第二行")));
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QVERIFY(form->b_IfEdit);
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), number);
        QCOMPARE(form->Grid().RowTexts(1).join(QLatin1Char('|')), typed.at(0));
        QCOMPARE(form->Grid().RowTexts(2).join(QLatin1Char('|')), typed.at(1));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")).toInt(), 0);
    }

    // The note shown was saved; another copy restores a backup taken before it and saves a
    // return with its stock-in rows, which draws the same id. The clerk edits the note and
    // presses F3: told, nothing saved, the return and its stock rows as they were. Answered
    // Yes, the note is saved as a new note.
    void saveMeetsAnotherBillAfterARestore()
    {
        SysParas.STHAUTO = QStringLiteral("1");
        const QString backup = env->folder() + QStringLiteral("before.db");
        BackUpTo(backup);
        typeNote();
        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString mine = form->l_InterID;
        const QString number = form->BoxText(QStringLiteral("edBillNo"));
        QVERIFY(mine != QLatin1String("0"));

        QCOMPARE(RestoreByAnotherCopy(env->dbFile(), backup), QString());
        TStringGridPlus back;
        SaleNoteLines(back);
        const LineBillSaveResult their =
            SaveLineBill(*FindLineBillKind(BillKindId::SaleReturn), TBillRef(), SaleNoteHeader(), back);
        QVERIFY(their.saved);
        QCOMPARE(their.interId, mine);
        const auto theirRows = [&] {
            return DumpRows(QStringLiteral("select * from cqsalebill where FInterID=? order by rowid"), {mine}) +
                   DumpRows(QStringLiteral("select * from cqstockbill where fautotypeid=? and fautoid=? order by rowid"),
                            {int(BillKindId::SaleReturn), mine});
        };
        const QStringList before = theirRows();
        QCOMPARE(before.size(), 4); // two lines, two stock-in rows

        form->Button(QStringLiteral("speditbill"))->click();
        typeCell("FQty", 2, QStringLiteral("5"));
        env->messages.clear();
        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString told = OtherBillRefusal(QStringLiteral("销售(送货)单 ") + number) + QStringLiteral("是否另存为新单？");
        QCOMPARE(env->messages.texts(), QStringList{told});
        QCOMPARE(form->l_InterID, mine);
        QVERIFY(form->b_IfEdit);
        QCOMPARE(theirRows(), before);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")).toInt(), 2);

        env->messages.clear();
        env->messages.answers = {true};
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts().first(), told);
        QVERIFY(form->l_InterID != mine);
        QVERIFY(!form->b_IfEdit);
        QCOMPARE(theirRows(), before);
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FQty, ' ') from cqsalebill where FInterID=? and ftype=1"),
                                 {form->l_InterID}),
                 QStringLiteral("1000.0 5.0"));
    }

    // A sales return opened here is shown positive and read-only.
    void returnIsReadOnly()
    {
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, FBillStatus, FXinghao,"
                                   " FGuige, FQty, FPrice, FAmount) values (5, 1, 2, 'TH-1', '甲公司', '未审核', 'BV', '2.5',"
                                   " -3, 10, -30)"));
        std::unique_ptr<TfrmSaleBill> f(open(QStringLiteral("5")));
        QCOMPARE(f->pResult->text(), QStringLiteral(" 销售退货单 - 查看"));
        QCOMPARE(cell("FQty", 1, f.get()), QStringLiteral("3.00"));
        QCOMPARE(f->pamount->text(), QStringLiteral("30.00"));
        const QString refusal = QStringLiteral("本单是【销售退货单】，在【销售(送货)单】窗口中只能查看，不能修改！");
        for (const char *b : {"speditbill", "spsavebill", "spaudit", "sbqianhui"}) {
            env->messages.clear();
            f->Button(QString::fromLatin1(b))->click();
            QCOMPARE(env->messages.texts(), QStringList{refusal});
            QVERIFY(!f->b_IfEdit);
        }
        env->messages.clear();
        f->MenuItem(QStringLiteral("nzuofei"))->trigger();
        QCOMPARE(env->messages.texts(), QStringList{refusal});
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from cqsalebill")), QStringLiteral("未审核"));
        // 新增 starts a delivery note again.
        f->Button(QStringLiteral("spnewbill"))->click();
        QCOMPARE(f->pResult->text(), QStringLiteral(" 销售(送货)单 - 新增"));
    }

    // A locked note cannot be edited.
    void lockedNote()
    {
        typeNote();
        QTest::keyClick(form.get(), Qt::Key_F3);
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus='已审核'"));
        env->messages.clear();
        form->Button(QStringLiteral("speditbill"))->click();
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！")});
        QVERIFY(!form->b_IfEdit);
    }

    // 审核 puts the form in view mode with its message and label; 签回 keeps the mode; a
    // copy of the signed-back note is a new note of today with the same lines.
    void statusActionsAndCopy()
    {
        typeNote();
        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString id = form->l_InterID;
        form->Button(QStringLiteral("speditbill"))->click();
        QVERIFY(form->b_IfEdit);
        env->messages.clear();
        form->Button(QStringLiteral("spaudit"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单已被成功审核！")});
        QVERIFY(!form->b_IfEdit);
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), kStatusAudited);
        form->Button(QStringLiteral("sbqianhui"))->click();
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), kStatusSignedBack);
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(distinct FBillStatus) from cqsalebill")), kStatusSignedBack);

        SetFixedNow(QDateTime(QDate(2024, 5, 9), QTime(8, 0, 0)));
        env->messages.clear();
        form->MenuItem(QStringLiteral("ncopy"))->trigger();
        QVERIFY(env->messages.all.isEmpty());
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QVERIFY(form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售(送货)单 - 新增"));
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), kStatusNew);
        QCOMPARE(form->BoxText(QStringLiteral("eddate")), QStringLiteral("2024-05-09"));
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), QStringLiteral("XS-20240509001"));
        QCOMPARE(form->BoxText(QStringLiteral("edcs")), QStringLiteral("甲公司"));
        QCOMPARE(cell("FXinghao", 2), QStringLiteral("RVV"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        QVERIFY(form->l_InterID != id);
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from cqsalebill where FInterID=") + id), kStatusSignedBack);
    }

    // 引入: the picker lists the open order lines; the ticked ones become the note's lines,
    // linked to their order lines; saving the note makes them delivered on the order.
    void importFromOrders()
    {
        Data().Exec(QStringLiteral(
            "insert into cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, fcontractno, faddress, fmemo,"
            " fyewuyuan, fbianma, FName, FXinghao, FGuige, fcolor, funit, FQty, FPrice, FOutQty) values"
            " (4, 1, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', 'A01', '铜芯线', 'BV', '2.5', '红', '米', 100, 12.5, 30),"
            " (4, 2, 'DD-4', 'ZB-4', '2024-05-03', '甲公司', 'HT-4', '一号仓', '急单', '小王', '', '', 'RVV', '3*1.5', '', '米', 50, 9, 0),"
            " (6, 1, 'DD-6', '', '2024-05-20', '乙公司', '', '', '', '', '', '', 'BV', '4', '', '米', 10, 11, 0)"));
        SysParas.GENERALORDERNO = QStringLiteral("0");
        int shown = 0;
        SetModalRunner([&](QDialog *d) -> int {
            auto *p = qobject_cast<TOpenLinePicker *>(d);
            if (!p)
                return QDialog::Rejected;
            ++shown;
            p->resize(1000, 420);
            p->show();
            QApplication::processEvents();
            TStringGridPlus &g = p->advgrid->Grid();
            if (shown == 1) {
                // The window, its lines and subtotals as the clerk sees them.
                [&] { QVERIFY(SaveShot(p, QStringLiteral("salebill-order-picker"))); }();
                g.SetCheckBoxState(kPickCheckColumn, 1, true);
                g.SetCheckBoxState(kPickCheckColumn, 4, true);
                p->spImport->click(); // two customers: refused, the picker stays
                g.SetCheckBoxState(kPickCheckColumn, 4, false);
                g.SetCheckBoxState(kPickCheckColumn, 2, true);
                p->spImport->click();
                return p->bOK ? QDialog::Accepted : QDialog::Rejected;
            }
            p->spExit->click();
            return QDialog::Rejected;
        });
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！")});
        QCOMPARE(env->messages.all.first().icon, int(MsgError));
        QCOMPARE(form->BoxText(QStringLiteral("edcs")), QStringLiteral("甲公司"));
        QCOMPARE(form->BoxText(QStringLiteral("edorderno")), QStringLiteral("DD-4"));
        QCOMPARE(form->BoxText(QStringLiteral("edmemo")), QStringLiteral("急单"));
        QCOMPARE(form->Grid().DataRowCount(), 2);
        QCOMPARE(cell("FQty", 1), QStringLiteral("70.00"));
        QCOMPARE(cell("FAmount", 2), QStringLiteral("450.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("1325.00"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(QueryFirstValue(QStringLiteral("select FOutQty from cqorderbill where FInterID=4 and FEntryID=1")), QStringLiteral("70"));

        // On a saved note the question comes first; No leaves the note.
        env->messages.clear();
        env->messages.answers = {false};
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张销售(送货)单，继续吗？")});
        QCOMPARE(shown, 1);
        QVERIFY(form->l_InterID != QLatin1String("0"));
        // Yes starts a new note; leaving the picker keeps it empty.
        env->messages.answers = {true};
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(shown, 2);
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QCOMPARE(cell("FXinghao", 1), QString());
    }

    // 引入 clicked while 日期 holds a text that names no date: the text is said, and the picker
    // the click opens lists the open order lines and takes the ones ticked.
    void importAfterARefusedDate()
    {
        Data().Exec(QStringLiteral(
            "insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FXinghao, FGuige, funit, FQty, FPrice, FOutQty)"
            " values (4, 1, 'DD-4', '2024-05-03', '甲公司', 'BV', '2.5', '米', 100, 12.5, 30),"
            " (4, 2, 'DD-4', '2024-05-03', '甲公司', 'RVV', '3*1.5', '米', 50, 9, 0)"));
        SysParas.GENERALORDERNO = QStringLiteral("0");
        int listed = -1;
        SetModalRunner([&](QDialog *d) -> int {
            auto *p = qobject_cast<TOpenLinePicker *>(d);
            if (!p)
                return QDialog::Rejected;
            p->show();
            QApplication::processEvents();
            TStringGridPlus &g = p->advgrid->Grid();
            listed = 0;
            for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
                listed += g.HasCheckBox(kPickCheckColumn, r) ? 1 : 0;
            g.SetCheckBoxState(kPickCheckColumn, 1, true);
            g.SetCheckBoxState(kPickCheckColumn, 2, true);
            p->spImport->click();
            return p->bOK ? QDialog::Accepted : QDialog::Rejected;
        });
        QWidget *box = form->Box(QStringLiteral("eddate"));
        QLineEdit *e = LineEditOf(box);
        DoubleClick(e, PointAfter(e, 9)); // on the day
        QTRY_VERIFY(box->hasFocus());
        for (const QChar c : QStringLiteral("2024-13-01"))
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        ClickAsTheMouseDoes(form->Button(QStringLiteral("spImport")));
        QTest::qWait(20);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“2024-13-01”不是有效的日期")});
        QCOMPARE(listed, 2);
        QCOMPARE(form->BoxText(QStringLiteral("edorderno")), QStringLiteral("DD-4"));
        QCOMPARE(form->Grid().DataRowCount(), 2);
        QCOMPARE(cell("FQty", 1), QStringLiteral("70.00"));
        QCOMPARE(cell("FQty", 2), QStringLiteral("50.00"));
        QCOMPARE(e->text(), QStringLiteral("2024-05-07"));
    }

    // The barcode box adds the product once the code is long enough, and empties itself.
    void barcode()
    {
        SysParas.tiaomastart = QStringLiteral("1");
        SysParas.tiaomaweishu = QStringLiteral("4");
        Data().Exec(QStringLiteral("update cqproduct set ftiaoma='1234' where FModelID=1"));
        Data().Exec(QStringLiteral("update cqproduct set ftiaoma='12345' where FModelID=2"));
        form.reset(open());
        auto *box = qobject_cast<QLineEdit *>(form->Box(QStringLiteral("edtiaoma")));
        QVERIFY(box->isVisible());
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("1234"));
        QApplication::processEvents();
        QCOMPARE(box->text(), QString());
        QCOMPARE(cell("FBianma", 1), QStringLiteral("A01"));
        QTest::keyClicks(box, QStringLiteral("999"));
        QCOMPARE(box->text(), QStringLiteral("999")); // unknown: stays
        QVERIFY(env->messages.all.isEmpty());
    }

    // The recent prices of the product on the current line, over the grid.
    void recentPricesPanel()
    {
        SysParas.IFSHOW5PRICE = QStringLiteral("1");
        SysParas.SHOW5CUSPRICE = QStringLiteral("0");
        for (int i = 1; i <= 6; ++i)
            Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FXinghao, FGuige,"
                                       " FPrice, FBillStatus) values (?, 1, 1, ?, ?, '甲公司', 'BV', '2.5', ?, '未审核')"),
                        {100 + i, QStringLiteral("OLD-%1").arg(i), QStringLiteral("2024-04-%1").arg(10 + i, 2, 10, QLatin1Char('0')),
                         12 + i * 0.25});
        form.reset(open());
        typeCell("FBianma", 1, QStringLiteral("A01"));
        typeCell("FPrice", 1, QStringLiteral("14"));
        QVERIFY(form->pjinqijiage->isVisible());
        const QString text = form->l5price->text();
        QVERIFY2(text.startsWith(QStringLiteral("2024-04-16【13.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("价格比率【3.70%】")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("2024-04-11")));
        QVERIFY(SaveShot(form.get(), QStringLiteral("salebill-recent-prices")));

        // The panel speaks of a line of the bill shown: a new bill, or a stored one, empties it.
        env->messages.answers = {true}; // drop the typed note
        QTest::keyClick(form->advgrid, Qt::Key_F2);
        QCOMPARE(form->BoxText(QStringLiteral("edcs")), QString());
        QCOMPARE(form->l5price->text(), QString());
        typeCell("FBianma", 1, QStringLiteral("A01"));
        QVERIFY(!form->l5price->text().isEmpty());
        form->ShowStoredBill(QStringLiteral("101"));
        QCOMPARE(form->l5price->text(), QString());
        QVERIFY(SaveShot(form.get(), QStringLiteral("salebill-recent-prices-new")));
    }

    // A line whose quantity comes from its segments weighs what its quantity weighs: on the
    // form, in the total weight, in the stored line and in the generated stock-out row.
    void segmentLinesWeighAndSave()
    {
        Data().Exec(QStringLiteral("update cqproduct set FWeight='2' where FModelID=1"));
        SysParas.SSHAUTO = QStringLiteral("1");
        SysParas.SHOWWEIGHT = QStringLiteral("1");
        typeBox("edcs", QStringLiteral("甲公司"));
        typeCell("FXinghao", 1, QStringLiteral("BV"));
        typeCell("FGuige", 1, QStringLiteral("2.5"));
        typeCell("FPrice", 1, QStringLiteral("150"));
        typeCell("FQty", 1, QStringLiteral("9"));
        QCOMPARE(cell("FWeight", 1), QStringLiteral("18.00"));
        typeCell("FCQty1", 1, QStringLiteral("800"));
        QCOMPARE(cell("FQty", 1), QStringLiteral("800.00"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("120000.00"));
        QCOMPARE(cell("FWeight", 1), QStringLiteral("1600.00"));
        // A line entered by segments from the start.
        typeCell("FXinghao", 2, QStringLiteral("BV"));
        typeCell("FGuige", 2, QStringLiteral("2.5"));
        typeCell("FCQty1", 2, QStringLiteral("100"));
        typeCell("FCQty2", 2, QStringLiteral("157.5"));
        QCOMPARE(cell("FQty", 2), QStringLiteral("257.50"));
        QCOMPARE(cell("FWeight", 2), QStringLiteral("515.00"));
        QCOMPARE(form->pweight->text(), QStringLiteral("2115.00"));

        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        const auto stored = [](const char *table, const char *where) {
            return QueryFirstValue(QStringLiteral("select group_concat(w, '|') from (select cast(FWeight as integer) as w from ") +
                                   QString::fromLatin1(table) + QStringLiteral(" where ") + QString::fromLatin1(where) +
                                   QStringLiteral(" order by FEntryID)"));
        };
        QCOMPARE(stored("cqsalebill", "FInterID=1"), QStringLiteral("1600|515"));
        QCOMPARE(stored("cqstockbill", "fautotypeid=103 and fautoid=1"), QStringLiteral("-1600|-515"));
    }

    // A discount typed as a rate (between 0 and 1) is asked about once: No puts the cell back,
    // Yes keeps it. A discount in tenths, one copied down and one put in by a load ask nothing.
    void discountTypedAsARate()
    {
        const QString ask = QStringLiteral("折扣【0.95】即原价的9.5%，确定吗？");
        typeCell("FBianma", 1, QStringLiteral("A01"));
        typeCell("FQty", 1, QStringLiteral("80"));
        typeCell("FPrice", 1, QStringLiteral("150"));
        env->messages.clear();
        typeCell("FZhekou", 1, QStringLiteral("9.5"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("11400.00"));
        typeCell("FZhekou", 1, QStringLiteral("0.95")); // answered No
        QCOMPARE(env->messages.texts(), QStringList{ask});
        QCOMPARE(cell("FZhekou", 1), QStringLiteral("9.5"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("11400.00"));
        env->messages.answers = {true};
        typeCell("FZhekou", 1, QStringLiteral("0.95"));
        QCOMPARE(env->messages.texts(), (QStringList{ask, ask}));
        QCOMPARE(cell("FZhekou", 1), QStringLiteral("0.95"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("1140.00"));
        typeCell("FBianma", 2, QStringLiteral("A01"));
        typeCell("FQty", 2, QStringLiteral("1"));
        for (const char *whole : {"1", "0", "10"})
            typeCell("FZhekou", 2, QString::fromLatin1(whole));
        QCOMPARE(env->messages.all.size(), 2);

        env->messages.clear();
        form->advgrid->SetCurrentCell(form->Grid().ColumnOfField(QStringLiteral("FZhekou")), 1);
        TriggerCommand(form.get(), QStringLiteral("mni1"));
        QCOMPARE(cell("FZhekou", 2), QStringLiteral("0.95"));
        typeBox("edcs", QStringLiteral("甲公司"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        std::unique_ptr<TfrmSaleBill> again(open(form->l_InterID));
        QCOMPARE(again->Grid().CellByField(QStringLiteral("FZhekou"), 1), QStringLiteral("0.95"));
        QVERIFY2(!env->messages.texts().contains(ask), qPrintable(env->messages.texts().join('|')));
    }

    // An open note shows the status stored when its window is activated (a list voided it
    // meanwhile), on its own and as a child window; what is typed in it stays.
    void statusShownOnActivation()
    {
        typeNote();
        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString id = form->l_InterID;
        TriggerCommand(form.get(), QStringLiteral("speditbill"));
        typeCell("FQty", 2, QStringLiteral("3"));
        const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
        // 作废 from the list, as the list runs it.
        env->messages.answers = {true};
        QVERIFY(RunLineStatusAction(kind, *FindLineStatusAction(kind.kind, LineAction::Void), id,
                                    QStringLiteral("XS-20240507001")).done);
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), kStatusNew);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activate);
        QCOMPARE(form->BoxText(QStringLiteral("lBillStatus")), kStatusVoid);
        QCOMPARE(cell("FQty", 2), QStringLiteral("3.00"));
        QVERIFY(form->b_IfEdit);

        // As a child window of the main window: activating it shows the status.
        QMdiArea area;
        area.resize(1280, 720);
        area.show();
        auto *note = new TfrmSaleBill;
        note->l_InterID = id;
        note->GetBillStatus();
        QMdiSubWindow *noteWindow = area.addSubWindow(note);
        QMdiSubWindow *other = area.addSubWindow(new QLabel(QStringLiteral("查单")));
        noteWindow->show();
        other->show();
        area.setActiveSubWindow(other);
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus=? where FInterID=?"), {kStatusAudited, id});
        area.setActiveSubWindow(noteWindow);
        QCOMPARE(note->BoxText(QStringLiteral("lBillStatus")), kStatusAudited);
    }

    // Printing on the fixed template: the page shows the lines, the totals, the amount in
    // capital figures and the customer's balances (the 200 typed was never booked: no
    // receipt); the note is stamped and the print logged.
    void printOnFixedTemplate()
    {
        typeNote();
        form->edwei->setText(QStringLiteral("200"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FAmount, FBillStatus)"
                                   " values (90, 1, 1, 'OLD-1', '2024-04-01', '甲公司', 3000, '已审核')"));
        SysParas.ONLYMODULE = QStringLiteral("销售送货单(含欠款)");
        const QString pdf = env->folder() + QStringLiteral("note.pdf");
        SetPrinterOutputFile(pdf);
        env->messages.clear();
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(11, 0, 0)));
        form->Button(QStringLiteral("sbprintbill"))->click();
        SetPrinterOutputFile(QString());
        QVERIFY(env->messages.all.isEmpty());
        const QString text = Squeezed(PdfToText(pdf));
        for (const char *want : {"XS-20240507001", "RVV", "3*1.5", "合计1,00212,519.00", "壹万贰仟伍佰壹拾玖元整", "本单金额：12,519.00", "本次收款：0.00", "累计欠款：15,519.00"})
            QVERIFY2(text.contains(QString::fromUtf8(want)), qPrintable(want + QStringLiteral(" in ") + text));
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                       pdf, qEnvironmentVariable("NORIX_SHOTS", env->folder()) + QStringLiteral("/salebill-print")});
        QCOMPARE(form->BoxText(QStringLiteral("eddayin")), SysParas.UserName);
        QCOMPARE(form->BoxText(QStringLiteral("ldayintime")), QStringLiteral("2024-05-07 11:00:00"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select fdayintime from cqsalebill where FInterID=1")), QStringLiteral("2024-05-07 11:00:00"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FMemo from piOperation where FFunction='打印'")), QStringLiteral("XS-20240507001"));

        // A template no longer stored: the warning, no log, no stamp; a signed-back note
        // prints without a stamp.
        SysParas.ONLYMODULE = QStringLiteral("不存在的模板");
        form->Button(QStringLiteral("sppreviewbill"))->click();
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。")});
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from piOperation where FFunction='打印'")).toInt(), 1);
        // Through the template dialog: closing it without printing still logs and stamps,
        // except on a signed-back note.
        SysParas.ONLYMODULE.clear();
        int dialogs = 0;
        SetModalRunner([&](QDialog *d) -> int {
            ++dialogs;
            d->close();
            return QDialog::Rejected;
        });
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus='已签回', fdayintime='' where FInterID=1"));
        form->Button(QStringLiteral("sbprintbill"))->click();
        SetModalRunner({});
        QCOMPARE(dialogs, 1);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from piOperation where FFunction='打印'")).toInt(), 2);
        QCOMPARE(QueryFirstValue(QStringLiteral("select fdayintime from cqsalebill where FInterID=1")), QString());
        // A new note cannot be printed.
        form->Button(QStringLiteral("spnewbill"))->click();
        env->messages.clear();
        form->Button(QStringLiteral("sbprintbill"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("单据保存后才能进行打印操作，请先保存单据!")});
    }

    // A save while 日期 is typed into, by F3 or a click on 保存F3: a text that names no date
    // is said and nothing is saved; a whole date typed is the date saved.
    void saveWhileADateIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("saved"); // empty: nothing saved
        QTest::newRow("no such month, F3") << "2024-13-01" << false << "";
        QTest::newRow("no such month, a click on 保存F3") << "2024-13-01" << true << "";
        QTest::newRow("a whole date, F3") << "2024-05-09" << false << "2024-05-09";
        QTest::newRow("a whole date, a click on 保存F3") << "2024-05-09" << true << "2024-05-09";
    }
    void saveWhileADateIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byClick);
        QFETCH(QString, saved);
        typeNote();
        QWidget *box = form->Box(QStringLiteral("eddate"));
        QLineEdit *e = LineEditOf(box);
        DoubleClick(e, PointAfter(e, 9)); // on the day
        QTRY_VERIFY(box->hasFocus());
        env->messages.clear();
        for (const QChar c : typed)
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        QCOMPARE(e->text(), typed);
        if (byClick)
            ClickAsTheMouseDoes(form->Button(QStringLiteral("spsavebill")));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTest::qWait(20); // a message the box says comes once the key or click is over
        if (saved.isEmpty()) {
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
            QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")).toInt(), 0);
            QVERIFY(form->b_IfEdit);
            QCOMPARE(e->text(), QStringLiteral("2024-05-07")); // the box shows the date it held
        } else {
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
            QCOMPARE(QueryFirstValue(QStringLiteral("select FDate from cqsalebill where FInterID=1 and FEntryID=1")),
                     saved);
        }
    }

    // Enter moves right over hidden columns and on to the next line; Down on the last line
    // adds one in edit mode only; "{" starts a new bill.
    void keys()
    {
        TStringGridView *g = form->advgrid;
        TStringGridPlus &grid = form->Grid();
        const int bianma = grid.ColumnOfField(QStringLiteral("FBianma"));
        g->SetCurrentCell(bianma, 1);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->Col(), grid.ColumnOfField(QStringLiteral("FName")));
        g->SetCurrentCell(grid.ColumnOfField(QStringLiteral("FDescription")), 1);
        QTest::keyClick(g, Qt::Key_Return); // the hidden columns after it are skipped to the last
        QCOMPARE(g->Col(), grid.ColumnOrder().last());
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), grid.ColumnOfField(QStringLiteral("FName")));

        g->SetCurrentCell(bianma, grid.LastDataRow());
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(grid.DataRowCount(), 11);
        form->SetEditMode(1);
        g->SetCurrentCell(bianma, grid.LastDataRow());
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(grid.DataRowCount(), 11);
        form->SetEditMode(0);

        // Down on the last line while a cell of it is typed into: the cell is stored, one line
        // added (its number cell left empty) and the current cell goes down to it.
        const int qty = grid.ColumnOfField(QStringLiteral("FQty"));
        g->SetCurrentCell(qty, grid.LastDataRow());
        g->setFocus();
        for (const auto &[typed, stored] : {std::pair{'7', "7.00"}, std::pair{'5', "5.00"}}) {
            const int last = grid.LastDataRow();
            QTest::keyClick(g, typed);
            QTRY_VERIFY(g->CurrentEditor() && g->CurrentEditor()->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(grid.Cells(qty, last), QString::fromLatin1(stored));
            QCOMPARE(grid.LastDataRow(), last + 1);
            QCOMPARE(g->Row(), last + 1);
            QCOMPARE(g->Col(), qty);
            QVERIFY(!g->CurrentEditor());
            QCOMPARE(grid.Cells(0, last + 1), QString());
        }
        QCOMPARE(grid.DataRowCount(), 13);

        typeBox("edmemo", QStringLiteral("备"));
        form->Box(QStringLiteral("edmemo"))->setFocus();
        env->messages.answers = {true}; // the typed remark is dropped
        QTest::keyClicks(form->Box(QStringLiteral("edmemo")), QStringLiteral("{"));
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售(送货)单 - 新增"));
        QCOMPARE(grid.DataRowCount(), 10);
        QCOMPARE(form->BoxText(QStringLiteral("edmemo")), QStringLiteral("{"));
    }

    // A code of several products opens the picker; each pick goes into the next free line
    // while it is open. A double click on the customer box opens the customer picker.
    void pickers()
    {
        QString searched;
        SetModalRunner([&](QDialog *d) -> int {
            if (auto *p = qobject_cast<TfrmProductSelect *>(d)) {
                searched = p->l_SQLSTR;
                PostProductPicked(p->l_BILLHANDLE, p->l_OnPicked, 1);
                PostProductPicked(p->l_BILLHANDLE, p->l_OnPicked, 4);
                QCoreApplication::processEvents();
                p->close();
            } else if (auto *c = qobject_cast<TfrmCustomerSelect *>(d)) {
                searched = c->l_SearchContent;
                c->l_SelectName = QStringLiteral("乙公司");
            }
            return QDialog::Rejected;
        });
        typeCell("FXinghao", 2, QStringLiteral("X"));
        typeCell("FBianma", 1, QStringLiteral("DUP"));
        QCOMPARE(searched, QStringLiteral("DUP"));
        QCOMPARE(cell("FBianma", 1), QStringLiteral("DUP"));
        QCOMPARE(cell("FXinghao", 3), QStringLiteral("BV"));
        QCOMPARE(cell("FXinghao", 4), QStringLiteral("RVV"));
        QCOMPARE(cell("FPrice", 3), QStringLiteral("12.50"));

        typeBox("edcs", QStringLiteral("丙"));
        QTest::mouseDClick(LineEditOf(form->Box(QStringLiteral("edcs"))), Qt::LeftButton);
        QCOMPARE(searched, QStringLiteral("丙"));
        QCOMPARE(form->BoxText(QStringLiteral("edcs")), QStringLiteral("乙公司"));
        SetModalRunner({});
    }

    // Row commands: add, delete (totals follow), move; copy the cell and the line below.
    void rowCommands()
    {
        TStringGridPlus &grid = form->Grid();
        typeCell("FXinghao", 1, QStringLiteral("QA"));
        typeCell("FQty", 1, QStringLiteral("2"));
        typeCell("FXinghao", 2, QStringLiteral("QB"));
        form->advgrid->SetCurrentCell(grid.ColumnOfField(QStringLiteral("FXinghao")), 2);
        form->MenuItem(QStringLiteral("nmoveup"))->trigger();
        QCOMPARE(cell("FXinghao", 1), QStringLiteral("QB"));
        form->advgrid->SetCurrentCell(grid.ColumnOfField(QStringLiteral("FXinghao")), 1);
        form->MenuItem(QStringLiteral("nmovedown"))->trigger();
        QCOMPARE(cell("FXinghao", 1), QStringLiteral("QA"));
        form->advgrid->SetCurrentCell(grid.ColumnOfField(QStringLiteral("FQty")), 1);
        form->MenuItem(QStringLiteral("mniN5"))->trigger();
        QCOMPARE(cell("FQty", 2), QStringLiteral("2.00"));
        form->MenuItem(QStringLiteral("ndeleterow"))->trigger();
        QCOMPARE(cell("FXinghao", 1), QStringLiteral("QB"));
        QCOMPARE(form->pqty->text(), QStringLiteral("2.00"));
        form->MenuItem(QStringLiteral("naddrow"))->trigger();
        QCOMPARE(grid.DataRowCount(), 10);
        QCOMPARE(grid.Cells(0, 10), QStringLiteral("10"));
        form->SetEditMode(1);
        env->messages.clear();
        form->MenuItem(QStringLiteral("naddrow"))->trigger();
        QCOMPARE(grid.DataRowCount(), 10);
        QVERIFY(env->messages.all.isEmpty());
    }

    // 复制上一格 and 复制上一行 compute the lines they wrote as typed ones, and the totals follow.
    void copiedLinesCompute()
    {
        const auto copyFrom = [this](const char *field, int row, const char *item) {
            form->advgrid->SetCurrentCell(form->Grid().ColumnOfField(QString::fromLatin1(field)), row);
            TriggerCommand(form.get(), QString::fromLatin1(item));
        };
        typeCell("FBianma", 1, QStringLiteral("A01"));
        typeCell("FQty", 1, QStringLiteral("100"));
        typeCell("FBianma", 2, QStringLiteral("A01"));
        typeCell("FQty", 2, QStringLiteral("300"));
        copyFrom("FQty", 1, "mni1");
        QCOMPARE(cell("FQty", 2), QStringLiteral("100.00"));
        QCOMPARE(cell("FAmount", 2), QStringLiteral("1250.00"));
        QCOMPARE(cell("FWeight", 2), QStringLiteral("5.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("2500.00"));
        // An amount, which no clerk types, follows its own line's quantity and price.
        typeCell("FPrice", 2, QStringLiteral("5.5"));
        copyFrom("FAmount", 1, "mniN5");
        QCOMPARE(cell("FAmount", 2), QStringLiteral("550.00"));
        // The second line copied down to the last one and past it.
        for (int r = 2; r <= 10; ++r)
            copyFrom("FXinghao", r, r % 2 ? "mni2" : "mniN4");
        QCOMPARE(form->Grid().DataRowCount(), 11);
        QCOMPARE(cell("FAmount", 11), QStringLiteral("550.00"));
        QCOMPARE(form->pqty->text(), QStringLiteral("1100.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("6750.00"));
        QCOMPARE(form->pweight->text(), QStringLiteral("55.00"));
        QCOMPARE(form->pdaxie->text(), QStringLiteral("陆仟柒佰伍拾元整"));
    }

    // After a first save the receipt question, on Yes a receipt; then a new bill.
    void receiptQuestionAndNewBill()
    {
        SysParas.AUTOHINTSKOUKUAN = QStringLiteral("1");
        SysParas.AutoNewBill = QStringLiteral("1");
        typeNote();
        form->edwei->setText(QStringLiteral("100"));
        env->messages.clear();
        env->messages.answers = {true};
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), (QStringList{QStringLiteral("销售(送货)单保存成功。"),
                                                     QStringLiteral("本次收款金额【100】，继续吗?"),
                                                     QStringLiteral("成功收款！本次收款后，本单剩余未收款:12419.00")}));
        QCOMPARE(QueryFirstValue(QStringLiteral("select famount from cqsaleshoukuan where foutstockno='XS-20240507001'")),
                 QStringLiteral("100"));
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售(送货)单 - 新增"));
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), QStringLiteral("XS-20240507002"));
        QCOMPARE(form->edwei->text(), QStringLiteral("0.00"));
    }

    // A typed note is dropped by F2 or by closing only when the clerk agrees; a note that
    // shows what was stored or started (typed back included) is dropped without a question.
    void unsavedNoteIsNotDroppedUnasked()
    {
        const QString ask = QStringLiteral("本单尚未保存，是否放弃？");
        const auto asked = [&] { return env->messages.texts().count(ask); };
        QTest::keyClick(form->advgrid, Qt::Key_F2);
        QCOMPARE(asked(), 0);

        typeNote();
        QTest::keyClick(form->advgrid, Qt::Key_F2); // as in a spreadsheet: answered No
        QCOMPARE(asked(), 1);
        QCOMPARE(cell("FXinghao", 2), QStringLiteral("RVV"));
        QVERIFY(!form->close());
        QCOMPARE(asked(), 2);
        QCOMPARE(cell("FXinghao", 2), QStringLiteral("RVV"));
        env->messages.answers = {true};
        QTest::keyClick(form->advgrid, Qt::Key_F2);
        QCOMPARE(asked(), 3);
        QCOMPARE(cell("FXinghao", 2), QString());

        typeNote();
        QTest::keyClick(form->advgrid, Qt::Key_F3);
        const QString id = form->l_InterID;
        QVERIFY(id != QLatin1String("0"));
        QTest::keyClick(form->advgrid, Qt::Key_F2); // saved: nothing to ask
        QCOMPARE(asked(), 3);
        form->close();

        form.reset(open(id));
        TriggerCommand(form.get(), QStringLiteral("speditbill"));
        QVERIFY(form->b_IfEdit);
        typeBox("edmemo", QStringLiteral("改"));
        QLineEdit *memo = LineEditOf(form->Box(QStringLiteral("edmemo")));
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Backspace); // typed back as it was
        QCOMPARE(memo->text(), QString());
        QVERIFY(form->close());
        QCOMPARE(asked(), 3);
        form.reset(open(id));
        TriggerCommand(form.get(), QStringLiteral("speditbill"));
        typeCell("FQty", 2, QStringLiteral("3"));
        QVERIFY(!form->close());
        QCOMPARE(asked(), 4);
        // The first thing typed comes through the input method (Chinese, no key reaches
        // the form): asked all the same.
        form.reset(open(id));
        TriggerCommand(form.get(), QStringLiteral("speditbill"));
        typeBox("edmemo", QStringLiteral("改"));
        QVERIFY(!form->close());
        QCOMPARE(asked(), 5);
    }

    // An amount typed in 本次收款 that the save does not book is said to be unbooked: under
    // the setting that books nothing on save, and when the question is declined. Nothing
    // is written to the receipts either way.
    void typedAmountNotBookedIsSaid_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("said");
        const QString unbooked = QStringLiteral("本次收款【3,000】没有收款入账，本单未收款。如需收款，请编辑本单后点击【点击手动收款】。");
        QTest::newRow("books nothing on save") << "0" << QList<bool>{} << QStringList{unbooked};
        QTest::newRow("question declined") << "1" << QList<bool>{false}
                                           << QStringList{QStringLiteral("本次收款金额【3,000】，继续吗?"), unbooked};
    }
    void typedAmountNotBookedIsSaid()
    {
        QFETCH(QString, mode);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, said);
        SysParas.AUTOHINTSKOUKUAN = mode;
        typeNote();
        form->edwei->clear();
        QTest::keyClicks(form->edwei, QStringLiteral("3,000"));
        env->messages.clear();
        env->messages.answers.assign(answers.begin(), answers.end());
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")} + said);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsaleshoukuan")), QStringLiteral("0"));
        // Saved again without typing: nothing more is said.
        form->SetEditMode(0);
        env->messages.clear();
        env->messages.answers.assign(answers.begin(), answers.end());
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售(送货)单保存成功。")});
    }

    // The stored header titles; the warehouse the next note starts with.
    void titlesAndWarehouse()
    {
        Data().Exec(QStringLiteral("update picxGridsetting set fshowname='客户:', FFONTCOLOR='RED', FFONTSTYLE='fsBold'"
                                   " where ftablename='送货单表头文字' and FCOLID=2"));
        auto *stock = qobject_cast<QComboBox *>(form->Box(QStringLiteral("edstock")));
        stock->setCurrentIndex(stock->findText(QStringLiteral("原材仓库")));
        form->close();
        form.reset(open());
        QLabel *l2 = form->HeaderLabel(QStringLiteral("L2"));
        QCOMPARE(l2->text(), QStringLiteral("客户:"));
        QVERIFY(l2->font().bold());
        QCOMPARE(l2->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(form->BoxText(QStringLiteral("edstock")), QStringLiteral("原材仓库"));
    }

    // A double click on the title bar sets the title picture (administrators only).
    void titlePicture()
    {
        const QString jpg = env->folder() + QStringLiteral("top.jpg");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(jpg, "JPG"));
        FileDialogHooks hooks;
        hooks.openFile = [&](const QString &, const QString &, const QString &filter) {
            return filter.contains(QLatin1String("*.jpg")) ? jpg : QString();
        };
        SetFileDialogHooks(hooks);
        QTest::mouseDClick(form->aptitle, Qt::LeftButton);
        QVERIFY(QFile::exists(env->folder() + QStringLiteral("resource/billtop.jpg")));
        QVERIFY(form->aptitle->styleSheet().contains(QLatin1String("billtop.jpg")));
        std::unique_ptr<TfrmSaleBill> again(open());
        QVERIFY(again->aptitle->styleSheet().contains(QLatin1String("billtop.jpg")));
        Data().Exec(QStringLiteral("update cq_user set FIfAdmin=0 where FUserID=?"), {SysParas.UserID});
        SysParas.IfAdmin = QStringLiteral("0");
        env->messages.clear();
        QTest::mouseDClick(form->aptitle, Qt::LeftButton);
        QCOMPARE(env->messages.texts(), QStringList{kNoPermissionText});
        SetFileDialogHooks({});
    }

    // The header panel's three heights, remembered in setting.ini.
    void headerHeights()
    {
        QCOMPARE(form->ptitle->height(), 100);
        form->sbmore->click();
        QCOMPARE(form->ptitle->height(), 156);
        QVERIFY(form->Box(QStringLiteral("edsiji"))->isVisible());
        form->sbmore2->click();
        QCOMPARE(form->ptitle->height(), 188);
        QVERIFY(form->Box(QStringLiteral("edmemo5"))->isVisible());
        QApplication::processEvents();
        QVERIFY(SaveShot(form.get(), QStringLiteral("salebill-header-full")));
        std::unique_ptr<TfrmSaleBill> again(open());
        QCOMPARE(again->ptitle->height(), 188);
        again->sbmore->click();
        QCOMPARE(again->ptitle->height(), 100);
        QVERIFY(!again->Box(QStringLiteral("edsiji"))->isVisible());
    }
};

QTEST_MAIN(TestSaleBill)
#include "tst_salebill.moc"
