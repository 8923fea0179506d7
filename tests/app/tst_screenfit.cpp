// Every window and dialog fits a 1280 x 720 screen: a child window's layout fits the main
// window's work area, a dialog opens no larger than the screen and no layout asks for more,
// and every button shown lies inside its window (or inside a scroll area that reaches it).
#include "MainFixture.h"
#include "platform/ui/FormRegistry.h"
#include "printing/FormReportDesign.h"
#include "printing/report/ReportPreview.h"
#include "reports/ReportForm.h"
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace norix;

namespace {

const QSize kScreen(1280, 720);

// A button is reachable when each widget up to the window shows it whole; inside a scroll
// area's viewport it is reached by scrolling, so from there on the viewport counts.
bool reachable(const QWidget *button, const QWidget *window)
{
    QRect r = button->rect();
    for (const QWidget *w = button; w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            return false;
        r.translate(w->pos());
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent) {
            r = parent->rect();
            continue;
        }
        if (!parent->rect().contains(r))
            return false;
    }
    return true;
}

// What keeps a window from fitting `room`: its minimum size, buttons out of reach.
QStringList misfits(const QWidget *form, const QSize &room, const QString &where)
{
    QStringList out;
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    if (least.width() > room.width() || least.height() > room.height())
        out << QStringLiteral("%1: needs %2x%3 of %4x%5")
                   .arg(where)
                   .arg(least.width())
                   .arg(least.height())
                   .arg(room.width())
                   .arg(room.height());
    for (const QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(form) || b->width() <= 0 || b->height() <= 0)
            continue;
        if (!reachable(b, form))
            out << QStringLiteral("%1: button \"%2\" (%3) out of reach").arg(where, b->text(), b->objectName());
    }
    return out;
}

QStringList dialogMisfits(QWidget *d, const QString &where)
{
    QStringList out;
    if (d->width() > kScreen.width() || d->height() > kScreen.height())
        out << QStringLiteral("%1: opens at %2x%3").arg(where).arg(d->width()).arg(d->height());
    d->show();
    QApplication::processEvents();
    d->resize(d->size().boundedTo(kScreen));
    QApplication::processEvents();
    out << misfits(d, kScreen, where);
    // The buttons of every page of a tab widget.
    for (QTabWidget *tabs : d->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            out << misfits(d, kScreen, where + QStringLiteral(" tab ") + tabs->tabText(i));
        }
    out.removeDuplicates();
    return out;
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::UseCjkFont();
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
    }

    void registeredForms()
    {
        test::MainFixture fx;
        QVERIFY(fx.signedIn);
        fx.main->resize(kScreen);
        fx.main->show();
        SetModalRunner([](QDialog *) { return int(QDialog::Rejected); });
        QStringList bad;
        int opened = 0;
        for (const TFormClass &cls : FormClasses()) {
            if (!cls.create)
                continue;
            QWidget *w = nullptr;
            try {
                w = CreateForm(cls, fx.main->HostWidget());
            } catch (const std::exception &e) {
                bad << cls.name + ": " + QString::fromUtf8(e.what());
                continue;
            }
            ++opened;
            if (cls.kind == TFormKind::Child) {
                QMdiSubWindow *sub = fx.main->AddChildWindow(w);
                fx.main->HideFunctionPage();
                sub->showMaximized();
                QApplication::processEvents();
                bad << misfits(w, fx.main->mdi->viewport()->size(), cls.name);
                sub->close();
                QApplication::processEvents();
            } else {
                bad << dialogMisfits(w, cls.name);
                delete w;
            }
        }
        SetModalRunner({});
        QVERIFY(opened > 50);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }

    // The report detail windows, opened from a summary's row.
    void reportDetails()
    {
        test::MainFixture fx;
        QStringList bad;
        for (const TReportDef &def : ReportDefs()) {
            if (!def.detail)
                continue;
            auto *w = new TReportForm(def);
            bad << dialogMisfits(w, def.className);
            delete w;
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }

    // The template designer (its column buttons 增加列, 删除列, 上移, 下移) and the preview.
    void printWindows()
    {
        test::MainFixture fx;
        TReportDesignForm designer;
        QStringList bad = dialogMisfits(&designer, "designer");
        test::SaveShot(&designer, "fit-designer");
        TReportPreviewDialog preview(report::LaidReport{}, QStringLiteral("预览"));
        bad << dialogMisfits(&preview, "preview");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }
};

// The offscreen platform with one screen of 1280 x 720.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 720,)"
                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <= 0)
        return 1;
    f.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen")))
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenFit t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_screenfit.moc"
