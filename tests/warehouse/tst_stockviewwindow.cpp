// The stock view window of a bill line: when a bill line may open it, what it shows at
// opening, the boxes that change the search, the colours by position, the log row.
#include "../masterdata/MasterFixture.h"
#include "warehouse/uniCPCStock.h"
#include "ui/Shot.h"
#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

void stockRow(int id, const QString &model, const QString &guige, const QString &color, const QString &stock, double qty,
              const QString &status = QStringLiteral("已审核"))
{
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, fcolor, fpack, funit, fbatchno,"
                " fstock, fstockplace, fqty, FBillStatus) values (?, 1, 1, '电力电缆', ?, ?, ?, '盘', '米', 'B1', ?, 'A1', ?, ?)",
                {id, model, guige, color, stock, qty, status});
}

void addFixture()
{
    stockRow(1, "YJV", "3*4", "红", "成品仓库", 1200);
    stockRow(2, "YJV", "3*4", "蓝", "成品仓库", 300);
    stockRow(3, "YJV", "3*6", "红", "原材仓库", 80);
    stockRow(4, "YJV", "3*10", "红", "成品仓库", 50, "已作废");
    stockRow(5, "BV", "1.5", "红", "成品仓库", 500);
    Data().Exec("delete from piOperation");
}

} // namespace

class TestStockViewWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void whenABillLineOpensIt();
    void window();
};

void TestStockViewWindow::whenABillLineOpensIt()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    QString boxes;
    dialogs.script = [&](QDialog *d) {
        auto *v = qobject_cast<TfrmCPCStock *>(d);
        boxes = v->edxinghao->currentText() + "|" + v->edguige->currentText();
        return int(QDialog::Rejected);
    };
    SysParas.EJECTSTOCKINFO = "1";
    QVERIFY(ShowProductStock(nullptr, " YJV ", " 3*4 "));
    QCOMPARE(boxes, QString("YJV|3*4"));
    QVERIFY(ShowProductStock(nullptr, "", "3*4"));
    QVERIFY(!ShowProductStock(nullptr, " ", " "));
    SysParas.EJECTSTOCKINFO = "0";
    QVERIFY(!ShowProductStock(nullptr, "YJV", "3*4"));
    SysParas.EJECTSTOCKINFO = "1";
    SignInAsClerk({110210});
    QVERIFY(!ShowProductStock(nullptr, "YJV", "3*4"));
    SignInAsClerk({130710});
    QVERIFY(ShowProductStock(nullptr, "YJV", "3*4"));
    QCOMPARE(dialogs.shown.size(), 3);
    QVERIFY(env.messages.all.isEmpty()); // a bill line that may not open it shows nothing
}

void TestStockViewWindow::window()
{
    TestEnv env;
    SysParas.qtyround = "#0.00";
    SysParas.jineround = "#0.00";
    addFixture();
    TfrmCPCStock v;
    v.edxinghao->setEditText("YJV");
    v.edguige->setEditText("3*");
    v.show();
    QCoreApplication::processEvents();
    QCOMPARE(v.windowTitle(), QString("仓库存货查询"));
    QCOMPARE(v.edxx->currentText(), QString("忽略: 包装与颜色"));
    QCOMPARE(v.edxx->count(), 5);
    QVERIFY(v.cb21->isChecked());
    QCOMPARE(v.edstock->count(), 3);
    QCOMPARE(v.edstock->currentText(), QString());
    QCOMPARE(v.edxinghao->currentText(), QString("YJV")); // the caller's texts stay
    QCOMPARE(v.edxinghao->count(), 2);
    // Colour and packing ignored: 3*4 summed over both colours.
    QCOMPARE(Column(v.advgrid, "FGUIGE"), (QStringList{"3*4", "3*6"}));
    QCOMPARE(Column(v.advgrid, "FQTY"), (QStringList{"1500.00", "80.00"}));
    QCOMPARE(v.advgrid->Grid().ColWidth(v.advgrid->Grid().ColumnOfField("FCOLOR")), 0);
    QCOMPARE(LogRows(), QStringList{"仓库存货查询|查询|库存查询"});
    QVERIFY(v.width() >= 794);

    // Colours and alignment by position: 1 to 3 grey, 6 light yellow, not on the footer.
    const TStringGridPlus &g = v.advgrid->Grid();
    QCOMPARE(v.advgrid->CellStyleAt(2, 1).background, TGridColor::FromBgr(0xCDCDCD));
    QCOMPARE(v.advgrid->CellStyleAt(6, 2).background, TGridColor::FromBgr(0x9BFFFF));
    QVERIFY(!(v.advgrid->CellStyleAt(6, g.FooterRow()).background == TGridColor::FromBgr(0x9BFFFF)));
    QCOMPARE(v.advgrid->CellAlignmentAt(6, 1), TGridAlign::Right);
    QCOMPARE(v.advgrid->CellAlignmentAt(7, 1), TGridAlign::Center);
    QCOMPARE(v.advgrid->CellAlignmentAt(4, 0), TGridAlign::Center);
    QCOMPARE(g.Cells(g.ColumnOfField("FQTY"), g.FooterRow()), QString("1580.000"));
    SaveShot(&v, "stock_view");

    // Leaving the model box empties the specification and lists the model's ones.
    v.edxinghaoExit();
    QCOMPARE(v.edguige->currentText(), QString());
    QCOMPARE(v.edguige->count(), 3);
    // Another option, and a warehouse.
    v.edxx->setCurrentIndex(0);
    v.edstock->setCurrentIndex(v.edstock->findText("成品仓库"));
    v.sbsearchClick();
    QStringList colors = Column(v.advgrid, "FCOLOR");
    colors.sort();
    QCOMPARE(colors, (QStringList{"红", "蓝"}));
    QCOMPARE(Column(v.advgrid, "FSTOCK"), (QStringList{"成品仓库", "成品仓库"}));
    QCOMPARE(LogRows().size(), 2);
}

QTEST_MAIN(TestStockViewWindow)
#include "tst_stockviewwindow.moc"
