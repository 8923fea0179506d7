#pragma once
// The product editor "新增物料规格": adds a product to a class or edits one, with its
// linked and extended properties and its picture.
#include <QDialog>
#include <QHash>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace norix {

class TImage;
class TFieldTexts;

class TfrmAddGuige : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddGuige(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_ModelID = QStringLiteral("0"); // the product edited; "0" for a new one
    QString l_ClassID;   // class of a new product (an edited product keeps its own)
    QString l_ClassName; // shown in the caption
    bool l_IFOK = false; // out: saved

    // Heights collapsed and expanded ([FORMSHOW] PRODUCTEXPAND "1" collapsed, else expanded).
    static constexpr int kCollapsedHeight = 348;
    static constexpr int kExpandedHeight = 568;

    QLineEdit *edBianma = nullptr;
    QLineEdit *edtiaoma = nullptr;
    QLineEdit *edXinghao = nullptr;
    QLineEdit *edGuige = nullptr;
    QLineEdit *edname = nullptr;
    QComboBox *edUnit = nullptr;
    QComboBox *edUnit2 = nullptr;
    QWidget *pphoto = nullptr; // picture panel
    TImage *iphoto = nullptr;
    QPushButton *sbaddphoto = nullptr;
    QPushButton *sbclearphoto = nullptr;
    QGroupBox *glink = nullptr; // 关联属性
    QGroupBox *gmore = nullptr; // 扩展属性
    QPushButton *sbmore2 = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    // The box of a product field (FBianma -> edBianma ...); nullptr for none.
    QWidget *BoxOf(const QString &field) const;
    QString BoxText(const QString &field) const;
    void SetBoxText(const QString &field, const QString &text);

    void FormShow();
    void btnYESClick();
    void sbaddphotoClick();
    void sbclearphotoClick();
    void sbmore2Click();
    bool Expanded() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void LoadProductFields();
    void LoadProductPhoto(const QString &cacheFile, TImage *image);
    void setExpanded(bool expanded);
    QHash<QString, QWidget *> boxes; // upper-case field name -> box
    bool shown = false;
};

} // namespace norix
