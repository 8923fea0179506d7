/*
 * Runs an online update from the first download to the moved files. CheckUpdate drives it: fetch
 * reads the information file, ParseUpdateInfo turns it into a date and a file list, downloadAll
 * writes each file to a temporary name beside its target, and placeAll swaps them in with a way
 * back. The steps share the progress window, the cancelled flag and madeFolders, which CheckUpdate
 * uses to clean up after a failure. InfoFileURL, VersionDate and TargetFolder must be set before
 * CheckUpdate is called.
 */
#include "platform/ui/UpdateComponent.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/WebFetch.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QCryptographicHash>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <unistd.h>

namespace norix {

namespace {

const QString kUnchanged = QStringLiteral("升级未完成，程序文件没有改动。");
constexpr int kTransferTimeoutMs = 30000;

bool badLine(QString *error, int line, const QString &why)
{
    if (error)
        *error = QStringLiteral("升级信息文件有误（第%1行）：%2").arg(line).arg(why);
    return false;
}

// A listed path must stay below the program folder.
bool safeRelativePath(const QString &path)
{
    // The path is later joined to TargetFolder as plain text, so an absolute path, a backslash or
    // a colon is refused here.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':')))
        return false;
    // Whole parts are compared, so a/../b and a//b are refused while a..b/c passes.
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// The folders that mkpath would make for the folder, deepest first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    QDir dir(folder);
    while (!dir.exists()) {
        missing << dir.absolutePath();
        if (!dir.cdUp())
            break;
    }
    return missing;
}

} // namespace

// Walks the text line by line: blank and # lines are skipped, the first remaining line must be the
// header, then date and file lines may come in either order. On false, info may hold the part read
// so far, so callers must not use it.
bool ParseUpdateInfo(const QByteArray &text, UpdateInfo *info, QString *error)
{
    static const QRegularExpression spaces(QStringLiteral("[ \\t]+"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    *info = UpdateInfo();
    bool header = false;
    QSet<QString> seen;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of a CRLF file.
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString keyword = line.section(spaces, 0, 0);
        if (!header) {
            if (line != QLatin1String("norix-update 1"))
                return badLine(error, number, QStringLiteral("第一行应为“norix-update 1”"));
            header = true;
        } else if (keyword == QLatin1String("date")) {
            const QString date = line.section(spaces, 1);
            // A second date line fails too, since the date is already set.
            if (!info->date.isEmpty() || !QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
                return badLine(error, number, QStringLiteral("版本日期应为一个“yyyy-MM-dd”日期"));
            info->date = date;
        } else if (keyword == QLatin1String("file")) {
            const QString digest = line.section(spaces, 1, 1);
            // Takes the third field to the end of the line, so a path with spaces stays whole: the
            // word file, a digest, then doc/my notes.txt gives doc/my notes.txt.
            const QString path = line.section(spaces, 2);
            if (!hex.match(digest).hasMatch())
                return badLine(error, number, QStringLiteral("SHA-256 校验值应为 64 位十六进制数"));
            if (!safeRelativePath(path))
                return badLine(error, number, QStringLiteral("文件路径“%1”不在程序文件夹内").arg(path));
            // placeAll derives the backup name from the target, so a path listed twice would
            // overwrite the backup of the original with the first new copy.
            if (seen.contains(path))
                return badLine(error, number, QStringLiteral("文件“%1”重复列出").arg(path));
            seen.insert(path);
            // Lower case matters: downloadAll compares this with toHex, which yields lower-case
            // digits.
            info->files.append({path, digest.toLower().toLatin1()});
        } else {
            return badLine(error, number, QStringLiteral("无法识别“%1”").arg(keyword));
        }
    }
    if (!header)
        return badLine(error, 1, QStringLiteral("文件是空的"));
    if (info->date.isEmpty())
        return badLine(error, lines.size(), QStringLiteral("缺少版本日期（date）"));
    if (info->files.isEmpty())
        return badLine(error, lines.size(), QStringLiteral("没有列出任何文件（file）"));
    return true;
}

TUpdateComponent::TUpdateComponent(QWidget *owner) : QObject(owner), owner(owner) {}

// The server asks for a name and password: the user gives them, or cancels (and the fetch
// fails with the server's refusal).
bool TUpdateComponent::askPassword(const QString &host, QString *user, QString *password)
{
    QDialog dialog(progress ? progress : owner);
    dialog.setObjectName(QStringLiteral("frmUpdatePassword"));
    dialog.setWindowTitle(QStringLiteral("在线升级"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(QStringLiteral("升级服务器 %1 需要用户名和密码：").arg(host), &dialog);
    text->setMinimumWidth(320);
    auto *form = new QFormLayout;
    auto *userBox = new QLineEdit(*user, &dialog);
    userBox->setObjectName(QStringLiteral("edUser"));
    auto *passwordBox = new QLineEdit(&dialog);
    passwordBox->setObjectName(QStringLiteral("edPassword"));
    passwordBox->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), userBox);
    form->addRow(QStringLiteral("密码："), passwordBox);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (RunModal(&dialog) != QDialog::Accepted)
        return false;
    *user = userBox->text();
    *password = passwordBox->text();
    return true;
}

TUpdateComponent::~TUpdateComponent() { delete progress; }

// Performs one download and turns its outcome into a message. With a sink, each chunk goes there
// and body may be null; without one, chunks are appended to body, which must then be valid.
bool TUpdateComponent::fetch(const QString &url, Fetch kind, const QString &name,
                             const std::function<bool(const QByteArray &)> &sink, QByteArray *body, QString *failure)
{
    if (!web) {
        web = OpenWebFetch(failure);
        if (!web)
            return false;
    }
    bool sinkFailed = false;
    TWebFetch::Handlers handlers;
    handlers.take = [&](const QByteArray &chunk) {
        if (!sink) {
            body->append(chunk);
        } else if (!sink(chunk)) {
            sinkFailed = true;
            return false;
        }
        return true;
    };
    handlers.progress = [this](qint64 received, qint64 total) {
        // Without a known total the bar keeps its 0 to 0 range and shows a busy animation; while
        // the information file is fetched there is no bar at all.
        if (progressBar && total > 0) {
            progressBar->setMaximum(int(total));
            progressBar->setValue(int(received));
        }
    };
    handlers.credentials = [this](const QString &host, QString *user, QString *password) {
        return askPassword(host, user, password);
    };
    QString host;
    // The cancel handler calls Abort only while this is set, so it never touches web outside a
    // running Get.
    fetching = true;
    const TWebFetch::Outcome outcome = web->Get(url, kTransferTimeoutMs, handlers, &host);
    fetching = false;
    if (sinkFailed)
        return false; // the sink said why
    switch (outcome) {
    case TWebFetch::Outcome::Done:
        return true;
    case TWebFetch::Outcome::Cancelled:
        *failure = cancelled ? QStringLiteral("升级已取消。") : QStringLiteral("与升级服务器的连接中断。");
        break;
    case TWebFetch::Outcome::NotFound:
        *failure = kind == Fetch::Info ? QStringLiteral("升级服务器上没有升级信息文件：") + url
                                       : QStringLiteral("升级服务器上缺少文件：") + name;
        break;
    case TWebFetch::Outcome::CannotConnect:
        *failure = QStringLiteral("无法连接升级服务器：") + host;
        break;
    case TWebFetch::Outcome::ConnectionLost:
        *failure = QStringLiteral("与升级服务器的连接中断。");
        break;
    case TWebFetch::Outcome::Refused:
        *failure = QStringLiteral("升级服务器拒绝了用户名或密码。");
        break;
    case TWebFetch::Outcome::Failed:
        *failure = QStringLiteral("升级服务器返回错误：") + url;
        break;
    }
    return false;
}

// Downloads each file in turn into its own temporary file and checks it, stopping at the first
// failure. Temporary files, good or partial, are left on disk and listed in temps: placeAll moves
// them on success, and CheckUpdate deletes them otherwise.
bool TUpdateComponent::downloadAll(const UpdateInfo &info, QStringList *temps, QString *failure)
{
    for (int i = 0; i < info.files.size(); ++i) {
        const UpdateFile &file = info.files[i];
        const QString target = TargetFolder + file.path;
        const QFileInfo where(target);
        const QString folder = where.absolutePath();
        // Noted before mkpath, after which the folders would no longer count as missing. New
        // entries go in front, so that with bin made for one file and bin/lib for the next,
        // bin/lib is removed before bin.
        madeFolders = missingFolders(folder) + madeFolders;
        if (!QDir().mkpath(folder)) {
            *failure = QStringLiteral("无法建立文件夹：") + folder;
            return false;
        }
        // The temporary file lies in the target's own folder, so the two normally share a file
        // system and a rename can put it in place.
        QTemporaryFile temp(folder + QStringLiteral("/.") + where.fileName() + QStringLiteral(".XXXXXX.part"));
        // The object dies at the end of each pass, but its file must live until placeAll.
        temp.setAutoRemove(false);
        if (!temp.open()) {
            *failure = QStringLiteral("无法写入文件：%1（%2）").arg(target, temp.errorString());
            return false;
        }
        // Listed before the transfer, so that a half-written file is cleaned up as well.
        temps->append(temp.fileName());
        if (progressText) {
            progressText->setText(QStringLiteral("正在下载（%1/%2）：%3").arg(i + 1).arg(info.files.size()).arg(file.path));
            progressBar->setRange(0, 0);
        }
        QCryptographicHash digest(QCryptographicHash::Sha256);
        auto sink = [&](const QByteArray &chunk) {
            digest.addData(chunk);
            if (temp.write(chunk) == chunk.size())
                return true;
            *failure = QStringLiteral("无法写入文件：%1（%2）").arg(target, temp.errorString());
            return false;
        };
        QUrl relative;
        // Set as a path, then resolved against the information file's address: /up/info.txt and
        // bin/a.so give /up/bin/a.so.
        relative.setPath(file.path);
        if (!fetch(QUrl(InfoFileURL).resolved(relative).toString(), Fetch::File, file.path, sink, nullptr, failure))
            return false;
        // Writes are buffered, so a full disk may show up only at the flush.
        if (!temp.flush()) {
            *failure = QStringLiteral("无法写入文件：%1（%2）").arg(target, temp.errorString());
            return false;
        }
        temp.close();
        if (digest.result().toHex() != file.sha256) {
            *failure = QStringLiteral("文件 %1 的 SHA-256 校验值与升级信息文件不符。").arg(file.path);
            return false;
        }
    }
    return true;
}

// Moves every downloaded file into place. Each replaced file is first kept under a second
// name (a hard link), so that a failure halfway puts every file already moved back.
bool TUpdateComponent::placeAll(const UpdateInfo &info, const QStringList &temps, QString *failure)
{
    struct Placed {
        QString target;
        QString kept; // empty for a file that was new
    };
    QList<Placed> placed;
    // Works back from the last file placed: a replaced file gets its old content by renaming the
    // backup over it, and a file that was new is deleted.
    auto undo = [&] {
        for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
            if (it->kept.isEmpty())
                QFile::remove(it->target);
            else
                ::rename(QFile::encodeName(it->kept).constData(), QFile::encodeName(it->target).constData());
        }
    };
    for (int i = 0; i < info.files.size(); ++i) {
        const QString target = TargetFolder + info.files[i].path;
        const QFileInfo where(target);
        QString kept;
        if (where.exists()) {
            // Temporary files are created with access for their owner only, so the mode of the old
            // file is carried over, including its execute bits.
            QFile::setPermissions(temps[i], QFile::permissions(target));
            kept = where.absolutePath() + QStringLiteral("/.") + where.fileName() + QStringLiteral(".before-update");
            // link fails when the name exists, so a leftover backup is removed first.
            QFile::remove(kept);
            // The link gives the old content a second name without copying it, while the target
            // stays under its own name until it is replaced.
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0) {
                *failure = QStringLiteral("无法替换文件：") + target;
                undo();
                return false;
            }
        } else {
            QFile::setPermissions(temps[i], QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        if (!ReplaceFileWith(temps[i], target, failure)) {
            // This file is not in placed yet, so undo would not see its backup; it is removed here
            // and undo handles the earlier files.
            if (!kept.isEmpty())
                QFile::remove(kept);
            undo();
            return false;
        }
        placed.append({target, kept});
    }
    // Backups go only once every file is in place, since undo needs them until then.
    for (const Placed &p : placed)
        if (!p.kept.isEmpty())
            QFile::remove(p.kept);
    return true;
}

void TUpdateComponent::showProgress(int count)
{
    progress = new QDialog(owner);
    progress->setObjectName(QStringLiteral("frmUpdateProgress"));
    progress->setWindowTitle(QStringLiteral("在线升级"));
    progress->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(progress);
    progressText = new QLabel(QStringLiteral("正在下载升级文件（共 %1 个）……").arg(count), progress);
    progressText->setMinimumWidth(360);
    progressBar = new QProgressBar(progress);
    progressBar->setRange(0, 0);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("取消"), progress);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addWidget(progressText);
    layout->addWidget(progressBar);
    layout->addLayout(buttons);
    auto stop = [this] {
        cancelled = true;
        if (fetching)
            web->Abort();
    };
    connect(cancel, &QPushButton::clicked, this, stop);
    // Closing the window or pressing Esc rejects the dialog and cancels just like the button.
    connect(progress, &QDialog::rejected, this, stop);
    progress->show();
}

void TUpdateComponent::hideProgress()
{
    // Deleting the window also deletes its label and bar, so all three pointers are cleared;
    // askPassword, downloadAll and fetch test them for null.
    delete progress;
    progress = nullptr;
    progressText = nullptr;
    progressBar = nullptr;
}

void TUpdateComponent::CheckUpdate()
{
    if (running) // a check is under way (the menu was chosen again while it waits)
        return;
    running = true;
    const auto done = qScopeGuard([this] { running = false; });
    QString failure;
    QByteArray text;
    cancelled = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool fetched = fetch(InfoFileURL, Fetch::Info, QString(), {}, &text, &failure);
    QGuiApplication::restoreOverrideCursor();
    if (!fetched) {
        MessageWarning(failure);
        return;
    }
    UpdateInfo info;
    if (!ParseUpdateInfo(text, &info, &failure)) {
        MessageWarning(failure);
        return;
    }
    const QDate current = QDate::fromString(VersionDate, QStringLiteral("MM/dd/yyyy"));
    const QDate announced = QDate::fromString(info.date, QStringLiteral("yyyy-MM-dd"));
    // An equal date counts as up to date. When VersionDate cannot be parsed, the update is offered
    // anyway.
    if (current.isValid() && announced <= current) {
        MessageInfo(QStringLiteral("没有可用的更新，当前已是最新版本。"));
        return;
    }
    if (!AskYesNo(QStringLiteral("发现新版本（%1），共 %2 个文件需要下载。\n是否现在升级？").arg(info.date).arg(info.files.size())))
        return;

    QStringList temps;
    madeFolders.clear();
    showProgress(int(info.files.size()));
    const bool installed = downloadAll(info, &temps, &failure) && placeAll(info, temps, &failure);
    hideProgress();
    if (!installed) {
        // Files go first because rmdir removes only empty folders.
        for (const QString &temp : temps)
            QFile::remove(temp);
        for (const QString &folder : madeFolders)
            QDir().rmdir(folder);
        if (cancelled)
            MessageInfo(QStringLiteral("升级已取消，程序文件没有改动。"));
        else
            MessageError(failure + QLatin1Char('\n') + kUnchanged);
        return;
    }
    if (OnUpdateDone) {
        QStringList files;
        for (const UpdateFile &file : info.files)
            files << file.path;
        OnUpdateDone(files);
    }
    MessageInfo(QStringLiteral("升级完成，重新启动本程序后生效。"));
}

} // namespace norix
