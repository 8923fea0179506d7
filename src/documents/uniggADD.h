#pragma once
// The notice editor "公告": title, text, addressees (a drop-down check list of users; none
// checked addresses every user) and whether the notice is in force.
#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;

namespace norix {

class TDateBox;

// A drop-down check list: each entry a user name carrying the user id; the box's text shows
// the checked names as "[a,b]", or "[所有用户]" when none is checked. Clicking an entry of the
// open list checks or unchecks it and leaves the list open.
class TUserCheckCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TUserCheckCombo(QWidget *parent = nullptr);
    void ClearItems();
    void AddItem(const QString &name, int id);
    int ItemCount() const;
    int ItemId(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    QList<int> CheckedIds() const; // in list order
    QString Text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateText();
    QStandardItemModel *items = nullptr;
    QString shownText;
};

class TfrmggADD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmggADD(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0"); // the notice edited; the new id after saving
    bool l_IFOK = false;                     // out: saved

    QLineEdit *edCaption = nullptr;
    QPlainTextEdit *edcontent = nullptr;
    TUserCheckCombo *edusers = nullptr;
    QCheckBox *edvalid = nullptr;
    TDateBox *edbegdate = nullptr; // hidden
    TDateBox *edenddate = nullptr; // hidden
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
