#pragma once
// The notice list "公告管理": all, valid or withdrawn notices with their addressees; new,
// edit (double-click), delete and export.
#include <QWidget>

class QLabel;
class QRadioButton;
class QToolButton;

namespace norix {

class TStringGridView;

class Tfrmgg : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmgg(QWidget *parent = nullptr);

    QLabel *ptop = nullptr;
    QToolButton *sbAddGuige = nullptr;
    QToolButton *sbdeleteGuige = nullptr;
    QToolButton *sbexcel = nullptr;
    QRadioButton *rball = nullptr;
    QRadioButton *rbvalid = nullptr;
    QRadioButton *rbdisvalid = nullptr;
    TStringGridView *advgrid = nullptr;

    void InitGrid();
    // Loads the notices of the chosen mode (所有, 生效, 失效).
    void LoadNotices();
    void sbAddGuigeClick();
    void advgridDblClick(int row);
    void sbdeleteGuigeClick();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
