#pragma once
// Bill header titles: text and font of the header labels of the delivery note, stored as
// picxGridsetting rows of one layout ("送货单表头文字"), one row per label (FCOLID 1..24).
#include <QDialog>

class QPushButton;

namespace norix {

class TStringGridView;

class Tfrmtitlesetting : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtitlesetting(QWidget *parent = nullptr);

    QString l_tn; // layout name of the header texts

    TStringGridView *advgrid = nullptr;
    QPushButton *btndefault = nullptr;
    QPushButton *btnsave = nullptr;
    QPushButton *btncancel = nullptr;

    enum Col { colId = 1, colColId, colName, colSize, colFont, colColor, colStyle, colDefault };

    static QStringList FontNames();  // the fonts offered
    static QStringList StyleNames(); // fsBold, fsItalic, fsUnderline

    void LoadTitleRows();
    // 恢复默认名称: every name := its default text (stored only by saving).
    void btndefaultClick();
    // Checks every size and colour first, then writes all rows in one transaction, reports
    // success and closes. A bad value or a failing statement writes nothing and keeps the
    // dialog open.
    bool btnsaveClick();
    void ShowDefaultColumn();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace norix
