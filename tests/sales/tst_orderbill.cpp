// The customer-order form, typed into offscreen: a new order, an order typed, saved and
// reopened, the status actions and copy, and an order delivered in part, edited and saved
// again through the form.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "masterdata/core/AssistantStore.h"
#include "platform/ui/ModalRun.h"
#include "printing/unibillprintselect.h"
#include "sales/orders/uniOrderBill.h"
#include "platform/ui/grid/TStringGridView.h"
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace norix;
using namespace norix::test;

class TestOrderBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TfrmOrderBill> form;

    TfrmOrderBill *open(const QString &id = QStringLiteral("0")) { return OpenBillForm<TfrmOrderBill>(id); }

    QString cell(const char *field, int row, TfrmOrderBill *f = nullptr) const
    {
        return (f ? f : form.get())->Grid().CellByField(QString::fromLatin1(field), row);
    }

    void typeOrder()
    {
        TypeBox(form.get(), "edcs", QStringLiteral("甲公司"));
        TypeBox(form.get(), "edzbbillno", QStringLiteral("Z-9"));
        TypeBox(form.get(), "edcontractno", QStringLiteral("HT-1"));
        TypeCell(form.get(), "FBianma", 1, QStringLiteral("A01"));
        TypeCell(form.get(), "FQty", 1, QStringLiteral("1,000"));
        TypeCell(form.get(), "FColor", 1, QStringLiteral("红"));
        TypeCell(form.get(), "FXinghao", 2, QStringLiteral("RVV"));
        TypeCell(form.get(), "FGuige", 2, QStringLiteral("3*1.5"));
        TypeCell(form.get(), "FQty", 2, QStringLiteral("2"));
        TypeCell(form.get(), "FPrice", 2, QStringLiteral("9.5"));
        TypeCell(form.get(), "FDescription", 2, QStringLiteral("月底交货"));
    }

    // The texts "column=text;..." of stored line `line` of order 1, or of grid line `line`.
    void expectStored(int line, const QString &columns)
    {
        for (const QString &pair : columns.split(QLatin1Char(';'))) {
            const QString column = pair.section(QLatin1Char('='), 0, 0);
            const QString got = QueryFirstValue(QStringLiteral("select ") + column +
                                                    QStringLiteral(" from cqorderbill where FInterID=1 and FEntryID=?"),
                                                {line});
            QVERIFY2(got == pair.section(QLatin1Char('='), 1), qPrintable(pair + " / " + got));
        }
    }
    void expectCells(int line, const QString &fields)
    {
        for (const QString &pair : fields.split(QLatin1Char(';'))) {
            const QString got = form->Grid().CellByField(pair.section(QLatin1Char('='), 0, 0), line);
            QVERIFY2(got == pair.section(QLatin1Char('='), 1), qPrintable(pair + " / " + got));
        }
    }

private slots:
    void initTestCase() { UseCjkFont(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillData();
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 15, 0)));
        form.reset(open());
    }
    void cleanup()
    {
        form.reset();
        SetModalRunner({});
        env.reset();
    }

    // A new window: title, provisional number, maker, today, the default rows, every command.
    void newOrder()
    {
        const QHash<QString, QString> shown = {
            {"edBillNo", NewBillNo(BillKindId::Order)}, {"edzhidan", "admin"}, {"eddate", "2024-05-07"}, {"edcs", ""}};
        for (auto it = shown.begin(); it != shown.end(); ++it)
            QVERIFY2(form->BoxText(it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY(!form->Box(QStringLiteral("edzhidan"))->isEnabled());
        QVERIFY(form->b_IfEdit && form->l_InterID == QLatin1String("0"));
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售订单 - 新增"));
        QCOMPARE(form->Grid().RowCount(), SysParas.DefRowCount.toInt()); // the caption row counts
        QCOMPARE(form->property("HelpKeyword").toString(), QStringLiteral("BRESK"));
        const QStringList buttons = {"spnewbill", "speditbill", "spsavebill", "sppreviewbill", "sbprintbill", "spaudit", "spmore"};
        const QStringList items = {"naddrow", "ndeleterow", "nmoveup", "nmovedown", "nexcel", "ngripropertyset",
                                   "nsavegridproperty", "ncopy", "nfanshen", "nzuofei"};
        for (const QString &b : buttons)
            QVERIFY2(form->Button(b), qPrintable(b));
        for (const QString &m : items)
            QVERIFY2(form->MenuItem(m), qPrintable(m));
        QVERIFY(!form->ptools->isVisible()); // barcodes are off
        QVERIFY(SaveShot(form.get(), QStringLiteral("orderbill-new")));
    }

    // 乙, a later part of a name, typed into the customer box drops the customers whose names
    // hold it anywhere; 甲 drops those that hold it, the text kept as typed; one click on a line's colour edits it at once with its colours dropped, and what
    // is typed replaces the colour.
    void customerAndColourListsDrop()
    {
        Data().Exec(QStringLiteral("insert into picuslink (FParentID, FName, FBianma, FTYPE, FHide, FIndex)"
                                   " values (100, '甲乙电器', 'JY', '客户', 0, 3)"));
        for (const char *colour : {"红", "黄", "蓝", "绿"})
            QVERIFY(SaveAssistant(QStringLiteral("cqColor"), true, 0, QString::fromUtf8(colour), QString()).ok);
        form.reset(open());
        const auto shown = [](QAbstractItemView *list) {
            QStringList texts;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                texts << list->model()->index(r, 0).data().toString();
            texts.sort(); // in the order the lists are read
            return texts;
        };

        auto *cs = qobject_cast<QComboBox *>(form->Box(QStringLiteral("edcs")));
        cs->setFocus();
        TypeText(QApplication::focusWidget(), QStringLiteral("乙"));
        QVERIFY(cs->completer());
        QAbstractItemView *customers = cs->completer()->popup();
        QTRY_VERIFY(customers->isVisible());
        QCOMPARE(shown(customers), (QStringList{QStringLiteral("乙公司"), QStringLiteral("甲乙电器")}));
        customers->hide();
        cs->lineEdit()->clear();
        TypeText(QApplication::focusWidget(), QStringLiteral("甲"));
        QTRY_VERIFY(customers->isVisible());
        QCOMPARE(shown(customers), (QStringList{QStringLiteral("甲乙电器"), QStringLiteral("甲公司")}));
        QCOMPARE(cs->currentText(), QStringLiteral("甲"));
        TypeText(QApplication::focusWidget(), QStringLiteral("乙"));
        QCOMPARE(shown(customers), QStringList{QStringLiteral("甲乙电器")});
        QTest::keyClick(customers, Qt::Key_Down);
        QTest::keyClick(customers, Qt::Key_Return);
        QCOMPARE(cs->currentText(), QStringLiteral("甲乙电器"));
        QTRY_VERIFY(!customers->isVisible());

        TStringGridView *g = form->advgrid;
        const int colour = g->Grid().ColumnOfField(QStringLiteral("FColor"));
        g->Grid().SetCells(colour, 3, QStringLiteral("红"));
        const QModelIndex at = g->model()->index(2, colour);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        QTRY_VERIFY(g->CurrentEditor());
        QCOMPARE(g->Row(), 3);
        auto *box = qobject_cast<QComboBox *>(g->CurrentEditor());
        QVERIFY(box && box->completer());
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("红"));
        QAbstractItemView *colours = box->completer()->popup();
        QTRY_VERIFY(colours->isVisible());
        QCOMPARE(shown(colours), (QStringList{QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝"), QStringLiteral("黄")}));
        TypeText(colours, QStringLiteral("黄")); // the list has the keyboard while it shows
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("黄"));
        QTest::keyClick(colours, Qt::Key_Return);
        QTRY_COMPARE(cell("FColor", 3), QStringLiteral("黄"));
    }

    // An order typed through the form saves the rows of an order; a second form shows it.
    void typedOrderSavesAndReopens()
    {
        typeOrder();
        // Leaving the customer box filled salesperson, phone, fax and address; the lines
        // computed as they were typed.
        for (const auto &[box, text] : {std::pair{"edyewuyuan", "小王"}, {"edcsphone", "111"}, {"edaddress", "甲地址"}})
            QCOMPARE(form->BoxText(QString::fromLatin1(box)), QString::fromUtf8(text));
        expectCells(1, QStringLiteral("FName=铜芯线;FGRCB=8.5;FQty=1000.00;FAmount=12500.00;FWeight=50.00"));
        expectCells(2, QStringLiteral("FAmount=19.00;FPrice=9.50"));
        QCOMPARE(form->pamount->text() + form->pdaxie->text(), QStringLiteral("12519.00壹万贰仟伍佰壹拾玖元整"));
        QVERIFY(SaveShot(form.get(), QStringLiteral("orderbill-edit")));

        const QString number = NewBillNo(BillKindId::Order);
        env->messages.clear();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售订单保存成功。")});
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        QVERIFY(!form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售订单 - 查看"));
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), number);
        QCOMPARE(form->Grid().DataRowCount(), 2);

        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill")).toInt(), 2);
        const QString header = QStringLiteral("fbillno=%1;fcs=甲公司;fcontractno=HT-1;fcsfax=112;fzbbillno=Z-9;"
                                              "FDate=2024-05-07;fzhidan=admin;FBillStatus=未审核").arg(number);
        expectStored(1, header + QStringLiteral(";FLinkProperty1=红;FGRCB=8.5;fqty=1000;FNoOutQty=1000;fcolor=红"));
        expectStored(2, header + QStringLiteral(";fdescription=月底交货;fprice=9.5;famount=19"));
        QVERIFY(SaveShot(form.get(), QStringLiteral("orderbill-view")));

        // View mode: the grid and the line commands rest, the save refuses.
        env->messages.clear();
        form->MenuItem(QStringLiteral("naddrow"))->trigger();
        QCOMPARE(form->Grid().DataRowCount(), 2);
        form->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("本单不在编辑状态，不能保存！")});

        std::unique_ptr<TfrmOrderBill> again(open(QStringLiteral("1")));
        QCOMPARE(again->pResult->text(), QStringLiteral(" 销售订单 - 查看"));
        QCOMPARE(again->HeaderValues(), form->HeaderValues());
        // The same texts, a looked-up price shown in the price pattern.
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c < form->Grid().ColCount(); ++c) {
                const QString typed = form->Grid().Cells(c, r);
                const QString shown = again->Grid().Cells(c, r);
                QVERIFY2(typed == shown || TryCellNumber(typed) == TryCellNumber(shown),
                         qPrintable(QStringLiteral("%1/%2: '%3' / '%4'").arg(r).arg(c).arg(typed, shown)));
            }
        QCOMPARE(again->pamount->text(), form->pamount->text());
    }

    // The status actions by stored status, as the order form answers them.
    void statusActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("audit") << "未审核" << "spaudit" << "本单已被成功审核！" << "已审核";
        QTest::newRow("audit twice") << "已审核" << "spaudit" << "本单已在【已审核】状态，不能重复审核！" << "已审核";
        QTest::newRow("audit signed back") << "已签回" << "spaudit" << "本单已在【已签回】状态，不能审核！请先执行反审操作！"
                                           << "已签回";
        QTest::newRow("audit void") << "已作废" << "spaudit" << "本单已经作废，不能审核！" << "已作废";
        QTest::newRow("audit other text") << "" << "spaudit" << "本单已被成功审核！" << "已审核";
        QTest::newRow("un-audit new") << "未审核" << "nfanshen" << "本单还在【未审核】状态，不能反审！" << "未审核";
        QTest::newRow("un-audit") << "已审核" << "nfanshen" << "确实要要将本单反审到【未审核】状态吗？" << "未审核";
        QTest::newRow("un-audit signed back") << "已签回" << "nfanshen" << "确实要要将本单反审到【未审核】状态吗？"
                                              << "未审核";
        QTest::newRow("un-audit void") << "已作废" << "nfanshen" << "本单已经作废，不能反审！" << "已作废";
        QTest::newRow("void") << "未审核" << "nzuofei" << "确实要要将本单设置为【已作废】状态吗？" << "已作废";
        QTest::newRow("void audited") << "已审核" << "nzuofei" << "本单已在【已审核】状态，不能作废！请先执行反审操作！"
                                      << "已审核";
        QTest::newRow("void twice") << "已作废" << "nzuofei" << "本单已经作废，不能再次作废！" << "已作废";
    }

    void statusActions()
    {
        QFETCH(QString, status);
        QFETCH(QString, action);
        QFETCH(QString, message);
        QFETCH(QString, after);
        typeOrder();
        QTest::keyClick(form.get(), Qt::Key_F3);
        Data().Exec(QStringLiteral("update cqorderbill set FBillStatus=?"), {status});
        env->messages.clear();
        env->messages.answers = {true};
        TriggerCommand(form.get(), action);
        QCOMPARE(env->messages.texts(), QStringList{message});
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(distinct FBillStatus) from cqorderbill")), after);
        if (after != status)
            QVERIFY(test::LogRows().last().startsWith(QStringLiteral("销售订单|")));
    }

    // A number typed wrong: the message names it in Chinese, the cell keeps the typed text
    // and the amount written before stays.
    void badNumberKeepsTypedText()
    {
        TypeCell(form.get(), "FQty", 1, QStringLiteral("2"));
        TypeCell(form.get(), "FPrice", 1, QStringLiteral("3"));
        env->messages.clear();
        TypeCell(form.get(), "FPrice", 1, QStringLiteral("1.2.3"));
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“1.2.3”不是有效的数字。")});
        expectCells(1, QStringLiteral("FPrice=1.2.3;FQty=2.00;FAmount=6.00"));
    }

    // A date typed is read as the clerk sees it. Down on the last line while its 交货日期 is
    // typed: a whole date is stored and a line added; a text that names no date is said, its
    // editor stays open and no line is added. F3 while the bill's date is typed saves the date
    // typed, or nothing when the text names none.
    void datesReadAsShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        for (const char *action : {"Down on the last line's date", "F3 over the bill's date"}) {
            QTest::addRow("%s, no date", action) << action << "2024-13" << "";
            QTest::addRow("%s, a date", action) << action << "2024-06-03" << "2024-06-03";
        }
    }
    void datesReadAsShown()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TStringGridView *g = form->advgrid;
        TStringGridPlus &grid = form->Grid();
        const int last = grid.LastDataRow();
        const int col = grid.ColumnOfField(QStringLiteral("FJHDate"));
        QVERIFY(col > 0);
        if (action == QLatin1String("F3 over the bill's date")) {
            typeOrder();
            QWidget *date = form->Box(QStringLiteral("eddate"));
            QTest::mouseClick(LineEditOf(date), Qt::LeftButton);
            QTRY_VERIFY(date->hasFocus());
        } else {
            g->SetCurrentCell(col, last);
            g->setFocus();
            QTest::keyClick(g, char(typed.at(0).unicode()));
            QTRY_VERIFY(g->CurrentEditor() && g->CurrentEditor()->hasFocus());
            typed.remove(0, 1);
        }
        env->messages.clear();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), action == QLatin1String("F3 over the bill's date") ? Qt::Key_F3 : Qt::Key_Down);
        QTest::qWait(20); // the text is said once the key is over
        if (action == QLatin1String("F3 over the bill's date")) {
            if (stored.isEmpty()) {
                QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
                QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill")).toInt(), 0);
                QVERIFY(form->b_IfEdit);
            } else {
                QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售订单保存成功。")});
                expectStored(1, QStringLiteral("FDate=") + stored);
            }
            return;
        }
        if (stored.isEmpty()) {
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“2%1”不是有效的日期").arg(typed)});
            QCOMPARE(grid.LastDataRow(), last);
            QVERIFY(g->CurrentEditor() && g->CurrentEditor()->hasFocus());
            QCOMPARE(grid.Cells(col, last), QString());
        } else {
            QCOMPARE(env->messages.texts(), QStringList());
            QCOMPARE(grid.Cells(col, last), stored);
            QCOMPARE(grid.LastDataRow(), last + 1);
            QCOMPARE(g->Row(), last + 1);
        }
    }

    // Unsaved orders refuse the status actions and printing; a locked order refuses editing;
    // No to a question changes nothing.
    void refusals()
    {
        for (const auto &[action, text] : {std::pair{"spaudit", "单据还未有保存，不能审核！"},
                                           {"nfanshen", "单据还未有保存，不能反审！"},
                                           {"nzuofei", "单据还未有保存，不能作废！"},
                                           {"sbprintbill", "单据保存后才能进行打印操作，请先保存单据!"}}) {
            env->messages.clear();
            TriggerCommand(form.get(), QString::fromLatin1(action));
            QCOMPARE(env->messages.texts(), QStringList{QString::fromUtf8(text)});
        }
        typeOrder();
        QTest::keyClick(form.get(), Qt::Key_F3);
        form->Button(QStringLiteral("spaudit"))->click();
        env->messages.clear();
        form->Button(QStringLiteral("speditbill"))->click();
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！")});
        QVERIFY(!form->b_IfEdit);
        env->messages.answers = {false};
        form->MenuItem(QStringLiteral("nfanshen"))->trigger();
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from cqorderbill")), QStringLiteral("已审核"));
        env->messages.answers = {true};
        form->MenuItem(QStringLiteral("nfanshen"))->trigger();
        form->Button(QStringLiteral("speditbill"))->click();
        QVERIFY(form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售订单 - 编辑"));
    }

    // With barcodes on: the bar shows, F9 goes to the box, a scanned code puts its product
    // into the next free line and empties the box; an unknown code stays.
    void barcodes()
    {
        SysParas.tiaomastart = QStringLiteral("1");
        SysParas.tiaomaweishu = QStringLiteral("4");
        Data().Exec(QStringLiteral("update cqproduct set ftiaoma='6901' where FModelID=1"));
        form.reset(open());
        QVERIFY(form->ptools->isVisible());
        QCOMPARE(form->lsearch->text(), QStringLiteral("条码(F9):"));
        QTest::keyClick(form.get(), Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), form->edsearch);
        TypeText(form->edsearch, QStringLiteral("6902"));
        QApplication::processEvents();
        QCOMPARE(form->edsearch->text(), QStringLiteral("6902"));
        form->edsearch->clear();
        TypeText(form->edsearch, QStringLiteral("6901"));
        QApplication::processEvents();
        QCOMPARE(form->edsearch->text(), QString());
        expectCells(1, QStringLiteral("FBianma=A01;FXinghao=BV;FPrice=12.5;FGRCB=8.5"));
    }

    // Preview and print of a saved order open the template dialog on kind 102 and log 打印.
    void printing()
    {
        typeOrder();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QList<QPair<int, int>> shown; // kind, preview
        SetModalRunner([&](QDialog *d) {
            if (auto *p = qobject_cast<Tfrmbillprintselect *>(d))
                shown.append({p->l_GongnengID, p->l_IfPreview});
            return int(QDialog::Rejected);
        });
        QTest::keyClick(form.get(), Qt::Key_F7);
        QTest::keyClick(form.get(), Qt::Key_F8);
        QCOMPARE(shown, (QList<QPair<int, int>>{{102, 1}, {102, 0}}));
        QCOMPARE(test::LogRows().last(), QStringLiteral("销售订单|打印|") + form->BoxText(QStringLiteral("edBillNo")));
    }

    // Copy of an audited order: an editable new order with the same header and lines, a
    // fresh number, today's date and the current user; saving it writes a second order.
    void copyOfAnAuditedOrder()
    {
        typeOrder();
        QTest::keyClick(form.get(), Qt::Key_F3);
        form->Button(QStringLiteral("spaudit"))->click();
        Data().Exec(QStringLiteral("update cqorderbill set FDate='2024-01-02', fzhidan='小李'"));
        std::unique_ptr<TfrmOrderBill> f(open(QStringLiteral("1")));
        SysParas.UserName = QStringLiteral("小张");
        f->MenuItem(QStringLiteral("ncopy"))->trigger();
        QVERIFY(f->b_IfEdit);
        QCOMPARE(f->l_InterID, QStringLiteral("0"));
        QCOMPARE(f->pResult->text(), QStringLiteral(" 销售订单 - 新增"));
        QCOMPARE(f->BoxText(QStringLiteral("eddate")), QStringLiteral("2024-05-07"));
        QCOMPARE(f->BoxText(QStringLiteral("edzhidan")), QStringLiteral("小张"));
        QCOMPARE(f->BoxText(QStringLiteral("edcontractno")), QStringLiteral("HT-1"));
        QCOMPARE(f->BoxText(QStringLiteral("edBillNo")), NewBillNo(BillKindId::Order));
        QCOMPARE(cell("FQty", 1, f.get()), QStringLiteral("1000.00"));
        f->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(f->l_InterID, QStringLiteral("2"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill where FInterID=2 and fzhidan='小张'")).toInt(), 2);
        QCOMPARE(QueryFirstValue(QStringLiteral("select FBillStatus from cqorderbill where FInterID=2")), QStringLiteral("未审核"));
    }

    // An order delivered in part by two notes, then edited in the form (a line removed, a
    // line moved, a quantity changed) and saved again: every line shows its own delivered
    // and open quantity, and the open lines are exactly those with something left.
    void deliveredInPartEditedAndSaved()
    {
        TypeBox(form.get(), "edcs", QStringLiteral("甲公司"));
        const char *models[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            TypeCell(form.get(), "FXinghao", i + 1, QString::fromLatin1(models[i]));
            TypeCell(form.get(), "FGuige", i + 1, QStringLiteral("1"));
            TypeCell(form.get(), "FQty", i + 1, QString::number((i + 1) * 10));
        }
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        // Note 10 draws 4 of X and 5 of Y, note 11 6 of Y and 30 of Z.
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FQty, FQuoteInterID, FQuoteEntryID)"
                                   " values (10, 1, 1, 4, 1, 1), (10, 2, 1, 5, 1, 2), (11, 1, 1, 6, 1, 2),"
                                   " (11, 2, 1, 30, 1, 3)"));
        RecalcOrderOutQty();

        form->Button(QStringLiteral("speditbill"))->click();
        const int model = form->Grid().ColumnOfField(QStringLiteral("FXinghao"));
        form->advgrid->SetCurrentCell(model, 1);
        form->MenuItem(QStringLiteral("ndeleterow"))->trigger(); // X goes
        form->advgrid->SetCurrentCell(model, 2);
        form->advgrid->SelectRows(2, 2);
        form->MenuItem(QStringLiteral("nmoveup"))->trigger(); // Z Y
        TypeCell(form.get(), "FQty", 2, QStringLiteral("25"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        QVERIFY(!form->b_IfEdit);

        QStringList lines;
        QSqlQuery q = Data().Exec(QStringLiteral("select FEntryID, fxinghao, fqty, FOutQty, FNoOutQty from cqorderbill"
                                                 " order by FEntryID"));
        while (q.next())
            lines << QStringLiteral("%1 %2 %3/%4/%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString());
        QCOMPARE(lines, (QStringList{"1 Z 30/30/0", "2 Y 25/11/14"}));
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FInterID||'.'||FEntryID, ' ') from cqorderbill"
                                                " where (fqty-foutqty)>0")),
                 QStringLiteral("1.2"));
    }
};

QTEST_MAIN(TestOrderBill)
#include "tst_orderbill.moc"
