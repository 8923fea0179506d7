#pragma once
// The frame both layout editors share (column settings, header titles): a grid listing the
// rows of one layout (LayoutSettingRows), 保存 and 取消 below it. Shown, the dialog loads
// the rows; 保存 reads the edited rows and stores them in one transaction; a double click
// on the free area shows the detail columns.
#include "core/uniFunctionGrid.h"
#include <QDialog>
#include <QList>
#include <QSize>
#include <QStringList>
#include <functional>

class QHBoxLayout;
class QPushButton;

namespace norix {

class TStringGridView;

class TGridLayoutDialog : public QDialog {
    Q_OBJECT
public:
    QString l_tn; // layout name (ftablename)

    TStringGridView *advgrid = nullptr;
    QPushButton *btnsave = nullptr;
    QPushButton *btncancel = nullptr;

    // Fills the grid with the layout's rows, numbered in column 0 (one empty row when the
    // layout has none).
    void LoadRows();
    // Reads every listed row; a refused value is reported and nothing is written. The rows
    // are then stored in one transaction: a failing statement is reported, nothing is
    // written and the dialog stays open; else the saved text is shown and the dialog closes.
    bool btnsaveClick();

protected:
    struct Frame {
        QString objectName;
        QString title;
        QSize size;
        QStringList heads;  // captions of the grid's columns, column 0 first
        QList<int> widths;  // their widths; 0 hides a column until ShowDetails
        QString savedText;  // shown after a save
    };
    TGridLayoutDialog(const Frame &frame, QWidget *parent);

    // Adds a button at the left end of the button row, before 保存 in the tab order.
    QPushButton *AddLeftButton(const QString &text, const QString &objectName);

    // Writes one layout row into grid row `row` (column 0 is already numbered).
    virtual void FillRow(int row, const GridSettingRow &setting) = 0;
    // Reads the edited rows: the step that stores them, or an empty step after a refused
    // value was reported.
    virtual std::function<void()> ReadRows() = 0;
    // Shows the detail columns.
    virtual void ShowDetails() = 0;

    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QHBoxLayout *buttons = nullptr;
    QString savedText;
};

} // namespace norix
