/*
 * Declares a window built around one grid, with two date boxes, a user box, four push buttons and
 * a menu with seven actions. The controls are public pointers that start as null, so code outside
 * the class can reach them once they have been assigned.
 */
#pragma once
// The operation log viewer "系统操作日志" (a child window of the main window).
#include <QDate>
#include <QWidget>

// Forward declarations are enough here because the class only holds pointers; code that calls into
// these controls has to include their headers itself.
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace norix {

class TDateBox;
class TStringGridView;

class TfrmOperationRecord : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOperationRecord(QWidget *parent = nullptr);

    QLabel *ptitle = nullptr;
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpend = nullptr;
    QComboBox *edusername = nullptr;
    QPushButton *sbsearch = nullptr;
    QPushButton *spb = nullptr;
    QPushButton *sbexcel = nullptr;
    QPushButton *sbdelete = nullptr;
    TStringGridView *advgrid = nullptr;
    QMenu *pm = nullptr;
    QAction *ntoday = nullptr, *ntoyestory = nullptr, *ntotwoday = nullptr, *ntothreeday = nullptr,
            *ntoweek = nullptr, *ntomonth = nullptr, *ntoyear = nullptr;

    void FormShow();
    void sbsearchClick();
    void sbdeleteClick();
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void InitGrid();
    bool shown = false;
};

} // namespace norix
