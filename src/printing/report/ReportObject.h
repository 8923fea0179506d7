#pragma once
// The report object: one print template in memory, with the operations the print code
// uses: load and save the template file, the printer name, the page header's controls by
// position, the detail grid's recordset, named parameters, print and preview. The records
// are read and laid out once per print; the layout then paints on the printer, the preview
// or a PDF file. Every failing call throws ReportError.
#include "printing/report/ReportLayout.h"
#include "printing/report/core/ReportTemplate.h"
#include <QObject>
#include <QString>

class QWidget;

namespace norix {

using report::ReportError;

class TReportObject;

// One control of a section, by position.
class TReportControl {
public:
    TReportControl(TReportObject *o, report::SectionKind s, int i) : obj(o), sec(s), idx(i) {}
    QString Name() const;
    report::ControlType Type() const;
    // A picture control takes the picture of the file; throws for another control, a
    // missing file or a file that is not a picture.
    void LoadFromFile(const QString &path);

private:
    report::ReportControl &ctl() const;
    TReportObject *obj;
    report::SectionKind sec;
    int idx;
};

class TReportSection {
public:
    TReportSection(TReportObject *o, report::SectionKind s) : obj(o), sec(s) {}
    int ControlCount() const;
    // The control at a position from 1 to ControlCount(); throws out of range.
    TReportControl Controls(int index) const;

private:
    TReportObject *obj;
    report::SectionKind sec;
};

class TReportRecordset {
public:
    explicit TReportRecordset(TReportObject *o) : obj(o) {}
    QString ConnectionString() const;
    void SetConnectionString(const QString &text);
    QString QueryText() const;
    void SetQueryText(const QString &text);

private:
    TReportObject *obj;
};

class TReportDetailGrid {
public:
    explicit TReportDetailGrid(TReportObject *o) : recordset(o) {}
    TReportRecordset &Recordset() { return recordset; }

private:
    TReportRecordset recordset;
};

class TReportParameter {
public:
    TReportParameter(TReportObject *o, int i) : obj(o), idx(i) {}
    QString Name() const;
    QVariant Value() const;
    QString AsString() const;
    double AsFloat() const; // 0 for a text that is not a number
    void SetAsString(const QString &value);
    void SetAsFloat(double value);

private:
    report::ReportParameter &par() const;
    TReportObject *obj;
    int idx; // 1-based
};

class TReportParameters {
public:
    explicit TReportParameters(TReportObject *o) : obj(o) {}
    int Count() const;
    // 1-based index of the parameter (letter case ignored); 0 when the report has none.
    int IndexByName(const QString &name) const;
    TReportParameter Items(int index) const;

private:
    TReportObject *obj;
};

class TReportPrinter {
public:
    QString PrinterName() const { return name; }
    void SetPrinterName(const QString &printer) { name = printer; }

private:
    QString name;
};

class TReportObject : public QObject {
    Q_OBJECT
public:
    explicit TReportObject(QObject *parent = nullptr);

    // The template file becomes the report; throws for a missing or unreadable file.
    void LoadFromFile(const QString &path);
    // Writes the report as a template file (the whole file or nothing).
    void SaveToFile(const QString &path);
    void LoadFromJson(const QByteArray &json);
    QByteArray SaveToJson() const;
    // The file last loaded or saved.
    QString FileName() const { return fileName; }

    TReportPrinter &Printer() { return printer; }
    TReportSection PageHeader() { return TReportSection(this, report::SectionKind::PageHeader); }
    TReportSection Section(report::SectionKind k) { return TReportSection(this, k); }
    // The detail grid, or nullptr when the report has none.
    TReportDetailGrid *DetailGrid() { return tmpl.grid.present ? &grid : nullptr; }
    TReportParameters Parameters() { return TReportParameters(this); }
    // The named parameter; throws when the report has none of that name.
    TReportParameter ParameterByName(const QString &name);

    // Prints; with showPrinterDialog the user picks the printer first (false when the user
    // cancels). Without the dialog and without a printer the user is told why and may print
    // to a PDF file instead (false when not). Throws ReportError when the data, the printer
    // or the output fails.
    bool Print(bool showPrinterDialog);
    // The name of a print job and of a PDF file of the report: its title, else the file's.
    QString DocumentName() const;
    // Shows the preview window (printing and PDF export from it); modal through RunModal.
    void PrintPreview(bool modal);
    // Writes the report to a PDF file.
    void ExportToPDF(const QString &path);

    // Reads the records and lays the report out (what Print, PrintPreview and ExportToPDF
    // paint).
    report::LaidReport Layout();
    // The records the report prints: the recordset's query, or sample records when sample
    // data is on and the report has no query.
    report::ReportRecords Records() const;
    void SetSampleData(bool on) { sampleData = on; }

    report::ReportTemplate &Template() { return tmpl; }
    const report::ReportTemplate &Template() const { return tmpl; }
    void SetTemplate(const report::ReportTemplate &t) { tmpl = t; }

    // Parent window of the preview and the printer dialog.
    void SetOwnerWidget(QWidget *w) { owner = w; }

private:
    report::ReportTemplate tmpl;
    TReportPrinter printer;
    TReportDetailGrid grid;
    QString fileName;
    bool sampleData = false;
    QWidget *owner = nullptr;
};

} // namespace norix
