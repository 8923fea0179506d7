#pragma once
// Data clearing "清空账套数据(账套初始化)": one button per group of business tables.
#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;

namespace norix {

class TfrmClearData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClearData(QWidget *parent = nullptr);

    // b1, b2, b3, b4, b7, b10, b12, b8, b11, bclearlog.
    QHash<QString, QPushButton *> buttons;
    QLabel *Label7 = nullptr;
    QPushButton *btnNO = nullptr;

    // The click of a clearing button: asks, then empties the group's tables and says what
    // it emptied and how many rows it deleted.
    void ClearClick(const QString &button);
};

} // namespace norix
