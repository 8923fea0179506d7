#pragma once
// The update component: reads the update information file at a web address (format in
// docs/update-info.md), compares the version date it announces with the installed one, asks
// the user, downloads every listed file beside its target under a temporary name and checks
// its SHA-256, and only when every file is downloaded and checked moves them all into place.
// A failure or a cancel at any point leaves the installed files as they were. It talks to
// the user itself (through platform/Messages.h), in Chinese, with a progress window while it
// downloads.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace norix {

class TWebFetch;

// One file the information file lists: its path below the program folder and its digest.
struct UpdateFile {
    QString path;      // relative, "/" separated, never leaving the folder
    QByteArray sha256; // lower-case hex
};

struct UpdateInfo {
    QString date; // the announced version date, yyyy-MM-dd
    QList<UpdateFile> files;
};

// Reads an information file; false with *error (Chinese, naming the line) when it is not one.
bool ParseUpdateInfo(const QByteArray &text, UpdateInfo *info, QString *error);

class TUpdateComponent : public QObject {
    Q_OBJECT
public:
    explicit TUpdateComponent(QWidget *owner);
    ~TUpdateComponent() override;

    QString InfoFileURL;  // the address of the information file
    QString VersionDate;  // the installed version's date, MM/dd/yyyy
    QString TargetFolder; // the program folder the listed paths are below (ending in "/")
    // Called once every file of an update is in place, with their paths.
    std::function<void(const QStringList &files)> OnUpdateDone;

    // A full check: fetch the information file, ask, download, check and install. Returns
    // when it is over; every outcome has been told to the user.
    void CheckUpdate();

    // The progress window while files are downloading, else null.
    QDialog *ProgressWindow() const { return progress; }

private:
    enum class Fetch { Info, File };
    // Fetches the address; the body goes to sink (when given, else it is returned). Empty
    // optional text in *failure on success, else the message to show.
    bool fetch(const QString &url, Fetch kind, const QString &name, const std::function<bool(const QByteArray &)> &sink,
               QByteArray *body, QString *failure);
    bool downloadAll(const UpdateInfo &info, QStringList *temps, QString *failure);
    bool placeAll(const UpdateInfo &info, const QStringList &temps, QString *failure);
    bool askPassword(const QString &host, QString *user, QString *password);
    void showProgress(int count);
    void hideProgress();

    QWidget *owner;
    std::unique_ptr<TWebFetch> web; // opened on the first fetch
    QDialog *progress = nullptr;
    QLabel *progressText = nullptr;
    QProgressBar *progressBar = nullptr;
    bool fetching = false;
    bool cancelled = false;
    bool running = false;
    QStringList madeFolders; // folders this update made, deepest first
};

} // namespace norix
