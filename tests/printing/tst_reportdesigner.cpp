// The designer control and the design window: editing with the mouse, keyboard and the
// property tables, posting into the report object, and the window's three save paths and
// its close.
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "ui/Shot.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrinterOutput.h"
#include "printing/FormReportDesign.h"
#include "printing/core/DefaultPrintTemplates.h"
#include "printing/report/ReportDesigner.h"
#include "printing/report/ReportObject.h"
#include "printing/report/ReportPreview.h"
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace norix;
using namespace norix::report;
using norix::test::TestEnv;
using Ref = TReportDesigner::ControlRef;

namespace {

// The numbers below are the starting point of the traces in the tests: paper 120 by 80 mm with
// margins of 5, a title at 10/2 of size 60 by 8 as control 0 of the page header, grid columns of
// 50 and 20 mm, and a report footer 10 mm high without controls. Changing one of them shifts the
// expected results of several tests.
ReportTemplate smallTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("小票");
    t.page = PageSetup{120, 80, 5, 5, 5, 5};
    t.pageHeader.height = 20;
    ReportControl title;
    title.type = ControlType::Text;
    title.text = QStringLiteral("原来的标题");
    title.left = 10;
    title.top = 2;
    title.width = 60;
    title.height = 8;
    t.pageHeader.controls.push_back(title);
    t.grid.present = true;
    t.grid.columns = {{QStringLiteral("名称"), QStringLiteral("FName"), 50, HAlign::Left, {}, TotalKind::None, false, false},
                      {QStringLiteral("数量"), QStringLiteral("FQty"), 20, HAlign::Right, QStringLiteral("#0.00"), TotalKind::Sum,
                       false, false}};
    t.reportFooter.height = 10;
    return t;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The folder must exist already, so the tests of the window make template/ first. Returns the path
// it was given.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Presses without releasing; the caller sends the release itself.
void press(QWidget *w, QPointF at, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(w, Qt::LeftButton, mods, at.toPoint());
}

// Goes from press to release in five even moves, since the canvas follows the mouse and a jump
// without moves would not be a drag. A drag over 10 mm passes 2, 4, 6, 8 and 10 mm, the last move
// being exactly on `to`.
void dragTo(QWidget *w, QPointF from, QPointF to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from.toPoint());
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = from + (to - from) * (double(i) / steps);
        // Built by hand so that the event says the left button is held: a move has no button of
        // its own (NoButton), and the held ones go into the argument after it.
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to.toPoint());
}

} // namespace

// The tests follow an edit through its three stages: the designer changes its own working copy,
// Work(); Post copies that into the report object; saving writes the file. Dirty() tells whether
// the first two differ. The first tests drive the designer alone, the form tests drive the whole
// window, for which l_FilePath and l_FileName must be set before show(), because showing the
// window loads the template. What the window asks or reports goes to the environment's messages,
// and `answers` holds the replies given in advance.
class TestReportDesigner : public QObject {
    Q_OBJECT
private slots:
    void editsStayPendingUntilPost();
    void mouseAddsMovesResizesAndMovesBetweenSections();
    void alignDeleteAndKeyboard();
    void propertiesColumnsAndParameters();
    void propertyTableWidgetsEdit();
    void propertyTableTabAndEnter();
    void designerOwnSaveAsksItsOwner();
    void formSavesAndPrintsTheChange();
    void formClosedWithoutSavingLeavesFileAsItWas();
    void formAsksToSaveOnClose();
    void formSaveFailureKeepsWindowOpen();
    void formSaveOnFullDiskKeepsTheFile();
    void formTemplateWithoutGridIgnoresSampleQuery();
    void designerScreenshot();
};

void TestReportDesigner::editsStayPendingUntilPost()
{
    TReportObject report;
    report.SetTemplate(smallTemplate());
    TReportDesigner designer;
    designer.SetReport(&report);
    QVERIFY(!designer.Dirty());
    // Left 3.2 lies between 3.0 and 3.5 and goes to the nearer step, 3.0.
    const Ref r = designer.AddControl(SectionKind::ReportFooter, ControlType::Field, QPointF(3.2, 1.1));
    QVERIFY(designer.Dirty());
    QCOMPARE(designer.Work().reportFooter.controls.at(0).left, 3.0); // snapped to half millimetres
    // The report object does not see the new control before Post.
    QCOMPARE(report.Template().reportFooter.controls.size(), size_t(0));
    // No control is named here: AddControl leaves the new one selected, and SetProperty works on
    // the selection.
    QVERIFY(designer.SetProperty(QStringLiteral("字段"), QStringLiteral("FQty")));
    QCOMPARE(designer.Property(QStringLiteral("字段")).toString(), QStringLiteral("FQty"));
    designer.Post();
    QVERIFY(!designer.Dirty());
    QCOMPARE(report.Template().reportFooter.controls.at(size_t(r.index)).field, QStringLiteral("FQty"));
    // Reload drops what was not posted.
    designer.MoveSelected(5, 0);
    QVERIFY(designer.Dirty());
    designer.Reload();
    QVERIFY(!designer.Dirty());
    // Posted was 3.0, then moved by 5; back at 3.0 the working copy has been taken from the report
    // again.
    QCOMPARE(designer.Work().reportFooter.controls.at(0).left, 3.0);
}

void TestReportDesigner::mouseAddsMovesResizesAndMovesBetweenSections()
{
    TReportObject report;
    report.SetTemplate(smallTemplate());
    TReportDesigner designer;
    designer.resize(1200, 800);
    designer.SetReport(&report);
    TReportDesignCanvas *canvas = designer.Canvas();
    // The zoom is the number of pixels for one millimetre, so a distance in mm times z gives the
    // distance to drag.
    const double z = designer.Zoom();

    // Move the title by 10 mm right and 2 mm down.
    const QRectF r0 = canvas->ControlRect({SectionKind::PageHeader, 0});
    // The title starts at 10/2, so it must end at 20/4. Grabbing its centre moves it; the handles
    // at its edge would resize it.
    dragTo(canvas, r0.center(), r0.center() + QPointF(10 * z, 2 * z));
    const ReportControl &c = designer.Work().pageHeader.controls.at(0);
    QCOMPARE(c.left, 20.0);
    QCOMPARE(c.top, 4.0);
    QVERIFY(designer.Dirty());
    QCOMPARE(designer.Selection().size(), size_t(1));

    // Resize from the bottom-right handle.
    const QRectF r1 = canvas->ControlRect({SectionKind::PageHeader, 0});
    // The size goes from 60 by 8 to 65 by 10. The rectangle was fetched again, since the title has
    // moved since r0.
    dragTo(canvas, r1.bottomRight(), r1.bottomRight() + QPointF(5 * z, 2 * z));
    QCOMPARE(designer.Work().pageHeader.controls.at(0).width, 65.0);
    QCOMPARE(designer.Work().pageHeader.controls.at(0).height, 10.0);

    // The bottom edge of the report footer band sets its height.
    double footerBottom = 0;
    // Bands are given in page millimetres from the top, so the lower edge is top plus height;
    // ToPixels turns that into a point on the canvas.
    for (const auto &b : canvas->Bands())
        if (b.band == TReportDesignCanvas::Band::ReportFooter)
            footerBottom = b.top + b.height;
    const QPointF edge = canvas->ToPixels(QPointF(60, footerBottom));
    dragTo(canvas, edge, edge + QPointF(0, 6 * z));
    // 10 mm at the start and 6 mm of dragging.
    QCOMPARE(designer.Work().reportFooter.height, 16.0);

    // Add a text with the tool: pick it, click into the report footer.
    designer.SetZoom(z);
    double footerTop = 0;
    for (const auto &b : canvas->Bands())
        if (b.band == TReportDesignCanvas::Band::ReportFooter)
            footerTop = b.top;
    // The tool is found by its caption, since the designer offers no direct access to it here.
    // Triggering it makes the next click on the canvas add a text.
    for (QAction *a : designer.findChildren<QAction *>())
        if (a->text() == QStringLiteral("文本"))
            a->trigger();
    // The 5 is the left margin of the page and the 20 the place within the section, so the new
    // control's left must be 20.
    press(canvas, canvas->ToPixels(QPointF(5 + 20, footerTop + 3)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->ToPixels(QPointF(25, footerTop + 3)).toPoint());
    QCOMPARE(designer.Work().reportFooter.controls.size(), size_t(1));
    QCOMPARE(designer.Work().reportFooter.controls.at(0).left, 20.0);

    // Drag the title down into the report footer: it moves to that section.
    const QRectF r2 = canvas->ControlRect({SectionKind::PageHeader, 0});
    const QPointF target = canvas->ToPixels(QPointF(25, footerTop + 8));
    // Both ends are shifted by the same 4 pixels, so the title is grabbed just inside its corner
    // and that corner lands on `target`.
    dragTo(canvas, r2.topLeft() + QPointF(4, 4), target + QPointF(4, 4));
    QCOMPARE(designer.Work().pageHeader.controls.size(), size_t(0));
    QCOMPARE(designer.Work().reportFooter.controls.size(), size_t(2));
    // The title is added behind the text that is already in the footer, so it has index 1 there.
    QCOMPARE(designer.Work().reportFooter.controls.at(1).text, QStringLiteral("原来的标题"));
    // The selection must follow the control into its new section, or the next command would work
    // on the old place.
    QCOMPARE(designer.Selection().front().section, SectionKind::ReportFooter);

    // Dragging a grid column's right edge sets its width.
    double gridTop = 0;
    for (const auto &b : canvas->Bands())
        if (b.band == TReportDesignCanvas::Band::Grid)
            gridTop = b.top;
    // The margin of 5 and the first column's 50 mm put its right edge at 55 mm; 2 mm below the top
    // of the band is inside the grid.
    const QPointF colEdge = canvas->ToPixels(QPointF(5 + 50, gridTop + 2));
    dragTo(canvas, colEdge, colEdge + QPointF(8 * z, 0));
    QCOMPARE(designer.Work().grid.columns.at(0).width, 58.0);
}

void TestReportDesigner::alignDeleteAndKeyboard()
{
    TReportObject report;
    report.SetTemplate(smallTemplate());
    TReportDesigner designer;
    designer.SetReport(&report);
    // The title holds index 0 of the page header, so these two get 1 and 2.
    const Ref a = designer.AddControl(SectionKind::PageHeader, ControlType::Text, QPointF(5, 10));
    const Ref b = designer.AddControl(SectionKind::PageHeader, ControlType::Text, QPointF(30, 14));
    designer.SelectControl(a);
    // The second argument adds to the selection instead of replacing it, so the alignments and
    // keys below work on both controls.
    designer.SelectControl(b, true);
    // The first control has the smaller top (10 against 14) and the smaller left (5 against 30),
    // so it stays and the second one moves to it.
    designer.AlignSelected(TReportDesigner::AlignMode::Top);
    QCOMPARE(designer.Work().pageHeader.controls.at(size_t(b.index)).top, 10.0);
    designer.AlignSelected(TReportDesigner::AlignMode::Left);
    QCOMPARE(designer.Work().pageHeader.controls.at(size_t(b.index)).left, 5.0);

    // An arrow key moves the selected controls by 1 mm, here from 5 to 6.
    QTest::keyClick(designer.Canvas(), Qt::Key_Right);
    QCOMPARE(designer.Work().pageHeader.controls.at(size_t(a.index)).left, 6.0);
    // With Shift the arrows change the size instead of the place, so Down makes the control
    // higher.
    QTest::keyClick(designer.Canvas(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(designer.Work().pageHeader.controls.at(size_t(a.index)).height, 7.0);
    // Both selected controls go, leaving one of three.
    QTest::keyClick(designer.Canvas(), Qt::Key_Delete);
    QCOMPARE(designer.Work().pageHeader.controls.size(), size_t(1)); // the title stays
    // With its controls gone the designer must show something that still exists, and that is the
    // page.
    QCOMPARE(designer.CurrentFocus(), TReportDesigner::Focus::Page);
}

void TestReportDesigner::propertiesColumnsAndParameters()
{
    TReportObject report;
    report.SetTemplate(smallTemplate());
    TReportDesigner designer;
    designer.SetReport(&report);

    // Page: paper preset and margins; margins beyond the paper are refused.
    designer.SelectPage();
    // A preset sets the paper size in one step; the checks of the margins below therefore work
    // with 241 mm, not with the 120 of the template.
    QVERIFY(designer.SetProperty(QStringLiteral("纸张"), QStringLiteral("二等分 (241×140)")));
    QCOMPARE(designer.Work().page.width, 241.0);
    QVERIFY(!designer.SetProperty(QStringLiteral("左边距"), QStringLiteral("300")));
    QVERIFY(!designer.SetProperty(QStringLiteral("左边距"), QStringLiteral("abc")));
    // Either answer is accepted, provided that a margin which was taken leaves at least 5 mm to
    // print on. With the right margin of 5 that would be 241 - 120 - 5 = 116 mm.
    QVERIFY(!designer.SetProperty(QStringLiteral("左边距"), QStringLiteral("120")) ||
            designer.Work().page.printableWidth() >= 5);

    // Control: font, alignment, a choice outside its list.
    designer.SelectControl({SectionKind::PageHeader, 0});
    // The properties on offer depend on what is selected, so the text property must be there once
    // a control is.
    QVERIFY(designer.PropertyCaptions().contains(QStringLiteral("文本")));
    QVERIFY(designer.SetProperty(QStringLiteral("字体"), QStringLiteral("黑体")));
    QVERIFY(designer.SetProperty(QStringLiteral("字号"), QStringLiteral("16")));
    QVERIFY(designer.SetProperty(QStringLiteral("水平对齐"), QStringLiteral("居中")));
    QVERIFY(!designer.SetProperty(QStringLiteral("水平对齐"), QStringLiteral("斜着")));
    // The template set no font for the title, so setting a font property has to create one before
    // family and size can be read here. The refused alignment must have left the centred one in
    // place.
    const ReportControl &c = designer.Work().pageHeader.controls.at(0);
    QCOMPARE(c.font->family, QStringLiteral("黑体"));
    QCOMPARE(c.font->size, 16.0);
    QCOMPARE(c.align, HAlign::Center);

    // Grid: rows per page, page totals.
    designer.SelectGrid();
    QVERIFY(designer.SetProperty(QStringLiteral("每页行数"), QStringLiteral("8")));
    QVERIFY(!designer.SetProperty(QStringLiteral("每页行数"), QStringLiteral("2.5")));
    QVERIFY(designer.SetProperty(QStringLiteral("本页小计"), QStringLiteral("每页打印")));
    // The refused 2.5 has not replaced the 8: rows per page are whole numbers.
    QCOMPARE(designer.Work().grid.fixedRows, 8);
    QCOMPARE(designer.Work().grid.pageTotal, PageTotalMode::Always);

    // Columns: add, move, edit, delete.
    GridColumn price{QStringLiteral("单价"), QStringLiteral("FPrice"), 18, HAlign::Right, QStringLiteral("#0.00"), TotalKind::None,
                     false, false};
    // The result is the index of the new column, behind the two of the template.
    QCOMPARE(designer.AddColumn(price), 2);
    // Moves column 2 by one place to the front, giving name, price, quantity.
    designer.MoveColumn(2, -1);
    QCOMPARE(designer.Work().grid.columns.at(1).field, QStringLiteral("FPrice"));
    price.width = 0;
    // A column without width is refused and the old one stays, as the price column found at the
    // end shows.
    QVERIFY(!designer.SetColumn(1, price));
    // Without the name column the price moves up to index 0 and the quantity to 1.
    designer.DeleteColumn(0);
    QCOMPARE(designer.Work().grid.columns.size(), size_t(2));
    QCOMPARE(designer.Work().grid.columns.at(0).field, QStringLiteral("FPrice"));

    // Parameters: names are unique ignoring letter case.
    QVERIFY(designer.AddParameter({QStringLiteral("本单总金额"), ParamType::Number, QStringLiteral("#,##0.00"), QVariant()}));
    QVERIFY(!designer.AddParameter({QStringLiteral("本单总金额"), ParamType::Text, {}, QVariant()}));
    QVERIFY(designer.AddParameter({QStringLiteral("Memo"), ParamType::Text, {}, QVariant()}));
    // Changing a parameter follows the same rule as adding one: Memo at index 1 may not take the
    // name of index 0.
    QVERIFY(!designer.SetParameter(1, {QStringLiteral("本单总金额"), ParamType::Text, {}, QVariant()}));
    QVERIFY(!designer.AddParameter({QStringLiteral("memo"), ParamType::Text, {}, QVariant()}));
    // Memo moves up to index 0, where it is expected after Post.
    designer.DeleteParameter(0);
    QCOMPARE(designer.Work().parameters.size(), size_t(1));

    // Everything reaches the report on Post, and survives the file.
    designer.Post();
    // Goes through the JSON form that the template files hold, so a value lost in writing or
    // reading shows up here.
    const ReportTemplate back = TemplateFromJson(TemplateToJson(report.Template()));
    QCOMPARE(back.grid.fixedRows, 8);
    QCOMPARE(back.grid.columns.at(0).field, QStringLiteral("FPrice"));
    QCOMPARE(back.parameters.at(0).name, QStringLiteral("Memo"));
}

// Edits typed into the property table and chosen in its drop-down lists reach the template.
void TestReportDesigner::propertyTableWidgetsEdit()
{
    TReportObject report;
    report.SetTemplate(smallTemplate());
    TReportDesigner designer;
    designer.SetReport(&report);
    designer.SelectControl({SectionKind::PageHeader, 0});
    // The table is found by its object name; column 0 holds the captions and column 1 the values.
    auto *props = designer.findChild<QTableWidget *>(QStringLiteral("props"));
    QVERIFY(props);
    // The rows are looked up by caption, since their order may change; -1 means not found.
    int alignRow = -1, textRow = -1, boldRow = -1;
    for (int r = 0; r < props->rowCount(); ++r) {
        const QString cap = props->item(r, 0)->text();
        if (cap == QStringLiteral("水平对齐")) alignRow = r;
        if (cap == QStringLiteral("文本")) textRow = r;
        if (cap == QStringLiteral("粗体")) boldRow = r;
    }
    QVERIFY(alignRow >= 0 && textRow >= 0 && boldRow >= 0);
    // A property with fixed choices has a combo box in its value cell, while free text sits in the
    // table item itself.
    qobject_cast<QComboBox *>(props->cellWidget(alignRow, 1))->setCurrentText(QStringLiteral("右"));
    // Lets the table finish work it may have put off, such as refilling itself, before the result
    // is checked and the next cell is touched.
    QApplication::processEvents();
    QCOMPARE(designer.Work().pageHeader.controls.at(0).align, HAlign::Right);
    // Setting the item's text stands for typing and leaving the cell: the table reports the change
    // in the same way.
    props->item(textRow, 1)->setText(QStringLiteral("表格里改的"));
    QApplication::processEvents();
    QCOMPARE(designer.Work().pageHeader.controls.at(0).text, QStringLiteral("表格里改的"));
    props->item(boldRow, 1)->setCheckState(Qt::Checked);
    QApplication::processEvents();
    QVERIFY(designer.Work().pageHeader.controls.at(0).font->bold);
    // A value the property refuses: a warning, the template unchanged, the table refilled.
    test::MessageRecorder messages;
    // Counted anew from the table as it is now, in case the edits above have rebuilt its rows.
    int leftRow = -1;
    for (int r = 0; r < props->rowCount(); ++r)
        if (props->item(r, 0)->text() == QStringLiteral("左"))
            leftRow = r;
    props->item(leftRow, 1)->setText(QStringLiteral("十"));
    QApplication::processEvents();
    QCOMPARE(messages.all.size(), 1);
    QCOMPARE(designer.Work().pageHeader.controls.at(0).left, 10.0);
    // The cell held the refused text a moment ago; showing 10 again means that table and template
    // agree.
    QCOMPARE(props->item(leftRow, 1)->text(), QStringLiteral("10"));
}

// Keys through the focused widget of the design window: Tab goes from value to value (a list
// of a value gets the keys and its Tab goes on), a value typed is stored or refused with a
// word, Enter stores the value typed and leaves the window open, a click on a name goes to its
// value.
void TestReportDesigner::propertyTableTabAndEnter()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("t.grf"), TemplateToJson(smallTemplate()));
    // Kept to show at the end that Enter did not save: the window's default button is the one that
    // saves and closes.
    const QByteArray bytes = readAll(folder + QStringLiteral("t.grf"));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("t.grf");
    form.show();
    // The keys go to the focused widget, and there is none until the window is active.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TReportDesigner *d = form.myGRDesigner;
    d->SelectPage();
    auto *props = d->findChild<QTableWidget *>(QStringLiteral("props"));
    // Searches at each call, so it stays right when the table is refilled between two steps.
    const auto row = [props](const QString &caption) {
        for (int r = 0; r < props->rowCount(); ++r)
            if (props->item(r, 0)->text() == caption)
                return r;
        return -1;
    };
    const auto type = [](const QString &keys) { // each key to the widget focused when it is typed
        for (const QChar c : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    // Asks for the current cell afresh; an index kept from before could be out of date.
    const auto at = [props] { return props->currentIndex(); };
    props->setFocus();
    props->setCurrentCell(row(QStringLiteral("标题")), 1);

    // The first key opens the cell's editor, which takes the focus, and the second key must go
    // into that editor.
    type(QStringLiteral("AB"));
    key(Qt::Key_Tab);
    QCOMPARE(d->Work().title, QStringLiteral("AB"));
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("纸张")), 1));
    // The paper is a list, so the focus has to be in the combo box itself and not just on its
    // cell.
    QCOMPARE(QApplication::focusWidget(), props->cellWidget(row(QStringLiteral("纸张")), 1));
    key(Qt::Key_Return); // on a list of a value: the window stays
    QVERIFY(form.isVisible());
    key(Qt::Key_Tab);
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("纸宽(mm)")), 1));
    // The editor opens with the value selected: typing replaces it. A width the paper cannot
    // have is refused with a word.
    type(QStringLiteral("14"));
    key(Qt::Key_Tab);
    QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("【纸宽(mm)】的值无效：14")});
    // 14 was refused, so the width is still that of the template. The Tab went on all the same, to
    // the height.
    QCOMPARE(d->Work().page.width, 120.0);
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("纸高(mm)")), 1));
    type(QStringLiteral("150"));
    key(Qt::Key_Tab);
    QCOMPARE(d->Work().page.height, 150.0);
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("左边距")), 1));
    type(QStringLiteral("7"));
    key(Qt::Key_Return);
    // Waits a while, because the value need not be stored yet when the key press returns.
    QTRY_COMPARE(d->Work().page.marginLeft, 7.0);
    QVERIFY(form.isVisible());
    // Still the bytes from the start: Enter stored the value in the designer's working copy and
    // went no further.
    QCOMPARE(readAll(folder + QStringLiteral("t.grf")), bytes);
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("左边距")), 1));
    key(Qt::Key_Backtab);
    // Enter had left the current cell where it was, so going back leads to the height, the value
    // before the left margin.
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("纸高(mm)")), 1));
    type(QStringLiteral("140"));
    key(Qt::Key_Backtab);
    // Going backwards stores what was typed just as Tab does.
    QCOMPARE(d->Work().page.height, 140.0);
    QCOMPARE(at(), props->model()->index(row(QStringLiteral("纸宽(mm)")), 1));

    // A click on a name: its value takes the typing.
    const int top = row(QStringLiteral("上边距"));
    // visualRect gives coordinates of the viewport, so the click has to be sent there and not to
    // the table.
    QTest::mouseClick(props->viewport(), Qt::LeftButton, {}, props->visualRect(props->model()->index(top, 0)).center());
    QCOMPARE(at(), props->model()->index(top, 1));
    type(QStringLiteral("9"));
    // The Enter key of the number pad, a different key code from Return above, must behave alike.
    key(Qt::Key_Enter);
    QTRY_COMPARE(d->Work().page.marginTop, 9.0);
    QVERIFY(form.isVisible());
    // Still just the message about the width: none of the later values was refused.
    QCOMPARE(env.messages.all.size(), 1);
}

void TestReportDesigner::designerOwnSaveAsksItsOwner()
{
    TestEnv env;
    const QString path = env.folder() + QStringLiteral("own.grf");
    TReportObject report;
    report.SetTemplate(smallTemplate());
    // Gives the report object its file, which the designer's own saving writes to later.
    report.SaveToFile(path);
    const QByteArray before = readAll(path);
    TReportDesigner designer;
    designer.SetReport(&report);
    designer.SelectControl({SectionKind::PageHeader, 0});
    designer.SetProperty(QStringLiteral("文本"), QStringLiteral("改过"));
    int asked = 0;
    // The owner gets the first word. Setting `def` to false tells the designer to leave out its
    // own saving, so here nothing is posted or written and the edit stays pending.
    designer.OnSaveReport = [&](bool &def) {
        ++asked;
        def = false;
    };
    designer.SaveCommand();
    QCOMPARE(asked, 1);
    QCOMPARE(readAll(path), before);
    QVERIFY(designer.Dirty());
    designer.OnSaveReport = nullptr;
    designer.SaveCommand(); // its own saving: post and write the report's file
    QVERIFY(!designer.Dirty());
    // The literal is UTF-8 and is looked for in the raw bytes, so the file must hold the
    // characters themselves and not escapes.
    QVERIFY(readAll(path).contains("改过"));
}

void TestReportDesigner::formSavesAndPrintsTheChange()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("票.grf"), TemplateToJson(smallTemplate()));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("票.grf");
    form.show();
    // Some platforms report the maximized state just in the window flags, so either sign will do.
    QVERIFY(form.isMaximized() || form.windowState() & Qt::WindowMaximized);
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.btnSaveClose->isDefault());
    TReportDesigner *d = form.myGRDesigner;
    d->SelectControl({SectionKind::PageHeader, 0});
    QVERIFY(d->SetProperty(QStringLiteral("文本"), QStringLiteral("设计后的新标题")));
    // Posts and writes, but leaves the window open for more work.
    form.btnSave->click();
    QVERIFY(!d->Dirty());
    QVERIFY(form.isVisible());
    // A second save after another edit: the file holds the last saved state.
    d->SetProperty(QStringLiteral("文本"), QStringLiteral("第二次保存的标题"));
    d->SaveCommand(); // the designer's own save goes through the window's saving
    form.btnSaveClose->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // A fresh report object reads the file, so the text found in the PDF can come only from what
    // was saved and not from the window's memory.
    TReportObject r;
    r.LoadFromFile(folder + QStringLiteral("票.grf"));
    const QString pdf = env.folder() + QStringLiteral("p.pdf");
    r.ExportToPDF(pdf);
    const QString text = test::PdfToText(pdf);
    QVERIFY2(text.contains(QStringLiteral("第二次保存的标题")), qPrintable(text));
    // The template's first text has gone from the print: the saved control replaced it.
    QVERIFY(!text.contains(QStringLiteral("原来的标题")));
}

void TestReportDesigner::formClosedWithoutSavingLeavesFileAsItWas()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    const QByteArray bytes = TemplateToJson(DefaultPrintTemplates().front().report);
    writeFile(folder + QStringLiteral("a.grf"), bytes);
    {
        // Opened and closed at once.
        TReportDesignForm form;
        form.l_FilePath = folder;
        form.l_FileName = QStringLiteral("a.grf");
        form.show();
        // Loading alone must not count as a change, so no question may come.
        form.close();
        QVERIFY(env.messages.all.isEmpty());
    }
    QCOMPARE(readAll(folder + QStringLiteral("a.grf")), bytes);
    {
        // Edited, then closed answering No: the edits go into the report object only.
        TReportDesignForm form;
        form.l_FilePath = folder;
        form.l_FileName = QStringLiteral("a.grf");
        form.show();
        // Two kinds of edit, a column and a control, so that there is something to be asked about
        // on closing.
        form.myGRDesigner->DeleteColumn(0);
        form.myGRDesigner->SelectControl({SectionKind::PageHeader, 1});
        form.myGRDesigner->MoveSelected(3, 3);
        // The reply to the next question, set before close() because the question is asked and
        // answered inside that call; false stands for No.
        env.messages.answers = {false};
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(env.messages.last(), QStringLiteral("打印模板【a.grf】已修改，是否保存？"));
        // Nothing is pending although nothing was saved: the edits were posted to the report
        // object, which now has one column less, while the file keeps its bytes.
        QVERIFY(!form.myGRDesigner->Dirty());
        QCOMPARE(form.myReport->Template().grid.columns.size(), DefaultPrintTemplates().front().report.grid.columns.size() - 1);
    }
    QCOMPARE(readAll(folder + QStringLiteral("a.grf")), bytes);
}

void TestReportDesigner::formAsksToSaveOnClose()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("b.grf"), TemplateToJson(smallTemplate()));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("b.grf");
    form.show();
    form.myGRDesigner->DeleteColumn(1);
    env.messages.answers = {true};
    // Escape takes the same way as closing the window: it asks, and on Yes it saves before it
    // closes.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // The file had two columns and one was deleted.
    QCOMPARE(TemplateFromJson(readAll(folder + QStringLiteral("b.grf"))).grid.columns.size(), size_t(1));
}

void TestReportDesigner::formSaveFailureKeepsWindowOpen()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("c.grf"), TemplateToJson(smallTemplate()));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("c.grf");
    form.show();
    form.myGRDesigner->DeleteColumn(0);
    // The file's place is taken by a folder: every save fails.
    QFile::remove(folder + QStringLiteral("c.grf"));
    QDir().mkpath(folder + QStringLiteral("c.grf"));
    // Saving and closing are one command here, and the closing must not happen when the saving
    // fails, or the edit would be lost.
    form.btnSaveClose->click();
    QVERIFY(form.isVisible());
    QCOMPARE(env.messages.last(), QStringLiteral("打印模板【c.grf】保存失败！！！"));
    QCOMPARE(env.messages.all.last().icon, 48);
    env.messages.answers = {true};
    form.close(); // Yes, save: fails again, the window stays
    QVERIFY(form.isVisible());
    // Answering No is the way out when the file cannot be written.
    env.messages.answers = {false};
    form.close();
    QVERIFY(!form.isVisible());
}

// A save that cannot be written whole (a full disk) leaves the file as it was and says so.
void TestReportDesigner::formSaveOnFullDiskKeepsTheFile()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    const QByteArray bytes = TemplateToJson(smallTemplate());
    writeFile(folder + QStringLiteral("e.grf"), bytes);
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("e.grf");
    form.show();
    // Gives the save something to lose: one column less than in the file.
    form.myGRDesigner->DeleteColumn(0);
    {
        // The template's JSON is longer than 200 bytes, so the write breaks off part-way. The
        // limit ends with the block.
        test::FileSizeLimit full(200);
        form.btnSave->click();
    }
    QCOMPARE(env.messages.last(), QStringLiteral("打印模板【e.grf】保存失败！！！"));
    QCOMPARE(readAll(folder + QStringLiteral("e.grf")), bytes);
    // The failed save has not used up the edit: once there is room again, the same button writes
    // it.
    form.btnSave->click();
    QCOMPARE(TemplateFromJson(readAll(folder + QStringLiteral("e.grf"))).grid.columns.size(), size_t(1));
}

void TestReportDesigner::formTemplateWithoutGridIgnoresSampleQuery()
{
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    ReportTemplate t = smallTemplate();
    // A default grid has `present` off, which makes this a template without a details table.
    t.grid = DetailGrid();
    writeFile(folder + QStringLiteral("d.grf"), TemplateToJson(t));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("d.grf");
    // The window has a query but no grid to give it to, and must open without an error.
    form.l_SQL = QStringLiteral("select 1 as FName");
    form.show();
    QVERIFY(!form.myReport->DetailGrid());
    form.btnSaveClose->click();
    QVERIFY(!form.isVisible());
    // Saving must not add a grid to a template that had none.
    QVERIFY(!TemplateFromJson(readAll(folder + QStringLiteral("d.grf"))).grid.present);

    // With a grid, the sample query becomes the recordset's query on the program's connection.
    writeFile(folder + QStringLiteral("e.grf"), TemplateToJson(smallTemplate()));
    TReportDesignForm form2;
    form2.l_FilePath = folder;
    form2.l_FileName = QStringLiteral("e.grf");
    form2.l_SQL = QStringLiteral("select '样品' as FName, 2 as FQty");
    form2.show();
    // The query text is passed on unchanged, and its one row of sample data is loaded when the
    // window is shown.
    QCOMPARE(form2.myReport->DetailGrid()->Recordset().QueryText(), form2.l_SQL);
    QCOMPARE(form2.myReport->Records().rowCount(), 1);
    form2.close();

    // A file that is not a template: an error, the window closes, the file is untouched.
    writeFile(folder + QStringLiteral("f.grf"), "not a template");
    TReportDesignForm form3;
    form3.l_FilePath = folder;
    form3.l_FileName = QStringLiteral("f.grf");
    form3.show();
    QCOMPARE(env.messages.all.last().icon, 16);
    // Waits, since the window may close itself shortly after show() has returned.
    QTRY_VERIFY(!form3.isVisible());
    QCOMPARE(readAll(folder + QStringLiteral("f.grf")), QByteArray("not a template"));
}

void TestReportDesigner::designerScreenshot()
{
    // Makes pictures for a person to look at and checks little, so an ordinary run skips it.
    if (qEnvironmentVariable("NORIX_SHOTS").isEmpty())
        QSKIP("screenshots only when NORIX_SHOTS names a folder");
    TestEnv env;
    const QString folder = env.folder() + QStringLiteral("template/");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("s.grf"), TemplateToJson(DefaultPrintTemplates().front().report));
    TReportDesignForm form;
    form.l_FilePath = folder;
    form.l_FileName = QStringLiteral("s.grf");
    form.resize(1500, 900);
    form.show();
    // Showing the window maximizes it, which undoes the size set before; it has to go back to
    // normal first and then be resized, so that the pictures come out equally large on different
    // screens.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1500, 900);
    form.myGRDesigner->SelectControl({SectionKind::PageHeader, 1});
    // Two controls are selected together, so the picture shows a multiple selection.
    form.myGRDesigner->SelectControl({SectionKind::PageHeader, 2}, true);
    QApplication::processEvents();
    QVERIFY(test::SaveShot(&form, QStringLiteral("designer")));
    form.myGRDesigner->SelectGrid();
    QApplication::processEvents();
    QVERIFY(test::SaveShot(&form, QStringLiteral("designer-grid")));
    // The preview with sample data.
    SetModalRunner([](QDialog *dlg) {
        dlg->resize(1100, 700);
        dlg->show();
        QApplication::processEvents();
        test::SaveShot(dlg, QStringLiteral("designer-preview"));
        // The same preview is also exported as PDF into the pictures' folder, for comparing screen
        // and paper.
        if (auto *pv = qobject_cast<TReportPreviewDialog *>(dlg))
            pv->ExportPdfTo(qEnvironmentVariable("NORIX_SHOTS") + QStringLiteral("/designer-preview.pdf"));
        return 0;
    });
    // The preview opens as a modal dialog, so the runner must be in place before this call;
    // without it the test would wait for someone to close the dialog.
    form.myGRDesigner->PreviewCommand();
    SetModalRunner({});
    form.close();
}

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
