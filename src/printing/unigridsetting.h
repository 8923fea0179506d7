#pragma once
// The grid column settings editor: caption, width, alignment, read-only and required flag of
// each column of one configured grid (the picxGridsetting rows of a layout).
#include <QDialog>

class QPushButton;

namespace norix {

class TStringGridView;

class Tfrmgridsetting : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmgridsetting(QWidget *parent = nullptr);

    QString l_tn;   // layout name (ftablename)
    QString l_flag; // "BASE" or "REPORT": the two flags are shown but cannot be changed

    TStringGridView *advgrid = nullptr;
    QPushButton *btnsave = nullptr;
    QPushButton *btncancel = nullptr;

    // Columns of the editing grid.
    enum Col { colId = 1, colName, colWidth, colReadOnly, colAlign, colRequired, colEditor, colDefault, colColId };

    // Fills the grid with the layout's rows shown in the editor (fsethide 0), by findex.
    void LoadSettingRows();
    // Writes every listed row in one transaction, reports success and closes. On a failure
    // nothing is written, the error is shown and the dialog stays open.
    bool btnsaveClick();
    // Shows the three hidden columns (data type, default caption, column number).
    void ShowHiddenColumns();

    static QString AlignText(int falign);

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool FlagsFixed() const;
};

} // namespace norix
