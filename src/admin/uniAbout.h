#pragma once
// The about box "关于 - 澄犀科技".
#include <QDialog>

class QLabel;
class QFrame;

namespace norix {

class TFRMABOUT : public QDialog {
    Q_OBJECT
public:
    explicit TFRMABOUT(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ilogo = nullptr;
    QLabel *linfo1 = nullptr;
    QLabel *linfo2 = nullptr;
    QLabel *linfo3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *preg = nullptr;
    QLabel *luser = nullptr;
    QLabel *Label6 = nullptr;

    // Fills the texts and the logo from the settings record.
    void FormShow();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *e) override;
};

} // namespace norix
