// The delivery-note form, typed into offscreen: header boxes, grid cells, keys, save and
// reopening, a failed save, a return shown read-only, picked products and row commands.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "../bills/SaleNoteFixture.h"
#include "masterdata/uniCustomerSelect.h"
#include "masterdata/uniProductSelect.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/salebill/uniSaleBill.h"
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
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
        QCOMPARE(ColumnsWrittenBeyond(kind.HeaderColumns() + LineInsertColumns(kind, form->Grid()), 1), QStringList());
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
        QVERIFY(env->messages.last().contains(QStringLiteral("拒绝第二行")));
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QVERIFY(form->b_IfEdit);
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), number);
        QCOMPARE(form->Grid().RowTexts(1).join(QLatin1Char('|')), typed.at(0));
        QCOMPARE(form->Grid().RowTexts(2).join(QLatin1Char('|')), typed.at(1));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill")).toInt(), 0);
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

        typeBox("edmemo", QStringLiteral("备"));
        form->Box(QStringLiteral("edmemo"))->setFocus();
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
