#pragma once
// What the tests of the stock and purchase bill forms share: a form shown offscreen, the
// stock on hand of a product, and a bill printed on its kind's default template to PDF.
#include "../common/TestEnv.h"
#include "../printing/PdfText.h"
#include "../printing/PrintOnTemplate.h"
#include "platform/ui/PrinterOutput.h"
#include "warehouse/StockBillForm.h"
#include "warehouse/core/StockOnHand.h"
#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace norix::test {

// The form shown at a size a clerk works at, active, its events run.
template <class Form>
std::unique_ptr<Form> ShownForm(std::unique_ptr<Form> f)
{
    f->resize(1100, 640);
    f->show();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();
    return f;
}

// Stock on hand of a product in a warehouse (the sum of the non-void rows).
inline double StockOf(const QString &model, const QString &spec, const QString &warehouse)
{
    TStockOnHandRows q({QStringLiteral("fxinghao"), QStringLiteral("fguige"), QStringLiteral("fstock")},
                       {warehouse, model, spec});
    double sum = 0;
    while (q.Next())
        if (q.Text(0) == model && q.Text(1) == spec && q.Text(2) == warehouse)
            sum += q.Number(3);
    return sum;
}

// Prints the saved bill of the form (F8) on the kind's default template into `name`.pdf
// ($NORIX_SHOTS, else the test folder): one page; returns its text without blanks and
// sets *dataSql to the data query the form handed over.
inline QString PrintBillToPdf(const TestEnv &env, TStockBillForm &form, const QString &name, QString *dataSql)
{
    const QString dir = qEnvironmentVariable("NORIX_SHOTS");
    const QString pdf = (dir.isEmpty() ? env.folder() : dir + QLatin1Char('/')) + name + QStringLiteral(".pdf");
    QFile::remove(pdf);
    SetPrinterOutputFile(pdf);
    *dataSql = PrintOnDefaultTemplate(form.Kind().kind, [&] { form.PrintBill(false); });
    if (!QFile::exists(pdf) || PdfPageCount(pdf) != 1)
        return QStringLiteral("(no single page printed)");
    return Squeezed(PdfToText(pdf));
}

} // namespace norix::test
