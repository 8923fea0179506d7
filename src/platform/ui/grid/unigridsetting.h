#pragma once
// The grid column settings editor: caption, width, alignment, read-only and required flag of
// each column of one configured grid (the picxGridsetting rows of a layout).
#include "platform/ui/grid/GridLayoutDialog.h"

namespace norix {

class Tfrmgridsetting : public TGridLayoutDialog {
    Q_OBJECT
public:
    explicit Tfrmgridsetting(QWidget *parent = nullptr);

    QString l_flag; // "BASE" or "REPORT": the two flags are shown but cannot be changed

    // Columns of the editing grid.
    enum Col { colId = 1, colName, colWidth, colReadOnly, colAlign, colRequired, colEditor, colDefault, colColId };

    static QString AlignText(int falign);

protected:
    void FillRow(int row, const GridSettingRow &setting) override;
    // A width that is not a whole number >= 0 is refused; 保存 then writes every listed row
    // (SaveGridColumnSettings).
    std::function<void()> ReadRows() override;
    // The three hidden columns: data type, default caption, column number.
    void ShowDetails() override;

private:
    bool FlagsFixed() const;
};

} // namespace norix
