#pragma once
// Messages shown as the program shows them, a modal box over the windows, and answered as a
// clerk answers them: Enter, a click on 确定, the box closed by its frame; or hidden with no
// key, click or close (as a script's answer leaves it). The texts still go to the sink set
// before.
#include "platform/Messages.h"
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace norix::test {

class AnsweredMessages {
public:
    enum class Answer { Enter, Click, Close, Hidden };

    explicit AnsweredMessages(Answer how) : before(CurrentMessageSink()), answer(how)
    {
        MessageSink sink = before;
        sink.show = [this](const QString &text, int icon, const QString &caption) {
            before.show(text, icon, caption);
            QDialog box;
            box.setWindowTitle(caption);
            box.setWindowModality(Qt::ApplicationModal);
            auto *ok = new QPushButton(QStringLiteral("确定"), &box);
            (new QVBoxLayout(&box))->addWidget(ok);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
            QTimer::singleShot(0, &box, [this, &box, ok] {
                switch (answer) {
                case Answer::Enter: QTest::keyClick(&box, Qt::Key_Return); break;
                case Answer::Click: QTest::mouseClick(ok, Qt::LeftButton); break;
                case Answer::Close: box.close(); break;
                case Answer::Hidden: break;
                }
                box.hide(); // whatever the answer did, the box goes
            });
            box.exec();
        };
        SetMessageSink(sink);
    }
    ~AnsweredMessages() { SetMessageSink(before); }
    AnsweredMessages(const AnsweredMessages &) = delete;
    AnsweredMessages &operator=(const AnsweredMessages &) = delete;

private:
    MessageSink before;
    Answer answer;
};

} // namespace norix::test
