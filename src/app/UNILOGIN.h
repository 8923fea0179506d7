#pragma once
// The login dialog.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace norix {

class TFRMLOGIN : public QDialog {
    Q_OBJECT
public:
    explicit TFRMLOGIN(QWidget *parent = nullptr);

    // Fixes the program folder and texts, restores the last user and applies the skin.
    void FormShow();
    void btnLoginClick();
    void btncloseClick();

    // True when the dialog ended because the program must end (退出 or a failed connection).
    bool TerminateRequested() const { return terminateRequested; }
    // True when it ended because the database could not serve (the program then ends with a
    // status that is not 0; after 退出, with 0).
    bool ConnectionFailed() const { return connectionFailed; }

    QLineEdit *edUser = nullptr;
    QLineEdit *edPassword = nullptr;
    QPushButton *btnLogin = nullptr;
    QPushButton *btnclose = nullptr;
    QLabel *lver = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *ilogin = nullptr;

    static inline const QString kHelpKeyword = QStringLiteral("BRESK");

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool terminateRequested = false;
    bool connectionFailed = false;
};

// Runs the login modally (through the modal seam). True when a user signed in.
bool RunLogin(QWidget *parent, TFRMLOGIN **keep = nullptr);

} // namespace norix
