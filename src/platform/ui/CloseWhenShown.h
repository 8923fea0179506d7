#pragma once
// For timing the start-up from outside: with NORIX_CLOSE_WHEN_SHOWN set, the first dialog
// closes itself (rejected) once it has been painted, so that the process ends as soon as
// its first window was on screen.
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace norix {

class TCloseWhenShown : public QObject {
public:
    using QObject::QObject;

    // Installs the watch on the application when the variable is set.
    static void InstallIfAsked()
    {
        if (qEnvironmentVariableIsSet("NORIX_CLOSE_WHEN_SHOWN"))
            QCoreApplication::instance()->installEventFilter(new TCloseWhenShown(QCoreApplication::instance()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto *d = qobject_cast<QDialog *>(watched); d && d->isWindow()) {
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, d, &QDialog::reject);
            }
        return false;
    }
};

} // namespace norix
