// Qt's own dialogs and menus read in Chinese: every text Qt asks to translate while a
// clerk's dialogs are shown (file dialogs, printer dialog, message and input boxes, the
// context menus of text and date boxes, window menus) finds a Chinese translation.
#include "app/AppEntry.h"
#include "platform/ui/QtChinese.h"
#include <QFileSystemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

using namespace norix;

namespace {

// Asked last (installed first): records every text no other translator answered.
class MissRecorder : public QTranslator {
public:
    mutable QStringList misses;
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        const QString text = QString::fromUtf8(source);
        // Texts without a word (numbers, placeholders, punctuation) read the same in Chinese.
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        const QString entry = QString::fromUtf8(context) + QStringLiteral(" | ") + text;
        // The layout direction is asked as a text too, and is no text a clerk sees.
        const bool direction = text == QLatin1String("QT_LAYOUT_DIRECTION");
        if (!direction && word.match(text).hasMatch() && !misses.contains(entry))
            misses << entry;
        return {};
    }
    bool isEmpty() const override { return false; }
};

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// A context menu that runs its own loop is closed once shown.
void closePopupSoon()
{
    QTimer::singleShot(150, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
}

// Every action of a menu, and of its submenus, shows its text.
void readMenu(QMenu *menu)
{
    if (!menu)
        return;
    menu->popup(QPoint(10, 10));
    settle();
    for (QAction *a : menu->actions())
        if (a->menu())
            readMenu(a->menu());
    menu->hide();
}

} // namespace

class TestQtChinese : public QObject {
    Q_OBJECT
    MissRecorder recorder;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QCoreApplication::installTranslator(&recorder);
        QVERIFY(InstallQtTranslations());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("子文件夹")));
        QFile f(dir.filePath(QStringLiteral("送货单.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    void fileDialogs_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << 0;
        QTest::newRow("save") << 1;
        QTest::newRow("folder") << 2;
    }
    void fileDialogs()
    {
        QFETCH(int, mode);
        QFileDialog d(nullptr, QStringLiteral("选择"), dir.path(), QStringLiteral("PDF 文件 (*.pdf)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        if (mode == 1)
            d.setAcceptMode(QFileDialog::AcceptSave);
        if (mode == 2)
            d.setFileMode(QFileDialog::Directory);
        d.show();
        settle();
        for (QFileDialog::ViewMode v : {QFileDialog::Detail, QFileDialog::List}) {
            d.setViewMode(v);
            settle();
        }
        // Every column of the listed entries (the kind of a folder and of a file among them).
        auto *tree = d.findChild<QTreeView *>();
        QVERIFY(tree);
        QAbstractItemModel *model = tree->model();
        QTRY_VERIFY(model->rowCount(tree->rootIndex()) >= (mode == 2 ? 1 : 2));
        QStringList kinds;
        for (int r = 0; r < model->rowCount(tree->rootIndex()); ++r) {
            for (int c = 0; c < model->columnCount(tree->rootIndex()); ++c)
                model->data(model->index(r, c, tree->rootIndex()));
            kinds << model->data(model->index(r, 2, tree->rootIndex())).toString();
        }
        QVERIFY2(kinds.contains(QStringLiteral("文件夹")), qPrintable(kinds.join(',')));
        for (const QString &k : kinds)
            QVERIFY2(!k.contains(QRegularExpression(QStringLiteral("[a-z]{2,}"))), qPrintable(k)); // "PDF 文档"
        settle();
        // The menus of the list and the sidebar.
        for (QWidget *w : d.findChildren<QWidget *>())
            if (w->contextMenuPolicy() == Qt::CustomContextMenu && w->isVisible()) {
                closePopupSoon();
                emit w->customContextMenuRequested(QPoint(2, 2));
            }
        settle();
        for (QMenu *m : d.findChildren<QMenu *>())
            readMenu(m);
        d.reject();
    }

    void printerDialog()
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog d(&printer);
        d.show();
        settle();
        for (QPushButton *b : d.findChildren<QPushButton *>())
            b->toolTip();
        d.reject();
    }

    void boxesAndButtons()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("澄犀科技"), QStringLiteral("文字"), QMessageBox::Ok);
        box.show();
        settle();
        box.close();
        QInputDialog input;
        input.setLabelText(QStringLiteral("请输入"));
        input.show();
        settle();
        input.close();
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close |
                                 QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Save | QDialogButtonBox::Apply);
        buttons.show();
        settle();
    }

    void contextMenus()
    {
        QLineEdit line;
        line.setText(QStringLiteral("文字"));
        QPlainTextEdit plain(QStringLiteral("文字"));
        QTextBrowser browser;
        browser.setHtml(QStringLiteral("<a href=\"x\">链接</a>"));
        QSpinBox spin;
        QDateEdit date;
        date.setCalendarPopup(true);
        for (QWidget *w : std::initializer_list<QWidget *>{&line, &plain, &browser, &spin, &date})
            w->show();
        settle();
        std::unique_ptr<QMenu> m(line.createStandardContextMenu());
        readMenu(m.get());
        m.reset(plain.createStandardContextMenu());
        readMenu(m.get());
        m.reset(browser.createStandardContextMenu(QPoint(2, 2)));
        readMenu(m.get());
        for (QWidget *w : std::initializer_list<QWidget *>{&spin, &date}) {
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
            closePopupSoon();
            QApplication::sendEvent(w, &e);
        }
        QCalendarWidget calendar;
        calendar.setCurrentPage(2024, 5);
        calendar.show();
        settle();
        // Month and day names follow the locale.
        QCOMPARE(QLocale().monthName(5), QStringLiteral("五月"));
        QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    }

    void windowMenus()
    {
        QMdiArea area;
        QMdiSubWindow *sub = area.addSubWindow(new QLabel(QStringLiteral("窗口")));
        area.resize(600, 400);
        area.show();
        sub->show();
        settle();
        readMenu(sub->systemMenu());
        sub->showMaximized();
        settle();
    }

    // The file dialog's date column (written in the system's own format) reads in Chinese.
    void fileDialogDates()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("a.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QFileSystemModel model;
        const QModelIndex root = model.setRootPath(dir.path());
        QTRY_COMPARE(model.rowCount(root), 1);
        const QModelIndex file = model.index(0, 3, root);
        const QString shown = model.data(file).toString();
        QCOMPARE(shown, QLocale(QLocale::Chinese, QLocale::China).toString(model.lastModified(file), QLocale::ShortFormat));
        QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(shown));
    }

    void everyTextIsChinese()
    {
        QVERIFY2(recorder.misses.isEmpty(), qPrintable(recorder.misses.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    UseChineseSystemDates(); // as the program does, before the application is made
    QApplication app(argc, argv);
    TestQtChinese test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qtchinese.moc"
