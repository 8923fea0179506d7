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
