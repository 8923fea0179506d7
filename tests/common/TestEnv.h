#pragma once
// Test fixture: a fresh temporary program folder with a freshly created database, the
// data module connected to it, messages recorded and questions answered from a script.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

namespace norix::test {

struct RecordedMessage {
    QString text;
    int icon = 0;
    bool question = false;
};

class MessageRecorder {
public:
    MessageRecorder();  // installs itself as the message sink
    ~MessageRecorder(); // restores the previous sink
    QList<RecordedMessage> all;
    std::deque<bool> answers; // answers to questions, in order; No when empty
    QStringList texts() const;
    QString last() const { return all.isEmpty() ? QString() : all.last().text; }
    void clear() { all.clear(); }

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

// While it lives, a process running as root acts as the user nobody, so that file
// permissions bind it as they bind any user (root reads and writes whatever the modes say);
// a process of another user stays as it is. HandOver gives a file tree to that user first.
class WithoutRootRights {
public:
    WithoutRootRights();
    ~WithoutRootRights();
    bool ok() const { return good; }
    // As root: makes nobody the owner of the path and everything under it.
    static bool HandOver(const QString &path);
    WithoutRootRights(const WithoutRootRights &) = delete;
    WithoutRootRights &operator=(const WithoutRootRights &) = delete;

private:
    bool switched = false;
    bool good = true;
};

class TestEnv {
public:
    // createDb: make data/norix.db with CreateDatabase and connect the data module to it.
    explicit TestEnv(bool createDb = true);
    ~TestEnv();
    QString folder() const; // with trailing "/"
    QString dbFile() const;
    MessageRecorder messages;

private:
    QTemporaryDir dir;
};

} // namespace norix::test
