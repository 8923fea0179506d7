#pragma once
// The class limits of the ABC analyses "ABC分类设定": three percentages of the cumulative
// total (reports/core/AbcLimits.h). New limits act at the next run of a report.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norix {

class TfrmMODABCCALSS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMODABCCALSS(QWidget *parent = nullptr);

    QLineEdit *edA = nullptr;
    QLineEdit *edB = nullptr;
    QLineEdit *edC = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    // Checks and stores the limits; closes the dialog only when they are stored.
    void btnYESClick();
};

} // namespace norix
