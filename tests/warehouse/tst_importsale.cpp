// 引入 of the two stock-out forms: the picker of delivery-note lines as the clerk sees it, its
// checks, the lines it writes into the bill with its memo and totals, the stock rows the save
// stores, and the question on a saved bill.
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "../masterdata/MasterFixture.h"
#include "SaleLineFixture.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "ui/Shot.h"
#include "warehouse/uniImportSale.h"
#include "warehouse/uniMaterialOutStockBill.h"
#include "warehouse/uniOutStockBill.h"
#include <QAbstractButton>
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace norix;
using namespace norix::test;
namespace K = BillKindId;

namespace {

std::unique_ptr<TStockBillForm> makeForm(int kind)
{
    std::unique_ptr<TStockBillForm> f;
    if (kind == K::ProductOut)
        f = std::make_unique<TfrmOutStockBill>();
    else
        f = std::make_unique<TfrmMaterialOutStockBill>();
    f->resize(1100, 620);
    f->show();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();
    return f;
}

// What a scripted picker does with its grid; the picker is shown, its lines listed.
using PickerScript = std::function<void(TfrmImportSale *)>;

// Runs the pickers the form opens by the scripts, in turn; counts them.
struct ScriptedPicker {
    std::deque<PickerScript> scripts;
    int shown = 0;
    ScriptedPicker()
    {
        SetModalRunner([this](QDialog *d) -> int {
            auto *p = qobject_cast<TfrmImportSale *>(d);
            if (!p)
                return QDialog::Rejected;
            ++shown;
            p->resize(1000, 420);
            p->show();
            QApplication::processEvents();
            if (!scripts.empty()) {
                const PickerScript script = scripts.front();
                scripts.pop_front();
                script(p);
            }
            return p->bOK ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    ~ScriptedPicker() { SetModalRunner({}); }
};

} // namespace

class TestImportSale : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { UseCjkFont(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        LoadBillTypes();
        SysParas.savepanduan = QStringLiteral("1");
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 15, 0)));
        StoreSaleLines();
    }
    void cleanup() { env.reset(); }

    // The picker opens on this month's open delivery-note lines; two customers are refused
    // and the picker stays; the chosen lines of one customer become the bill's lines with
    // their open quantities, amounts, weights (a note line of 70 weighed at 3.20 taken whole
    // keeps 3.20, though the product says 0.05 a metre), memo and totals, in edit mode. Saving
    // stores the link to each note line; a finished-goods stock-out counts the lines it issues
    // (the delivery notes generate no stock-out here), so the next 引入 offers nothing of them,
    // while material stock-out rows never count and leave them open.
    void importIntoStockOut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("focus");
        QTest::newRow("product out") << int(K::ProductOut) << "edmemo";
        QTest::newRow("material out") << int(K::MaterialOut) << "edzbbillno";
    }
    void importIntoStockOut()
    {
        QFETCH(int, kind);
        QFETCH(QString, focus);
        SysParas.SSHAUTO = QStringLiteral("0");
        Data().Exec(QStringLiteral("update cqsalebill set FQty=70, famount=875, FOutQty=0 where FInterID=11 and FEntryID=1"));
        auto form = makeForm(kind);
        ScriptedPicker picker;
        QString focused;
        picker.scripts.push_back([&](TfrmImportSale *p) {
            focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
            QCOMPARE(p->windowTitle(), QStringLiteral("将送货单(或退货单)内容引入到出仓单，快捷生成出仓单"));
            QCOMPARE(p->pResult->text(), QStringLiteral(" 从送货单引入"));
            QCOMPARE(p->l_type, 1);
            QCOMPARE(p->edsearchcontent->objectName(), QStringLiteral("edcs"));
            QCOMPARE(p->edsearchcontent->count(), 2); // the customers
            QCOMPARE(p->dtpfrom->TakeDate(), QDate(2024, 5, 1));
            QCOMPARE(p->dtpend->TakeDate(), QDate(2024, 5, 31));
            QVERIFY(p->width() >= 920);
            TStringGridPlus &g = p->advgrid->Grid();
            QCOMPARE(g.Cells(15, 1), QStringLiteral("70.00"));
            if (kind == K::ProductOut)
                [&] { QVERIFY(SaveShot(p, QStringLiteral("stockout-sale-picker"))); }();
            g.SetCheckBoxState(kPickCheckColumn, 1, true);
            g.SetCheckBoxState(kPickCheckColumn, 6, true);
            p->spImport->click();
            QVERIFY(p->isVisible() && !p->bOK);
            g.SetCheckBoxState(kPickCheckColumn, 6, false);
            g.SetCheckBoxState(kPickCheckColumn, 4, true);
            p->spImport->click();
        });
        TypeBox(form.get(), "edmemo", QStringLiteral("旧备注"));
        form->Grid().SetCellByField(QStringLiteral("FXinghao"), 2, QStringLiteral("旧行"));
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(picker.shown, 1);
        QCOMPARE(focused, focus);
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！")});
        QCOMPARE(env->messages.all.first().icon, int(MsgError));

        const TStringGridPlus &g = form->Grid();
        const auto cell = [&](const char *f, int r) { return g.CellByField(QString::fromLatin1(f), r); };
        QCOMPARE(g.DataRowCount(), 2);
        QCOMPARE(cell("FXinghao", 1), QStringLiteral("BV"));
        QCOMPARE(cell("FQty", 1), QStringLiteral("70.00"));
        QCOMPARE(cell("FAmount", 1), QStringLiteral("875.00"));
        QCOMPARE(cell("FWeight", 1), QStringLiteral("3.20"));
        QCOMPARE(cell("FGuige", 2), QStringLiteral("4"));
        QCOMPARE(cell("FAmount", 2), QStringLiteral("110.00"));
        QCOMPARE(form->BoxText(QStringLiteral("edmemo")), QStringLiteral("从销售送货单:XS-12引用生成"));
        QCOMPARE(form->pqty->text(), QStringLiteral("80.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("985.00"));
        QVERIFY(form->b_IfEdit);
        if (kind == K::ProductOut)
            QVERIFY(SaveShot(form.get(), QStringLiteral("stockout-imported")));

        QTest::keyClick(form.get(), Qt::Key_F3);
        const QString id = form->l_InterID;
        QVERIFY(id != QLatin1String("0"));
        QSqlQuery q = Data().Exec(QStringLiteral("select FSaleInterID, FSaleEntryID, fqty, famount from cqstockbill"
                                                 " where FInterID=? order by FEntryID"),
                                  {id});
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join(QLatin1Char('|'));
        QCOMPARE(rows, (QStringList{"11|1|-70|-875", "12|1|-10|-110"}));
        const bool counts = kind == K::ProductOut;
        QCOMPARE(QueryFirstValue(QStringLiteral("select FOutQty from cqsalebill where FInterID=11 and FEntryID=1")),
                 QString::fromLatin1(counts ? "70" : "0"));

        // On the saved bill the question comes first; No leaves the bill as it is.
        env->messages.clear();
        env->messages.answers = {false};
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张") +
                                                    form->Kind().Caption() + QStringLiteral("，继续吗？")});
        QCOMPARE(picker.shown, 1);
        QCOMPARE(form->l_InterID, id);
        QCOMPARE(g.DataRowCount(), 2);
        // Yes starts a new bill; the picker offers nothing of the lines a finished-goods
        // stock-out issued (a material one's stay as open as before); leaving the picker
        // keeps the new bill empty.
        env->messages.answers = {true};
        QStringList offered;
        picker.scripts.push_back([&](TfrmImportSale *p) {
            const TStringGridPlus &l = p->advgrid->Grid();
            for (int r = l.FirstDataRow(); r <= l.LastDataRow(); ++r)
                if (!l.Cells(kPickIdColumn, r).isEmpty())
                    offered << l.Cells(kPickIdColumn, r) + QLatin1Char('/') + l.Cells(kPickEntryColumn, r) +
                                   QLatin1Char(' ') + l.Cells(15, r);
            p->spExit->click();
        });
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(picker.shown, 2);
        QCOMPARE(offered, (counts ? QStringList{"11/3 1200.00", "13/1 5.00"}
                                  : QStringList{"11/1 70.00", "11/3 1200.00", "12/1 10.00", "13/1 5.00"}));
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QCOMPARE(cell("FXinghao", 1), QString());
        QCOMPARE(form->BoxText(QStringLiteral("edmemo")), QString());
    }

    // Without the edit permission of the kind 引入 is refused before any picker.
    void refusedWithoutPermission()
    {
        SignInAsClerk({130110});
        auto form = makeForm(K::ProductOut);
        ScriptedPicker picker;
        form->Button(QStringLiteral("spImport"))->click();
        QCOMPARE(picker.shown, 0);
        QCOMPARE(env->messages.last(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    }

    // The customer box: Enter goes on to the first date, leaving the box for another box lists
    // anew.
    void customerBox()
    {
        TfrmImportSale p;
        p.resize(1000, 420);
        p.show();
        QApplication::setActiveWindow(&p);
        QApplication::processEvents();
        QCOMPARE(p.advgrid->Grid().Cells(kPickIdColumn, 6), QStringLiteral("13"));
        p.edsearchcontent->setFocus();
        p.edsearchcontent->setEditText(QStringLiteral("乙公司"));
        QTest::keyClick(p.edsearchcontent, Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.dtpfrom));
        QCOMPARE(p.advgrid->Grid().Cells(kPickIdColumn, 1), QStringLiteral("13"));
        QCOMPARE(p.advgrid->Grid().RowCount(), 4);
        // Going from the box straight to 引入 keeps the ticks.
        p.advgrid->Grid().SetCheckBoxState(kPickCheckColumn, 1, true);
        p.edsearchcontent->setFocus();
        QTest::mouseClick(p.spImport, Qt::LeftButton);
        QVERIFY(p.bOK);
        QCOMPARE(p.sInterID, QStringList{"13"});
    }
};

QTEST_MAIN(TestImportSale)
#include "tst_importsale.moc"
