#pragma once
// Bill header titles: text and font of the header labels of the delivery note, stored as
// picxGridsetting rows of one layout ("送货单表头文字"), one row per label (FCOLID 1..24).
#include "platform/ui/grid/GridLayoutDialog.h"

namespace norix {

class Tfrmtitlesetting : public TGridLayoutDialog {
    Q_OBJECT
public:
    explicit Tfrmtitlesetting(QWidget *parent = nullptr);

    QPushButton *btndefault = nullptr;

    enum Col { colId = 1, colColId, colName, colSize, colFont, colColor, colStyle, colDefault };

    static QStringList FontNames();  // the fonts offered
    static QStringList StyleNames(); // fsBold, fsItalic, fsUnderline

    // 恢复默认名称: every name := its default text (stored only by saving).
    void btndefaultClick();

protected:
    void FillRow(int row, const GridSettingRow &setting) override;
    // Checks every size first (one that is not a whole number is refused), filling in the
    // defaults; 保存 then writes every listed row (SaveGridTitleSettings).
    std::function<void()> ReadRows() override;
    // The default name column.
    void ShowDetails() override;
};

} // namespace norix
